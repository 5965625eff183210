// ORTH_SuggestLikely as a host calls it: the likeliest correction first with the dictionaries
// this build makes (English, French and German, with their frequency files), and on small
// lexicons written by the test, what decides the order: how common a word is, the keyboard of
// the dictionary's language, the changes and exclusions of user lexicons, case and endings.
// Also the frequency file's reader, which refuses every malformed file whole.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "clx_fixture.h"
#include "lexicon/frequency_file.h"
#include "suggest/error_model.h"
#include "support.h"

using namespace orthtest;

namespace {

struct Likely {
    int16_t result;
    std::vector<std::string> words;
    std::vector<int16_t> scores;
};

Likely likely(int16_t s, const char* word, int16_t maximum = 10, int32_t size = 1024, int16_t depth = 50) {
    GuardedBuffer buffer(size > 0 ? static_cast<size_t>(size) : 0);
    std::vector<int16_t> scores(maximum > 0 ? static_cast<size_t>(maximum) : 1, int16_t(-999));
    Likely r{ORTH_SuggestLikely(s, word, depth, buffer.data(), size, scores.data(), maximum), {}, {}};
    EXPECT_TRUE(buffer.guardsIntact()) << word;
    if (r.result == 0 && size > 0) {
        const char* p = buffer.data();
        for (size_t i = 0; *p; ++i, p += strlen(p) + 1) {
            r.words.emplace_back(p);
            r.scores.push_back(scores[i]);
        }
    }
    return r;
}

std::string first(int16_t s, const char* word) {
    Likely r = likely(s, word);
    EXPECT_EQ(r.result, 0) << word;
    return r.words.empty() ? "" : r.words[0];
}

// A frequency file of (word, class) entries, given in byte order.
std::string frequencyFile(const std::vector<std::pair<std::string, int>>& entries) {
    std::string body;
    for (const auto& [w, k] : entries) body += w + '\0' + static_cast<char>(k);
    return be32(orth::kFrequencyMagic) + be32(static_cast<uint32_t>(entries.size())) + body;
}

// Compresses the words (byte order) into dir/name.clx for the language, and writes name.frq
// beside it when frequencies are given.
std::string dictionary(const TempDir& dir, const std::string& name, const std::vector<std::string>& words,
                       int16_t language, const std::string& frequencies = "") {
    std::string text;
    for (const std::string& w : words) text += w + "\r\n";
    writeBytes(dir.file(name + ".txt"), text);
    const std::string clx = dir.file(name + ".clx");
    Session s;
    int32_t lines = 0;
    EXPECT_EQ(ORTH_CompressLexInit(s, clx.c_str(), nullptr, language, nullptr), 0);
    EXPECT_EQ(ORTH_CompressLexFile(s, dir.file(name + ".txt").c_str(), &lines), 0);
    EXPECT_EQ(ORTH_CompressLexEnd(s), 0);
    if (!frequencies.empty()) writeBytes(dir.file(name + ".frq"), frequencies);
    return clx;
}

}  // namespace

// The misspellings people make most, with the dictionaries and counts this build ships.
TEST(LikelySuggestions, TheIntendedWordComesFirstInEachLanguage) {
    struct Case {
        const char* dictionary;
        const char* word;
        const char* intended;
    };
    const Case cases[] = {
        {"ortham2", "teh", "the"},
        {"ortham2", "adn", "and"},
        {"ortham2", "hte", "the"},
        {"ortham2", "recieve", "receive"},
        {"ortham2", "seperate", "separate"},
        {"ortham2", "definately", "definitely"},
        {"ortham2", "becuase", "because"},
        {"ortham2", "acomodate", "accommodate"},
        {"ortham2", "untill", "until"},
        {"ortham2", "thier", "their"},
        {"ortham2", "goverment", "government"},
        {"ortham2", "Teh", "The"},
        {"ortham2", "TEH", "THE"},
        {"orthfr2", "bonjuor", "bonjour"},
        {"orthfr2", "probleme", "probl\xE8me"},
        {"orthfr2", "francais",
         "fran\xE7"
         "ais"},
        {"orthfr2", "apeller", "appeler"},
        {"orthfr2", "developement", "d\xE9veloppement"},
        {"orthge2", "vieleicht", "vielleicht"},
        {"orthge2", "Fahrad", "Fahrrad"},
        {"orthge2", "Fruend", "Freund"},
        {"orthge2", "Strase",
         "Stra\xDF"
         "e"},
        {"orthge2", "wirklik", "wirklich"},
        {"orthge2", "Komunikation", "Kommunikation"},
    };
    // A build makes the dictionaries it was asked for (the Windows builds English alone).
    int present = 0;
    for (const char* name : {"ortham2", "orthfr2", "orthge2"}) {
        const std::string clx = std::string(ORTH_DICT_DIR) + "/" + name + ".clx";
        if (readBytes(clx).empty()) continue;
        ++present;
        Session s;
        ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0) << clx;
        for (const Case& c : cases) {
            if (std::string(c.dictionary) == name) {
                EXPECT_EQ(first(s, c.word), c.intended) << c.word;
            }
        }
    }
    if (present == 0) GTEST_SKIP() << "no dictionary is built in " << ORTH_DICT_DIR;
}

// Equal slips: the commoner word wins, and without a frequency file the words rank alike. The
// keyboard is the language's: 'a' lies beside 'z' on AZERTY and beside 's' on QWERTY and QWERTZ.
TEST(LikelySuggestions, FrequencyAndKeyboardDecideBetweenEqualSlips) {
    TempDir dir;
    struct Case {
        const char* name;
        int16_t language;
        std::vector<std::pair<std::string, int>> frequencies;
        const char* word;
        const char* expected;
    };
    const Case cases[] = {
        {"counted", 0x616D, {{"cat", 10}, {"cot", 12}, {"cut", 50}}, "cet", "cut"},
        {"flat", 0x616D, {}, "cet", "cat"},
        {"english", 0x616D, {}, "aut", "sut"},
        {"french", 0x6672, {}, "aut", "zut"},
        {"german", 0x6765, {}, "aut", "sut"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> words = std::string(c.word) == "cet"
                                                   ? std::vector<std::string>{"cat", "cot", "cut"}
                                                   : std::vector<std::string>{"sut", "zut"};
        const std::string clx =
            dictionary(dir, c.name, words, c.language, c.frequencies.empty() ? "" : frequencyFile(c.frequencies));
        Session s;
        ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0);
        EXPECT_EQ(first(s, c.word), c.expected) << c.name;
    }
}

// A malformed frequency file is refused with a log line, and the words then rank alike.
TEST(LikelySuggestions, AMalformedFrequencyFileRanksTheWordsAlike) {
    TempDir dir;
    std::string bad = frequencyFile({{"cut", 50}, {"cat", 10}});  // out of order
    const std::string clx = dictionary(dir, "bad", {"cat", "cot", "cut"}, 0x616D, bad);
    Session s;
    ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0);
    EXPECT_EQ(first(s, "cet"), "cat");
}

// User lexicons: a prescribed change comes first with 100, an excluded word is never offered, a
// word of the user's own is offered; the word's case and possessive ending are restored.
TEST(LikelySuggestions, UserLexiconsCaseAndEndings) {
    TempDir dir;
    const std::string clx = dictionary(dir, "main", {"tea", "ten", "the", "then"}, 0x616D,
                                       frequencyFile({{"tea", 30}, {"ten", 35}, {"the", 60}, {"then", 50}}));
    Session s;
    ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0);
    const int16_t user = ORTH_CreateLex(s, nullptr, ORTH_LANG_AMERICAN_ENGLISH);
    ASSERT_GE(user, 0);
    ASSERT_EQ(ORTH_AddToLex(s, user, "teh", ORTH_CONDITIONAL_CHANGE_ACTION, "tech"), 0);
    ASSERT_EQ(ORTH_AddToLex(s, user, "ten", ORTH_EXCLUDE_ACTION, nullptr), 0);
    Likely r = likely(s, "teh");
    ASSERT_EQ(r.result, 0);
    ASSERT_GE(r.words.size(), 3u);
    EXPECT_EQ(r.words[0], "tech");
    EXPECT_EQ(r.scores[0], 100);
    EXPECT_EQ(r.words[1], "the");
    EXPECT_EQ(r.scores[1], 99);
    EXPECT_EQ(std::count(r.words.begin(), r.words.end(), "ten"), 0);
    for (size_t i = 1; i < r.scores.size(); ++i) EXPECT_LE(r.scores[i], r.scores[i - 1]);

    ORTH_SetOption(s, ORTH_STRIP_POSSESSIVES_OPT, 1);
    struct Case {
        const char* word;
        const char* expected;
    };
    for (const Case& c : {Case{"Hten", "Then"}, Case{"HTEN", "THEN"}, Case{"hten's", "then's"}})
        EXPECT_EQ(first(s, c.word), c.expected) << c.word;
}

// The buffers and results of ORTH_Suggest.
TEST(LikelySuggestions, BuffersAndResultsAreORTH_Suggests) {
    TempDir dir;
    const std::string clx = dictionary(dir, "main", {"tea", "ten", "the"}, 0x616D);
    Session s;
    ASSERT_GE(ORTH_OpenLex(s, clx.c_str(), 0), 0);
    EXPECT_EQ(likely(999, "teh").result, ORTH_BAD_SESSION_ID_ERR);
    Likely none = likely(s, "teh", 0);
    EXPECT_EQ(none.result, 0);
    EXPECT_TRUE(none.words.empty());
    EXPECT_EQ(likely(s, "", 5).words.size(), 0u);
    EXPECT_EQ(likely(s, "teh", 5, 6).result, ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(likely(s, "teh", 1).words, std::vector<std::string>{"the"});
}

TEST(FrequencyFile, WellFormedFilesAreReadAndAnythingElseIsRefused) {
    const std::string good = frequencyFile({{"and", 59}, {"the", 62}, {"\xE9t\xE9", 40}});
    orth::FrequencyTable t{};
    ASSERT_EQ(orth::parseFrequencyTable(reinterpret_cast<const unsigned char*>(good.data()), good.size(), t), 0);
    EXPECT_EQ(orth::frequencyClass(t, "the"), 62);
    EXPECT_EQ(orth::frequencyClass(t, "\xE9t\xE9"), 40);
    EXPECT_EQ(orth::frequencyClass(t, "tha"), 0);
    orth::releaseFrequencyTable(t);

    const std::string header = be32(orth::kFrequencyMagic);
    const std::string longWord(64, 'a');
    struct Case {
        const char* why;
        std::string bytes;
    };
    const Case bad[] = {
        {"empty", ""},
        {"other magic", be32(0x57000501) + be32(0)},
        {"count beyond the entries", header + be32(2) + std::string("the\0\x3e", 5)},
        {"bytes after the last entry", header + be32(1) +
                                           std::string("the\0\x3e"
                                                       "x",
                                                       6)},
        {"out of order", frequencyFile({{"the", 62}, {"and", 59}})},
        {"twice", frequencyFile({{"the", 62}, {"the", 59}})},
        {"class 0", header + be32(1) + std::string("the\0\0", 5)},
        {"empty word", header + be32(1) + std::string("\0\x3e", 2)},
        {"word of 64 bytes", frequencyFile({{longWord, 3}})},
        {"control byte", frequencyFile({{"t\the", 3}})},
        {"no class at the end", header + be32(1) + std::string("the\0", 4)},
        {"no NUL at the end", header + be32(1) + std::string("the", 3)},
    };
    for (const Case& c : bad) {
        orth::FrequencyTable u{};
        EXPECT_EQ(orth::parseFrequencyTable(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), u),
                  ORTH_BAD_FORMAT_ERR)
            << c.why;
        EXPECT_EQ(u.count, 0u) << c.why;
    }
}

TEST(ErrorModel, CommonSlipsCostLessThanOthers) {
    using orth::Keyboard;
    EXPECT_TRUE(orth::neighbourKeys(Keyboard::Qwerty, 'a', 's'));
    EXPECT_TRUE(orth::neighbourKeys(Keyboard::Qwerty, 'g', 'b'));
    EXPECT_FALSE(orth::neighbourKeys(Keyboard::Qwerty, 'a', 'p'));
    EXPECT_TRUE(orth::neighbourKeys(Keyboard::Azerty, 'a', 'z'));
    EXPECT_FALSE(orth::neighbourKeys(Keyboard::Qwertz, 'a', 'z'));
    EXPECT_TRUE(orth::neighbourKeys(Keyboard::Qwertz, 't', 'z'));
    auto cost = [](const char* typed, const char* intended) {
        return orth::channelCost(typed, static_cast<int32_t>(strlen(typed)), intended,
                                 static_cast<int32_t>(strlen(intended)), Keyboard::Qwerty);
    };
    EXPECT_EQ(cost("the", "the"), 0);
    // each pair: the likelier slip first
    const std::pair<const char*, const char*> likelier[][2] = {
        {{"hte", "the"}, {"tke", "the"}},                            // a swap before a wrong letter
        {{"untill", "until"}, {"untilx", "until"}},                  // a doubled letter before a stray one
        {{"acomodate", "accomodate"}, {"acomodate", "acomodatex"}},  // a doubled letter left single
        {{"thw", "the"}, {"thp", "the"}},                            // a neighbouring key
        {{"seperate", "separate"}, {"sepprate", "separate"}},        // one vowel for another
        {{"caf\xE9", "cafe"}, {"cafa", "cafe"}},                     // an accent alone
        {{"tje", "the"}, {"jhe", "the"}},                            // not the first letter
    };
    for (const auto& p : likelier)
        EXPECT_LT(cost(p[0].first, p[0].second), cost(p[1].first, p[1].second)) << p[0].first << " " << p[1].first;
    EXPECT_EQ(orth::editDistance("teh", 3, "the", 3, 2), 1);
    EXPECT_EQ(orth::editDistance("acomodate", 9, "accommodate", 11, 2), 2);
    EXPECT_EQ(orth::editDistance("abc", 3, "xyzw", 4, 2), 3);
}
