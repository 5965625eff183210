// The checker as a host meets it: temporary lexicons filled through the lexicon calls, words
// and texts checked through the check calls.
#include <chrono>
#include <initializer_list>
#include <set>
#include <string>

#include "clx_fixture.h"
#include "engine/alloc.h"
#include "support.h"

using namespace orthtest;

namespace {

// Options relative to the initial word.
struct Opts {
    uint32_t on = 0, off = 0;
};

void apply(int16_t s, Opts o) {
    if (o.on) ORTH_SetOption(s, o.on, 1);
    if (o.off) ORTH_SetOption(s, o.off, 0);
}

struct WordResult {
    int16_t result;
    std::string replacement;
};

WordResult checkWord(int16_t s, const char* word) {
    GuardedBuffer replacement(64);
    WordResult r{ORTH_CheckWord(s, word, replacement.data(), 64), ""};
    EXPECT_TRUE(replacement.guardsIntact());
    r.replacement = replacement.str();
    return r;
}

// One report of ORTH_CheckString: result, word, where it stands, replacement.
struct Report {
    int16_t result;
    std::string word;
    int32_t cursor;
    std::string replacement;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << "{0x" << std::hex << r.result << std::dec << ", \"" << r.word << "\", " << r.cursor << ", \""
              << r.replacement << "\"}";
}

// Walks a text as a host does: after each report the cursor moves past the reported word.
std::vector<Report> reports(int16_t s, const std::string& text, int most = 50) {
    std::vector<Report> out;
    int32_t cursor = 0;
    for (int guard = 0; guard < most; ++guard) {
        GuardedBuffer word(64), replacement(64, '\0');
        int16_t r = ORTH_CheckString(s, text.c_str(), &cursor, word.data(), 64, replacement.data(), 64);
        EXPECT_TRUE(word.guardsIntact() && replacement.guardsIntact());
        if (r == ORTH_CHECK_END_OF_TEXT) break;
        const bool replaced = r & (ORTH_CHECK_AUTO_CHANGE | ORTH_CHECK_CONDITIONAL_CHANGE | ORTH_CHECK_CAPITALIZATION |
                                   ORTH_CHECK_MIXED_CASE);
        out.push_back({r, word.str(), cursor, replaced ? replacement.str() : ""});
        if (r < 0) break;
        cursor += static_cast<int32_t>(word.str().size());
    }
    return out;
}

}  // namespace

TEST(Checker, WordsAgainstOneLexicon) {
    struct Case {
        Opts opts;
        const char* word;
        int16_t result;
        const char* replacement;  // checked when the result carries one
    } cases[] = {
        // the initial options: case-sensitive, with the lower-first and case-insensitive fall-backs
        {{}, "Teh", 0x01, ""},
        {{}, "The", 0, ""},
        {{}, "THE", 0, ""},
        {{}, "tHE", 0x01, ""},
        {{}, "london", 0x09, "London"},
        {{}, "LONDON", 0, ""},
        {{}, "hello,", 0x01, ""},  // taken as given, punctuation and all
        {{}, "", 0, ""},
        {{}, "1234", 0, ""},
        {{.off = ORTH_CASE_SENSITIVE_OPT}, "london", 0, ""},
        {{.off = ORTH_CASE_SENSITIVE_OPT}, "tHE", 0, ""},
        {{.off = ORTH_REPORT_CAPITALIZATION_OPT}, "london", 0x01, ""},
        // "e.g" is known only in capitals: the all-capitals form is the capitalisation
        {{}, "ibm", 0x09, "IBM"},
        // the ignore rules, each with its option
        {{}, "Xyzzy", 0x01, ""},
        {{.on = ORTH_IGNORE_CAPPED_WORDS_OPT}, "Xyzzy", 0, ""},
        {{.on = ORTH_IGNORE_ALL_CAPS_WORDS_OPT}, "XYZZY", 0, ""},
        {{.on = ORTH_IGNORE_ALL_CAPS_WORDS_OPT}, "XYZ1", 0x01, ""},
        {{.on = ORTH_IGNORE_MIXED_DIGITS_OPT}, "abc1", 0, ""},
        {{.on = ORTH_IGNORE_MIXED_CASE_OPT}, "xyZzy", 0, ""},
        {{.on = ORTH_IGNORE_DOMAIN_NAMES_OPT}, "example.com", 0, ""},
        {{}, "example.com", 0x01, ""},
        {{.off = ORTH_IGNORE_NON_ALPHA_WORDS_OPT}, "1234", 0x01, ""},
        {{.off = ORTH_REPORT_SPELLING_OPT}, "xyzzy", 0, ""},
        // reports that ride on a misspelling or on the word's form
        {{.on = ORTH_REPORT_MIXED_DIGITS_OPT}, "abc1", 0x21, ""},
        {{.on = ORTH_REPORT_MIXED_DIGITS_OPT}, "abc", 0x01, ""},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT}, "McDonald", 0x10, "Mcdonald"},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT}, "xyZzy", 0x11, "xyzzy"},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT}, "McDonald's", 0x10, "Mcdonald's"},
        // known words longer than eight letters with a capital past the first eight or last
        {{.on = ORTH_REPORT_MIXED_CASE_OPT}, "pianoforteS", 0x10, "pianofortes"},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT}, "pianoforTe", 0x10, "pianoforte"},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT}, "xyZzy's", 0x11, "xyzzy's"},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT | ORTH_IGNORE_MIXED_CASE_OPT}, "xyZzy", 0, ""},
        {{.on = ORTH_REPORT_MIXED_CASE_OPT, .off = ORTH_REPORT_SPELLING_OPT}, "xyZzy", 0x10, "xyzzy"},
        // possessives are stripped for the look-up and put back on the replacement
        {{}, "John's", 0, ""},
        {{}, "JOHN\x92S", 0, ""},
        {{}, "dogs'", 0, ""},
        {{.off = ORTH_STRIP_POSSESSIVES_OPT}, "John's", 0x01, ""},
        {{}, "london's", 0x09, "London's"},
        {{}, "'s", 0, ""},
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"the"}, {"London"}, {"John"}, {"dogs"}, {"IBM"}, {"McDonald"}, {"pianoforteS"}, {"pianoforTe"}});
        apply(s, k.opts);
        WordResult r = checkWord(s, k.word);
        EXPECT_EQ(r.result, k.result) << k.word;
        if (r.result & 0x1E) {
            EXPECT_EQ(r.replacement, k.replacement) << k.word;
        }
    }
}

TEST(Checker, ChangeActionsGiveTheOtherWordInTheWordsCase) {
    struct Case {
        int16_t action;
        const char* word;
        int16_t result;
        const char* replacement;
    } cases[] = {
        {'A', "teh", 0x02, "the"}, {'A', "Teh", 0x02, "The"},     {'A', "TEH", 0x02, "THE"}, {'a', "Teh", 0x02, "the"},
        {'a', "TEH", 0x02, "the"}, {'C', "TEH", 0x04, "THE"},     {'c', "Teh", 0x04, "the"}, {'e', "teh", 0x01, ""},
        {'i', "TEH", 0, ""},       {'A', "Teh's", 0x02, "The's"}, {'e', "Teh", 0x01, ""},    {'i', "Teh", 0, ""},
        {'c', "teh", 0x04, "the"},
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"teh", k.action, "the"}});
        WordResult r = checkWord(s, k.word);
        EXPECT_EQ(r.result, k.result) << k.word << " " << char(k.action);
        if (r.result & 0x06) {
            EXPECT_EQ(r.replacement, k.replacement) << k.word << " " << char(k.action);
        }
    }
    // an auto-change keeps the possessive of the word it replaces
    Session s;
    makeLex(s, {{"Jon", 'a', "John"}, {"Jess", 'a', "Jesse"}});
    EXPECT_EQ(checkWord(s, "Jon's").replacement, "John's");
    EXPECT_EQ(checkWord(s, "Jon\x92s").replacement, "John\x92s");
    EXPECT_EQ(checkWord(s, "Jess'").replacement, "Jesse's");
}

TEST(Checker, TheTypographicApostropheIsFoundWhereTheAsciiOneIs) {
    // Dictionaries hold isn't; a text writes isn’t (0x92). The answer, and any replacement, keeps
    // the writer's character; a lexicon that holds the typographic form is found as before.
    struct Case {
        const char* word;
        int16_t result;
        const char* replacement;
    } cases[] = {
        {"isn\x92t", 0, ""},
        {"Isn\x92t", 0, ""},
        {"ISN\x92T", 0, ""},
        {"o\x92neil", 0x01, ""},  // as o'neil: a capital after the apostrophe is no capitalisation
        {"dublin\x92s", 0x09, "Dublin\x92s"},
        {"should\x92nt", 0x02, "shouldn\x92t"},
        {"can\x92t", 0, ""},
        {"isnt\x92x", 0x01, ""},
        {"isn't", 0, ""},
        {"can't", 0x01, ""},  // the other way round is not asked for
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"isn't"}, {"O'Neil"}, {"Dublin"}, {"should'nt", 'a', "shouldn't"}, {"can\x92t"}});
        WordResult r = checkWord(s, k.word);
        EXPECT_EQ(r.result, k.result) << k.word;
        if (r.result & 0x1E) {
            EXPECT_EQ(r.replacement, k.replacement) << k.word;
        }
    }
    Session s;
    makeLex(s, {{"isn't"}, {"don't"}, {"it"}, {"so"}});
    EXPECT_EQ(reports(s, "It isn\x92t so, don\x92t."), std::vector<Report>{});
    EXPECT_EQ(reports(s, "It isn\x92t dont\x92x"), (std::vector<Report>{{0x01, "dont\x92x", 9, ""}}));
    // Suggestions for such a word are written with it too.
    std::vector<char> list(1024);
    std::vector<int16_t> scores(8);
    ASSERT_EQ(ORTH_Suggest(s, "dom\x92t", 50, list.data(), 1024, scores.data(), 8), 0);
    EXPECT_STREQ(list.data(), "don\x92t");
}

TEST(Checker, TheFirstLexiconInSlotOrderDecides) {
    {
        Session s;
        makeLex(s, {{"colour", ORTH_IGNORE_ACTION}});
        makeLex(s, {{"colour", ORTH_EXCLUDE_ACTION}});
        EXPECT_EQ(checkWord(s, "colour").result, 0);
    }
    {
        Session s;
        makeLex(s, {{"colour", ORTH_EXCLUDE_ACTION}});
        makeLex(s, {{"colour", ORTH_IGNORE_ACTION}});
        EXPECT_EQ(checkWord(s, "colour").result, 0x01);
    }
    {
        // a closed lexicon leaves a free slot in the list, which is passed over
        Session s;
        int16_t first = makeLex(s, {{"colour", ORTH_EXCLUDE_ACTION}});
        makeLex(s, {{"colour", 'a', "color"}});
        ORTH_CloseLex(s, first);
        WordResult r = checkWord(s, "colour");
        EXPECT_EQ(r.result, 0x02);
        EXPECT_EQ(r.replacement, "color");
    }
}

TEST(Checker, AccentedCapitals) {
    struct Case {
        bool allowed;
        const char* word;
        int16_t result;
    } cases[] = {
        {false,
         "\xC9"
         "cole",
         0x01},  // found as "école", but the capital may not carry its accent
        {true,
         "\xC9"
         "cole",
         0},
        {false, "Ecole", 0},  // the capital is matched against the accented entry
        {true, "Ecole", 0x01},
        {false, "ECOLE", 0},
        {true, "ECOLE", 0x01},
        {false, "ELEVE", 0},  // two accented positions
        {false, "ELEVE'S", 0},
        {true, "\xC9L\xC8VE", 0},
        {false, "ELAVE", 0x01},
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"\xE9"
                     "cole"},
                    {"\xE9"
                     "l\xE8"
                     "ve"}});
        ORTH_SetOption(s, ORTH_ALLOW_ACCENTED_CAPS_OPT, k.allowed);
        EXPECT_EQ(checkWord(s, k.word).result, k.result) << k.word << " allowed=" << k.allowed;
    }
    // without accented capitals, replacements lose theirs
    Session s;
    makeLex(s, {{"ecole", 'A',
                 "\xE9"
                 "cole"}});
    EXPECT_EQ(checkWord(s, "ECOLE").replacement,
              "\xC9"
              "COLE");
    ORTH_SetOption(s, ORTH_ALLOW_ACCENTED_CAPS_OPT, 0);
    EXPECT_EQ(checkWord(s, "ECOLE").replacement, "ECOLE");
    EXPECT_EQ(checkWord(s, "Ecole").replacement, "Ecole");
}

TEST(Checker, AccentedCapitalsAreTriedFirstPositionFastestWithinTheBudget) {
    Session s;
    ORTH_SetOption(s, ORTH_ALLOW_ACCENTED_CAPS_OPT, 0);
    // "\xCB" is the fourth variant of E at position 0; "\xC0" the first of A at position 1,
    // which turns only after position 0 has run through all five forms of E
    makeLex(s, {{"\xEB"
                 "a",
                 'a', "position0"},
                {"e\xE0", 'a', "position1"}});
    WordResult r = checkWord(s, "EA");
    EXPECT_EQ(r.result, ORTH_CHECK_AUTO_CHANGE);
    EXPECT_EQ(r.replacement, "position0");

    // Four A's in front have 8^4 = 4096 combinations: an accent behind them lies beyond the
    // budget of trials, one behind three of them within it.
    makeLex(s, {{"aaa\xE9"}, {"aaaa\xE9"}});
    EXPECT_EQ(checkWord(s, "AAAE").result, 0);
    EXPECT_EQ(checkWord(s, "AAAAE").result, ORTH_CHECK_MISSPELLED);
    // a long word of vowels, whose variants could never all be tried, is simply misspelled
    ORTH_SetOption(s, ORTH_SPLIT_WORDS_OPT, 1);
    EXPECT_EQ(checkWord(s, std::string(63, 'A').c_str()).result, ORTH_CHECK_MISSPELLED);
    EXPECT_EQ(checkWord(s, std::string(63, 'E').c_str()).result, ORTH_CHECK_MISSPELLED);
}

TEST(Checker, SplitWords) {
    Session s;
    makeLex(s, {{"book"}, {"case"}, {"never"}, {"the"}, {"less"}, {"ab"}});
    EXPECT_EQ(checkWord(s, "bookcase").result, 0x01);
    ORTH_SetOption(s, ORTH_SPLIT_WORDS_OPT, 1);
    EXPECT_EQ(checkWord(s, "bookcase").result, 0);
    EXPECT_EQ(checkWord(s, "nevertheless").result, 0);  // never + (the + less)
    EXPECT_EQ(checkWord(s, "Bookcase").result, 0);
    EXPECT_EQ(checkWord(s, "bookcsae").result, 0x01);
    EXPECT_EQ(checkWord(s, "abc").result, 0x01);
    // every piece of a long word is looked at, each once: these return at once and answer as
    // the plain recursion would
    std::string even, odd;
    for (int i = 0; i < 31; ++i) even += "ab";
    odd = even.substr(0, 61);
    EXPECT_EQ(checkWord(s, even.c_str()).result, 0);
    EXPECT_EQ(checkWord(s, odd.c_str()).result, 0x01);
    EXPECT_EQ(checkWord(s, std::string(63, 'q').c_str()).result, 0x01);
}

// A check call allocates its copy of the lexicon list and nothing per word: a text of many
// words, through every fall-back of the look-up, costs what a text of one word costs.
TEST(Checker, AllocatesNothingPerWord) {
    Session s;
    makeLex(s, {{"the"},
                {"London"},
                {"book"},
                {"case"},
                {"well"},
                {"known"},
                {"\xE9"
                 "cole"}});
    ORTH_SetOption(s, ORTH_SPLIT_WORDS_OPT | ORTH_REPORT_DOUBLED_WORDS_OPT | ORTH_REPORT_MIXED_CASE_OPT, 1);
    ORTH_SetOption(s, ORTH_ALLOW_ACCENTED_CAPS_OPT, 0);
    // exact, lower-first, all capitals, possessive, split, hyphenated, accented capitals
    const std::string words = "the The THE London's bookcase well-known ECOLE Ecole ";
    auto allocations = [&](const std::string& text) {
        GuardedBuffer word(64), replacement(64);
        int32_t cursor = 0;
        orth::test::resetAllocationCount();
        EXPECT_EQ(ORTH_CheckString(s, text.c_str(), &cursor, word.data(), 64, replacement.data(), 64), 64)
            << word.str();
        return orth::test::allocationCount();
    };
    std::string many;
    for (int i = 0; i < 100; ++i) many += words;
    const long one = allocations("the");
    EXPECT_EQ(allocations(words), one);
    EXPECT_EQ(allocations(many), one);
}

TEST(Checker, HyphenAndApostropheSplitsMoveTheCursorToTheFailingPart) {
    struct Case {
        Opts opts;
        const char* text;
        std::vector<Report> expected;
    } cases[] = {
        {{}, "well-knwn", {{0x01, "knwn", 5, ""}}},
        {{}, "wel-known", {{0x01, "wel", 0, ""}}},
        {{}, "well-known", {}},
        {{}, "so well-known-tset ok", {{0x01, "tset", 14, ""}}},
        {{.off = ORTH_SPLIT_HYPHENATED_WORDS_OPT}, "well-knwn", {{0x01, "well-knwn", 0, ""}}},
        {{}, "o'clck", {{0x01, "o'clck", 0, ""}}},
        {{.on = ORTH_SPLIT_CONTRACTED_WORDS_OPT}, "o'clck", {{0x01, "clck", 2, ""}}},
        {{.on = ORTH_SPLIT_CONTRACTED_WORDS_OPT}, "o'clock", {}},
        {{.on = ORTH_SPLIT_CONTRACTED_WORDS_OPT}, "well-o'clck", {{0x01, "clck", 7, ""}}},
        {{.on = ORTH_SPLIT_CONTRACTED_WORDS_OPT}, "so wel-o'clock", {{0x01, "wel", 3, ""}}},
        // taken as it stands, a word may begin with a separator: an empty part is no report
        {{.on = ORTH_SPLIT_CONTRACTED_WORDS_OPT | ORTH_SINGLE_WORD_OPT, .off = ORTH_IGNORE_NON_ALPHA_WORDS_OPT},
         "'",
         {{0x01, "'", 0, ""}}},
        {{.on = ORTH_SINGLE_WORD_OPT}, "-knwn", {{0x01, "knwn", 1, ""}}},
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"well"}, {"known"}, {"o"}, {"clock"}, {"so"}, {"ok"}});
        apply(s, k.opts);
        EXPECT_EQ(reports(s, k.text), k.expected) << k.text;
    }
}

TEST(Checker, TextsReportWordByWord) {
    struct Case {
        Opts opts;
        const char* text;
        std::vector<Report> expected;
    } cases[] = {
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "This is is a tset.", {{0x80, "is", 8, ""}, {0x01, "tset", 13, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "the the", {{0x80, "the", 4, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "the\r\n\tthe", {{0x80, "the", 6, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "the, the", {}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "the. The", {}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "The the", {}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT, .off = ORTH_CASE_SENSITIVE_OPT}, "The the", {{0x80, "the", 4, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "tset tset", {{0x01, "tset", 0, ""}, {0x81, "tset", 5, ""}}},
        // words of one length that differ, a word that begins the next, and one-letter words
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "is this is the this", {}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "is a a", {{0x80, "a", 5, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT, .off = ORTH_CASE_SENSITIVE_OPT},
         "this THIS Is",
         {{0x80, "THIS", 5, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT | ORTH_IGNORE_CAPPED_WORDS_OPT}, "Xy Xy", {}},
        {{}, "the the", {}},
        {{}, "", {}},
        {{}, "  ,;  ", {}},
        {{}, "1234 is", {}},
        {{}, "Teh london", {{0x01, "Teh", 0, ""}, {0x09, "london", 4, "London"}}},
        {{}, "<b>is</b> &amp; a", {{0x01, "b", 1, ""}, {0x01, "b", 7, ""}, {0x01, "amp", 11, ""}}},
        {{.on = ORTH_IGNORE_HTML_MARKUPS_OPT}, "<b>is</b> &amp; a", {}},
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"this"}, {"is"}, {"a"}, {"the"}, {"London"}});
        apply(s, k.opts);
        EXPECT_EQ(reports(s, k.text), k.expected) << k.text;
    }
}

// A session whose only lexicon is a main dictionary, as a text checked with the tool's defaults
// has: its look-ups are asked of it directly and answered from what it remembers of earlier
// ones, in whatever order the text brings a word's forms.
TEST(Checker, TextsAgainstAMainDictionaryAlone) {
    TempDir dir;
    const std::string clx = dir.file("main.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(
        std::set<std::string>{"London", "cat", "dog", "internationalisation", "is", "the"}, dir.file("main.txt"), clx));
    struct Case {
        Opts opts;
        const char* text;
        std::vector<Report> expected;
    } cases[] = {
        {{}, "cat Cat cat Cat CAT", {}},
        {{}, "Cat cat Cat", {}},
        // forms remembered as absent stay misspelled, capitalised or not
        {{}, "cta Cta cta", {{0x01, "cta", 0, ""}, {0x01, "Cta", 4, ""}, {0x01, "cta", 8, ""}}},
        {{}, "Cta cta", {{0x01, "Cta", 0, ""}, {0x01, "cta", 4, ""}}},
        // a word known only capitalised, before and after its lower-case form was asked for
        {{}, "London london London", {{0x09, "london", 7, "London"}}},
        {{}, "london London", {{0x09, "london", 0, "London"}}},
        // longer than any remembered word
        {{}, "internationalisation Internationalisation internationalisatio", {{0x01, "internationalisatio", 42, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, "The the cat is is", {{0x80, "is", 15, ""}}},
        {{.on = ORTH_REPORT_DOUBLED_WORDS_OPT, .off = ORTH_CASE_SENSITIVE_OPT}, "The the Dog", {{0x80, "the", 4, ""}}},
        {{.off = ORTH_CASE_SENSITIVE_OPT}, "DOG Dog dOG dgo", {{0x01, "dgo", 12, ""}}},
    };
    for (const Case& k : cases) {
        Session s;
        ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0);
        apply(s, k.opts);
        EXPECT_EQ(reports(s, k.text), k.expected) << k.text;
        // The same text again, every answer now remembered, reports the same.
        EXPECT_EQ(reports(s, k.text), k.expected) << k.text << " (again)";
    }
}

// The pieces of the random texts below: words a main dictionary holds or lacks, in their cases,
// and the bytes around words.
const char* const kPieces[] = {"cat",
                               "Cat",
                               "CAT",
                               "the",
                               "The",
                               "dog",
                               "London",
                               "london",
                               "is",
                               "it",
                               "it's",
                               "don't",
                               "co-op",
                               "U.S",
                               "na\xEFve",
                               "Na\xEFve",
                               "abcdefghijklmno",
                               "abcdefghijklmnop",
                               "abcdefghijklmnopqrstuvwxyz",
                               "cta",
                               "Cta",
                               "x1",
                               "42",
                               "dgo",
                               "e",
                               " ",
                               " ",
                               " ",
                               "  ",
                               "\n",
                               "\r\n",
                               "\t",
                               ",",
                               ".",
                               "-",
                               "'",
                               "\x92",
                               "\xE9",
                               "\xBB",
                               "\x80",
                               "!",
                               "(",
                               ")",
                               "\"",
                               "<b>",
                               "</b>",
                               "&amp;"};

std::set<std::string> mainWords() {
    return {"London", "abcdefghijklmno", "cat", "co-op", "don't", "dog", "is", "it", "na\xEFve", "the", "U.S"};
}

// A main dictionary alone is asked in a way of its own, its words cut many bytes at a time; with
// a second main dictionary beside it (one that holds none of the text's words) every word takes
// the general way. Random texts of words and the bytes around them, each in a block of its own
// size (so that a read past its end shows under AddressSanitizer), report the same both ways.
TEST(Checker, AMainDictionaryAloneReportsAsAnyList) {
    TempDir dir;
    const std::string clx = dir.file("main.clx"), other = dir.file("other.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(mainWords(), dir.file("main.txt"), clx));
    ASSERT_NO_FATAL_FAILURE(compressWords(std::set<std::string>{"qqqqzz"}, dir.file("other.txt"), other));
    const auto& pieces = kPieces;
    const Opts options[] = {{},
                            {.off = ORTH_CASE_SENSITIVE_OPT},
                            {.on = ORTH_REPORT_DOUBLED_WORDS_OPT},
                            {.on = ORTH_IGNORE_HTML_MARKUPS_OPT},
                            {.off = ORTH_SPLIT_HYPHENATED_WORDS_OPT}};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (const Opts& o : options) {
        Session alone, beside;
        ASSERT_GE(ORTH_OpenLex(alone, clx.c_str(), 0), 0);
        ASSERT_GE(ORTH_OpenLex(beside, clx.c_str(), 0), 0);
        ASSERT_GE(ORTH_OpenLex(beside, other.c_str(), 0), 0);
        apply(alone, o);
        apply(beside, o);
        // First the texts where sixteen bytes just fail to tell: a full stop or hyphen as the
        // sixteenth byte, the letter that it joins beyond them.
        const char* const edges[] = {"cat abcdefghijklmno.cat cat abcdefghijklmno-cat cat abcdefghijklmno. cat",
                                     "cat abcdefghijklmn.cat abcdefghijklmn- cat U.S.A cat- -cat"};
        for (int t = 0; t < 402; ++t) {
            std::string text = t < 2 ? edges[t] : "";
            for (uint32_t k = t < 2 ? 0 : next(60); k > 0; --k) text += pieces[next(std::size(pieces))];
            const std::vector<Report> expected = reports(beside, text, 1000);
            EXPECT_EQ(reports(alone, text, 1000), expected) << text;
            EXPECT_EQ(reports(alone, text, 1000), expected) << text << " (again)";
        }
    }
}

// The empty lexicon that comes with a dictionary, a user dictionary not yet written to and a
// closed slot find nothing, so a main dictionary beside them answers every word as it does alone
// (and is asked in its own way); a word added to one of them counts from the next check on.
TEST(Checker, LexiconsWithoutWordsLeaveAMainDictionaryAlone) {
    TempDir dir;
    const std::string clx = dir.file("main.clx");
    ASSERT_NO_FATAL_FAILURE(
        compressWords(std::set<std::string>{"London", "cat", "dog", "is", "the"}, dir.file("main.txt"), clx));
    Session alone, beside;
    ASSERT_GE(ORTH_OpenLex(alone, clx.c_str(), 0), 0);
    const int16_t first = makeLex(beside, {});
    const int16_t closed = makeLex(beside, {{"cat", ORTH_EXCLUDE_ACTION}});
    ASSERT_GE(ORTH_OpenLex(beside, clx.c_str(), 0), 0);
    ASSERT_GE(ORTH_CreateLex(beside, dir.file("user.tlx").c_str(), ORTH_LANG_AMERICAN_ENGLISH), 0);
    ASSERT_EQ(ORTH_CloseLex(beside, closed), 0);
    const std::string text = "The cat is London london cta Cat CAT dog dgo the the";
    for (const Opts& o : {Opts{}, Opts{.off = ORTH_CASE_SENSITIVE_OPT}, Opts{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}}) {
        apply(alone, o);
        apply(beside, o);
        EXPECT_EQ(reports(beside, text), reports(alone, text));
    }
    ASSERT_EQ(ORTH_AddToLex(beside, first, "cat", ORTH_EXCLUDE_ACTION, nullptr), 0);
    EXPECT_EQ(reports(beside, "the cat"), (std::vector<Report>{{0x01, "cat", 4, ""}}));
}

// User dictionaries beside a main dictionary, before it and after it, with words of the text and
// their other cases under every action: a word none of them holds is the main dictionary's to
// answer, in its own way; one they hold goes the general way. Random texts report as a list that
// takes the general way for every word (a second main dictionary beside, holding none of them).
TEST(Checker, UserDictionariesBesideAMainDictionaryReportAsAnyList) {
    TempDir dir;
    const std::string clx = dir.file("main.clx"), other = dir.file("other.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(mainWords(), dir.file("main.txt"), clx));
    ASSERT_NO_FATAL_FAILURE(compressWords(std::set<std::string>{"qqqqzz"}, dir.file("other.txt"), other));
    // Plenty of words, so that each keeps its set of words.
    std::vector<std::string> fillerWords;
    for (int i = 0; i < 40; ++i) fillerWords.push_back("zz" + std::to_string(i));
    const auto withFiller = [&](std::vector<Entry> entries) {
        for (const std::string& w : fillerWords) entries.push_back({w.c_str()});
        return entries;
    };
    const std::vector<Entry> before = withFiller(
        {{"cat", ORTH_EXCLUDE_ACTION}, {"london", 'a', "London"}, {"Cta", ORTH_IGNORE_ACTION}, {"dgo", 'c', "dog"}});
    const std::vector<Entry> after = withFiller(
        {{"the", ORTH_EXCLUDE_ACTION}, {"Dog", ORTH_EXCLUDE_ACTION}, {"cta", ORTH_IGNORE_ACTION}, {"is", 'a', "it"}});
    const auto open = [&](int16_t s, bool general) {
        const auto add = [s](const std::vector<Entry>& entries) {
            const int16_t lex = ORTH_CreateLex(s, nullptr, ORTH_LANG_AMERICAN_ENGLISH);
            ASSERT_GE(lex, 0);
            for (const Entry& e : entries) ASSERT_EQ(ORTH_AddToLex(s, lex, e.word, e.action, e.other), 0) << e.word;
        };
        add(before);
        ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0);
        add(after);
        if (general) {
            ASSERT_GE(ORTH_OpenLex(s, other.c_str(), 0), 0);
        }
    };
    uint32_t seed = 777;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (const Opts& o : {Opts{}, Opts{.on = ORTH_REPORT_DOUBLED_WORDS_OPT}, Opts{.off = ORTH_CASE_SENSITIVE_OPT}}) {
        Session quick, general;
        ASSERT_NO_FATAL_FAILURE(open(quick, false));
        ASSERT_NO_FATAL_FAILURE(open(general, true));
        apply(quick, o);
        apply(general, o);
        for (int t = 0; t < 200; ++t) {
            std::string text;
            for (uint32_t k = next(40); k > 0; --k) text += kPieces[next(std::size(kPieces))];
            EXPECT_EQ(reports(quick, text, 1000), reports(general, text, 1000)) << text;
        }
        EXPECT_EQ(reports(quick, "The cat and the Dog"), reports(general, "The cat and the Dog"));
    }
}

TEST(Checker, CursorAtAndPastTheEnd) {
    Session s;
    makeLex(s, {{"the"}, {"end"}});
    GuardedBuffer word(64);
    struct Case {
        const char* text;
        int32_t cursor, after;
    } cases[] = {
        {"the end", 0, 4},  // the last word examined, correct
        {"the end", 7, ORTH_NOT_FOUND_ERR},
        {"the end  ", 8, ORTH_NOT_FOUND_ERR},
        {"the end", 8, ORTH_NOT_FOUND_ERR},  // outside the text: nothing read there
        {"the end", 1000, ORTH_NOT_FOUND_ERR},
        {"the end", -1, ORTH_NOT_FOUND_ERR},
        {"the end", ORTH_NOT_FOUND_ERR, ORTH_NOT_FOUND_ERR},
    };
    for (const Case& k : cases) {
        std::string text = k.text;  // on the heap, so that a read past it shows under AddressSanitizer
        int32_t cursor = k.cursor;
        EXPECT_EQ(ORTH_CheckString(s, text.c_str(), &cursor, word.data(), 64, nullptr, 0), 64) << k.text;
        EXPECT_EQ(cursor, k.after) << k.text << " from " << k.cursor;
    }
    EXPECT_EQ(ORTH_CheckString(s, nullptr, nullptr, nullptr, 0, nullptr, 0), 64);
    int32_t cursor = 0;
    EXPECT_EQ(ORTH_CheckString(s, nullptr, &cursor, nullptr, 0, nullptr, 0), 64);
    EXPECT_TRUE(word.guardsIntact());
}

TEST(Checker, SmallBuffersCutWordAndReplacement) {
    Session s;
    makeLex(s, {{"London"}, {"lon"}});
    struct Case {
        int16_t wordSize, replacementSize;
        int16_t result;
        const char* word;
        const char* replacement;
    } cases[] = {
        {64, 64, 0x09, "london", "London"},
        {64, 4, 0x09, "london", "Lon"},
        {64, 1, 0x09, "london", ""},
        {64, 0, 0x09, "london", nullptr},
        {64, -2, 0x09, "london", nullptr},
        {4, 64, 64, nullptr, nullptr},  // the word checked is the one cut to the buffer: "lon"
        {1, 64, 64, nullptr, nullptr},  // an empty word passes
        {0, 64, 64, nullptr, nullptr},
        {-1, 64, 64, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        std::string text = "london";
        GuardedBuffer word(k.wordSize > 0 ? k.wordSize : 0, 'w'),
            replacement(k.replacementSize > 0 ? k.replacementSize : 0, 'r');
        int32_t cursor = 0;
        EXPECT_EQ(
            ORTH_CheckString(s, text.c_str(), &cursor, word.data(), k.wordSize, replacement.data(), k.replacementSize),
            k.result)
            << k.wordSize << "/" << k.replacementSize;
        if (k.word) {
            EXPECT_EQ(word.str(), k.word);
        }
        if (k.replacement) {
            EXPECT_EQ(replacement.str(), k.replacement);
        }
        EXPECT_TRUE(word.guardsIntact() && replacement.guardsIntact()) << k.wordSize << "/" << k.replacementSize;
    }
    // a possessive put back on a replacement stays within the buffer
    GuardedBuffer small(7);
    EXPECT_EQ(ORTH_CheckWord(s, "london's", small.data(), 7), 0x09);
    EXPECT_EQ(small.str(), "London");
    EXPECT_TRUE(small.guardsIntact());
    GuardedBuffer fits(9);
    EXPECT_EQ(ORTH_CheckWord(s, "london's", fits.data(), 9), 0x09);
    EXPECT_EQ(fits.str(), "London's");
}

TEST(Checker, CheckWordTakesTheWordWhole) {
    Session s;
    makeLex(s, {{"well"}, {"known"}});
    EXPECT_EQ(checkWord(s, "well-known").result, 0);
    EXPECT_EQ(checkWord(s, "well-knwn").result, 0x01);
    EXPECT_EQ(checkWord(s, " well").result, 0x01);
    EXPECT_EQ(checkWord(s, nullptr).result, 0);
    // at most 63 characters are looked at
    std::string longWord = std::string(63, 'x') + "well";
    EXPECT_EQ(checkWord(s, longWord.c_str()).result, 0x01);
    EXPECT_EQ(ORTH_CheckWord(s, "wel", nullptr, 0), 0x01);
}

TEST(Checker, BlocksStepToTheNextPartOfASplitWord) {
    struct Case {
        uint32_t splits;
        const char* text;
        int32_t next;  // the cursor after ORTH_NextBlockWord
    } cases[] = {
        {ORTH_SPLIT_HYPHENATED_WORDS_OPT, "xyzq-known next", 5},
        {ORTH_SPLIT_HYPHENATED_WORDS_OPT | ORTH_SPLIT_CONTRACTED_WORDS_OPT, "xyzq-known next", 11},
        {ORTH_SPLIT_HYPHENATED_WORDS_OPT, "xyzq known", 5},
        {ORTH_SPLIT_CONTRACTED_WORDS_OPT, "xyzq'known next", 5},
        {ORTH_SPLIT_CONTRACTED_WORDS_OPT, "xyzq\x92known next", 5},
        {0, "xyzq-known next", 11},
    };
    for (const Case& k : cases) {
        Session s;
        makeLex(s, {{"known"}, {"next"}});
        ORTH_SetOption(s, ORTH_SPLIT_HYPHENATED_WORDS_OPT | ORTH_SPLIT_CONTRACTED_WORDS_OPT, 0);
        if (k.splits) ORTH_SetOption(s, k.splits, 1);
        std::string text = k.text;
        int16_t b = ORTH_OpenBlock(s, text.data(), static_cast<int32_t>(text.size()), 64, 1);
        GuardedBuffer word(64);
        ASSERT_EQ(ORTH_CheckBlock(s, b, word.data(), 64, nullptr, 0), 0x01) << k.text;
        EXPECT_EQ(word.str(), k.splits || std::string(k.text).find(' ') == 4 ? "xyzq" : "xyzq-known") << k.text;
        EXPECT_EQ(ORTH_NextBlockWord(s, b), 0);
        int32_t cursor = -1;
        ORTH_GetBlockInfo(s, b, nullptr, nullptr, &cursor, nullptr);
        EXPECT_EQ(cursor, k.next) << k.text;
        EXPECT_EQ(ORTH_CheckBlock(s, b, word.data(), 64, nullptr, 0), 64) << k.text;
    }
}

TEST(Checker, ABlockCorrectedWordByWord) {
    Session s;
    makeLex(s, {{"teh", 'A', "the"}, {"cat"}, {"sat"}, {"on"}, {"mat"}});
    ORTH_SetOption(s, ORTH_REPORT_DOUBLED_WORDS_OPT, 1);
    char text[64] = "Teh cat sat on on teh mta";
    int16_t b = ORTH_OpenBlock(s, text, static_cast<int32_t>(strlen(text)), sizeof text, 0);
    std::vector<std::string> seen;
    for (int guard = 0; guard < 20; ++guard) {
        char word[64], replacement[64];
        int16_t r = ORTH_CheckBlock(s, b, word, 64, replacement, 64);
        if (r == 64) break;
        seen.push_back(std::to_string(r) + ":" + word);
        if (r & ORTH_CHECK_AUTO_CHANGE)
            ORTH_ReplaceBlockWord(s, b, replacement);
        else if (r & ORTH_CHECK_DOUBLED_WORD)
            ORTH_DelBlockWord(s, b, nullptr, 0);
        if (!(r & ORTH_CHECK_DOUBLED_WORD)) ORTH_NextBlockWord(s, b);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2:Teh", "128:on", "2:teh", "1:mta"}));
    EXPECT_STREQ(text, "The cat sat on the mta");
    int32_t cursor = 0;
    ORTH_GetBlockInfo(s, b, nullptr, nullptr, &cursor, nullptr);
    EXPECT_EQ(cursor, ORTH_NOT_FOUND_ERR);  // the last check found no word
}

TEST(Checker, FailuresOfTheCheckCalls) {
    Session s;
    LogCapture log;
    char word[64], replacement[64];
    int32_t cursor = 0;
    EXPECT_EQ(ORTH_CheckWord(-1, "x", replacement, 64), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_CheckString(-1, "x", &cursor, word, 64, replacement, 64), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_CheckBlock(-1, 0, word, 64, replacement, 64), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_CheckBlock(s, 0, word, 64, replacement, 64), ORTH_BAD_BLOCK_ID_ERR);  // no line
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_CheckWord(s, "x", replacement, 64), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_CheckString(s, "x", &cursor, word, 64, replacement, 64), ORTH_OUT_OF_MEMORY_ERR);
    char text[] = "x";
    int16_t b = ORTH_OpenBlock(s, text, 1, 2, 0);
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_CheckBlock(s, b, word, 64, replacement, 64), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(0);
    EXPECT_EQ(cursor, 0);
    std::vector<std::string> expected = {
        "ORTH_CheckWord: bad session id -1",  "ORTH_CheckString: bad session id -1",
        "ORTH_CheckBlock: bad session id -1", "ORTH_CheckText: Out of memory",
        "ORTH_CheckString: Out of memory",    "ORTH_CheckBlock: Out of memory",
    };
    EXPECT_EQ(log.messages(), expected);
}
