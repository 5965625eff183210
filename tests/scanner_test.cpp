/*
 * Checks the character tables and the functions that cut text into words. The tables come first,
 * since class, base letter and case pair are given per byte value. The scanner tests then pass a
 * text, a byte position and option bits to functions that find a word's start, copy it out or step
 * to the next one; the words helper chains these into a walk over a whole text. The last tests
 * take single words, which are split, judged for mixed case or normalized.
 */
#include "engine/scanner.h"

#include <string>
#include <vector>

#include "engine/char_table.h"
#include "support.h"

using namespace orth;

namespace {

constexpr uint32_t kMarkup = ORTH_IGNORE_HTML_MARKUPS_OPT;
constexpr uint32_t kBothSplits = ORTH_SPLIT_HYPHENATED_WORDS_OPT | ORTH_SPLIT_CONTRACTED_WORDS_OPT;

// The words of a text with their positions, as a walk with getWord and nextWordStart sees them.
std::vector<std::pair<int32_t, std::string>> words(const char* text, uint32_t options = 0) {
    std::vector<std::pair<int32_t, std::string>> out;
    char word[kWordBufferSize];
    // Two things end the walk: nextWordStart finds no further word, or getWord finds none at all,
    // as in "  ...  ". The limit of 100 stops a scan that no longer moves forward.
    for (int32_t at = 0; at >= 0 && out.size() < 100; at = nextWordStart(text, at, options)) {
        int32_t start = getWord(text, at, options, word, sizeof word);
        if (start < 0) break;
        out.emplace_back(start, word);
    }
    return out;
}

}  // namespace

// Whole class values are compared, so a surplus bit fails as a missing one does. The cases sit
// where a range starts, ends or is broken: 0x0B lies between two space characters without being
// one, and 0xD7 and 0xF7 are punctuation among the accented letters.
TEST(CharTable, ClassesAtTheEdgesOfTheirRanges) {
    struct Case {
        int c;
        uint8_t cls;
    } cases[] = {
        {0x00, 0},
        {0x08, 0},
        {0x09, CC_SPACE},
        {0x0B, 0},
        {0x0D, CC_SPACE},
        {0x1F, 0},
        {0x20, CC_SPACE},
        {0x21, CC_PUNCT},
        {0x2F, CC_PUNCT},
        {0x30, CC_DIGIT},
        {0x39, CC_DIGIT},
        {0x40, CC_PUNCT},
        {0x7F, CC_PUNCT},
        {0x80, 0},
        {0x91, 0},
        {0x92, CC_PUNCT},
        {0x9B, CC_PUNCT},
        {0x9D, 0},
        {0xA0, 0},
        {0xA1, CC_PUNCT},
        {0xBF, CC_PUNCT},
        {0xD7, CC_PUNCT},
        {0xF7, CC_PUNCT},
        {'A', CC_LETTER | CC_UPPER | CC_VOWEL},
        {'B', CC_LETTER | CC_UPPER},
        {'u', CC_LETTER | CC_LOWER | CC_VOWEL},
        {'z', CC_LETTER | CC_LOWER},
        {0xC6, CC_LETTER | CC_UPPER | CC_VOWEL},
        {0xC7, CC_LETTER | CC_UPPER},
        {0xD0, CC_LETTER | CC_UPPER},
        {0xD8, CC_LETTER | CC_UPPER | CC_VOWEL},
        {0xDF, CC_LETTER | CC_UPPER},
        {0xE7, CC_LETTER | CC_LOWER},
        {0xF0, CC_LETTER | CC_LOWER | CC_VOWEL},
        {0xF1, CC_LETTER | CC_LOWER},
        {0xFC, CC_LETTER | CC_LOWER | CC_VOWEL},
        {0xFF, CC_LETTER | CC_LOWER},
    };
    for (const Case& k : cases) EXPECT_EQ(charClass[k.c], k.cls) << std::hex << k.c;
}

// Both cases of a letter share one plain capital as their base, so 0xC7 and 0xE7 both give 'C'.
// Zero means no base letter, which is not the same as being no letter: 0xD0 and 0xF0 are classed
// as letters and still give 0.
TEST(CharTable, BaseLettersAndTheLettersWithoutOne) {
    struct Case {
        int c;
        char base;
    } cases[] = {
        {'a', 'A'},  {'Z', 'Z'},  {0xC0, 'A'}, {0xC6, 'A'}, {0xE6, 'A'}, {0xC7, 'C'}, {0xE7, 'C'},
        {0xCB, 'E'}, {0xEC, 'I'}, {0xD1, 'N'}, {0xD6, 'O'}, {0xD8, 'O'}, {0xF8, 'O'}, {0xD9, 'U'},
        {0xFC, 'U'}, {0xDD, 'Y'}, {0xFD, 'Y'}, {0xFF, 'Y'}, {0xDF, 'S'}, {0xD0, 0},   {0xDE, 0},
        {0xF0, 0},   {0xFE, 0},   {0xD7, 0},   {0xF7, 0},   {'1', 0},    {0x92, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(baseLetter[k.c], static_cast<uint8_t>(k.base)) << std::hex << k.c;
}

// Lowering and raising are not always inverse: 0x9F goes down to 0xFF, but 0xFF goes up to 0xDF,
// as the case test below expects. Code that changes case twice may therefore not get the first
// byte back.
TEST(CharTable, TheLettersAmongTheWindowsCharacters) {
    // S, Z and Y with their accents and the OE ligature are letters, with their case pairs and
    // base letters: cœur, Œuvre and Žižek are words, not "ur", "uvre" and "ek".
    struct Case {
        int c;
        uint8_t cls;
        char base, upper, lower;
    } cases[] = {
        {0x8A, CC_LETTER | CC_UPPER, 'S', '\x8A', '\x9A'},
        {0x9A, CC_LETTER | CC_LOWER, 'S', '\x8A', '\x9A'},
        {0x8C, CC_LETTER | CC_UPPER | CC_VOWEL, 'O', '\x8C', '\x9C'},
        {0x9C, CC_LETTER | CC_LOWER | CC_VOWEL, 'O', '\x8C', '\x9C'},
        {0x8E, CC_LETTER | CC_UPPER, 'Z', '\x8E', '\x9E'},
        {0x9E, CC_LETTER | CC_LOWER, 'Z', '\x8E', '\x9E'},
        {0x9F, CC_LETTER | CC_UPPER, 'Y', '\x9F', '\xFF'},
    };
    for (const Case& k : cases) {
        // The tables are indexed with the int, which stays within 0 to 255; as a char the same
        // value can be negative.
        const char c = static_cast<char>(k.c);
        EXPECT_EQ(charClass[k.c], k.cls) << std::hex << k.c;
        EXPECT_EQ(baseLetter[k.c], static_cast<uint8_t>(k.base)) << std::hex << k.c;
        EXPECT_EQ(toUpper(c), k.upper) << std::hex << k.c;
        EXPECT_EQ(toLower(c), k.lower) << std::hex << k.c;
    }
    EXPECT_EQ(compareNoCase("C\x9C"
                            "UR",
                            "c\x8C"
                            "ur"),
              0);
    // The other characters of the range keep what they had.
    for (int c : {0x80, 0x81, 0x83, 0x8D, 0x91, 0x92, 0x93, 0x9B, 0x9D})
        EXPECT_EQ(toLower(static_cast<char>(c)), static_cast<char>(c)) << std::hex << c;
}

TEST(CharTable, CaseMovesOnlyLettersAndComparesUnsigned) {
    EXPECT_EQ(toUpper('\xE9'), '\xC9');
    EXPECT_EQ(toLower('\xDF'), '\xFF');  // the table pairs them
    EXPECT_EQ(toUpper('\xFF'), '\xDF');
    EXPECT_EQ(toUpper('\xF7'), '\xF7');  // division sign sits among the small letters
    EXPECT_EQ(toLower('\xD7'), '\xD7');
    EXPECT_EQ(toUpper('1'), '1');
    // The literal is split because a hex escape takes in as many hex digits as follow, and the 'C'
    // of "COLE" is one.
    EXPECT_EQ(compareNoCase("\xC9"
                            "COLE",
                            "\xE9"
                            "cole"),
              0);
    EXPECT_LT(compareNoCase("zebra",
                            "\xE9"
                            "cole"),
              0);  // 0xE9 sorts above every ASCII letter
    // A word sorts before any longer word that begins with it, and this holds across a difference
    // in case, as the next check shows.
    EXPECT_LT(compareNoCase("the", "them"), 0);
    EXPECT_GT(compareNoCase("Them", "the"), 0);
}

// Punctuation inside a word is kept or dropped by what surrounds it. A single hyphen joins
// "well-known" but a double one separates; "e.g." and "3.14." keep their last period while
// "file.name.txt." loses it; "dogs'" keeps its apostrophe while "rock'" does not. Positions are
// byte offsets into the text, so with mark-up skipped "bold" is still at 3.
TEST(Scanner, SplitsTextIntoWordsAtTheirPositions) {
    using W = std::vector<std::pair<int32_t, std::string>>;
    struct Case {
        const char* text;
        uint32_t options;
        W expected;
    } cases[] = {
        {"Hello, world", 0, {{0, "Hello"}, {7, "world"}}},
        {"  ...  ", 0, {}},
        {"", 0, {}},
        {"well--known", 0, {{0, "well"}, {6, "known"}}},
        {"-well", 0, {{1, "well"}}},
        {"x-1 well-known", 0, {{0, "x-1"}, {4, "well-known"}}},
        {"e.g. this", 0, {{0, "e.g."}, {5, "this"}}},
        {"U.S.A. now", 0, {{0, "U.S.A."}, {7, "now"}}},
        {"file.name.txt.", 0, {{0, "file.name.txt"}}},
        {"3.14.", 0, {{0, "3.14."}}},
        {"end. Next", 0, {{0, "end"}, {5, "Next"}}},  // no dotted word, no abbreviation
        {"dogs' bone", 0, {{0, "dogs'"}, {6, "bone"}}},
        {"'tis rock' o'clock rock''n", 0, {{1, "tis"}, {5, "rock"}, {11, "o'clock"}, {19, "rock''n"}}},
        {"can\x92t", 0, {{0, "can\x92t"}}},
        {"a\xE9\xDF\xFF b", 0, {{0, "a\xE9\xDF\xFF"}, {5, "b"}}},
        {"<b>bold</b> &amp; text", 0, {{1, "b"}, {3, "bold"}, {9, "b"}, {13, "amp"}, {18, "text"}}},
        {"<b>bold</b> &amp; text", kMarkup, {{3, "bold"}, {18, "text"}}},
        {"a & b ; c", kMarkup, {{0, "a"}, {8, "c"}}},  // an entity runs to the next ";"
        {"x <a href=\"y\">z", kMarkup, {{0, "x"}, {14, "z"}}},
    };
    for (const Case& k : cases) EXPECT_EQ(words(k.text, k.options), k.expected) << k.text;
}

TEST(Scanner, LongRunsAreCutAtTheBufferAndScannedOn) {
    std::string run(70, 'a');
    char word[kWordBufferSize];
    EXPECT_EQ(getWord(run.c_str(), 0, 0, word, sizeof word), 0);
    EXPECT_EQ(std::string(word), std::string(63, 'a'));
    // The 7 letters left after the cut are scanned as a word of their own, so a long run is split
    // and no part of it is lost.
    EXPECT_EQ(nextWordStart(run.c_str(), 0, 0), 63);

    // a caller's small buffer cuts the word; size 1 gives the empty word, size 0 writes nothing
    orthtest::GuardedBuffer small(4), one(1), none(0);
    // The start is returned whatever the size of the buffer. Of the 4 bytes one goes to the NUL,
    // which leaves "hel".
    EXPECT_EQ(getWord("  hello", 0, 0, small.data(), 4), 2);
    EXPECT_EQ(small.str(), "hel");
    EXPECT_EQ(getWord("  hello", 0, 0, one.data(), 1), 2);
    EXPECT_EQ(one.str(), "");
    EXPECT_EQ(getWord("  hello", 0, 0, none.data(), 0), 2);
    EXPECT_EQ(getWord("  hello", 0, 0, none.data(), -5), 2);
    EXPECT_TRUE(small.guardsIntact() && one.guardsIntact() && none.guardsIntact());
    // an abbreviation's period is not added past the buffer
    char three[3];
    getWord("e.g.", 0, 0, three, 3);
    EXPECT_STREQ(three, "e.");
}

TEST(Scanner, PositionsAtTheEdges) {
    // With no word left skipToWord gives the length of the text, 2 + 3 + 2 = 7, whereas
    // nextWordStart below answers with the not-found code. A caller must test for each in its own
    // way.
    EXPECT_EQ(skipToWord("  ...  ", 0, 0), 7);
    EXPECT_EQ(skipToWord("ab", -1, 0), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(skipToWord("ab", 2, 0), 2);
    char word[kWordBufferSize];
    EXPECT_EQ(getWord("ab", -1, 0, word, sizeof word), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(nextWordStart("one", 0, 0), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(nextWordStart("one ", 0, 0), ORTH_NOT_FOUND_ERR);
    // mark-up state starts cleared even inside a tag
    EXPECT_EQ(skipToWord("<a href>x", 3, kMarkup), 3);
}

// The position is where the current word starts, and the word before it is wanted. Spaces and a
// comma in between are stepped over, and "e.g." comes back with its last period. In the two cases
// where a single letter opens the text, the result is empty.
TEST(Scanner, PreviousWord) {
    struct Case {
        const char* text;
        int32_t position;
        const char* expected;
    } cases[] = {
        {"the the", 4, "the"},
        {"I I", 2, ""},
        {"the, the", 5, "the"},
        {"well-known x", 11, "well-known"},
        {"x   ", 4, ""},
        {"ab   cd", 5, "ab"},
        {"", 0, ""},
        {"e.g. x", 5, "e.g."},
    };
    for (const Case& k : cases) {
        orthtest::GuardedBuffer out(kWordBufferSize);
        // The position comes before the text here, the reverse of the other scanning functions.
        getPreviousWord(k.position, k.text, 0, out.data(), kWordBufferSize);
        EXPECT_EQ(out.str(), k.expected) << k.text << " @" << k.position;
    }
}

// The result is the offset just past the first separator that the options enable, or the word's
// length if there is none. In "can't-stop" the apostrophe at 3 gives 4; with only hyphens enabled
// the one at 5 gives 6. A leading separator yields an empty part and 1, so a caller still moves
// forward.
TEST(Scanner, SplitAtSeparatorByTheSplitOptions) {
    struct Case {
        const char* word;
        uint32_t options;
        const char* part;
        int32_t rest;
    } cases[] = {
        {"can't-stop", kBothSplits, "can", 4},
        {"can't-stop", ORTH_SPLIT_HYPHENATED_WORDS_OPT, "can't", 6},
        {"can\x92t", ORTH_SPLIT_CONTRACTED_WORDS_OPT, "can", 4},
        {"well-known", 0, "well-known", 10},
        {"plain", kBothSplits, "plain", 5},
        {"-x", kBothSplits, "", 1},
    };
    for (const Case& k : cases) {
        char part[kWordBufferSize];
        EXPECT_EQ(splitAtSeparator(k.word, part, k.options), k.rest) << k.word;
        EXPECT_STREQ(part, k.part) << k.word;
    }
    // a part longer than a word buffer keeps its first 63 characters
    std::string longWord = std::string(70, 'x') + "-y";
    char part[kWordBufferSize];
    // The offset follows the real separator at 70 and not the cut copy, so the rest is "y" and not
    // the tail of the long part.
    EXPECT_EQ(splitAtSeparator(longWord.c_str(), part, kBothSplits), 71);
    EXPECT_EQ(std::string(part), std::string(63, 'x'));
}

// The cases fit one rule: after the first character there must be both a capital and a small
// letter. "iPod" has P and o, while "hELLO" and "aB" have only capitals there and "Hello" only
// small letters.
TEST(Scanner, MixedCase) {
    for (const char* w : {"McDonald", "iPod", "O'Neil", "HELLo", "a\xC9\xE9", "aBc"}) EXPECT_TRUE(isMixedCase(w)) << w;
    for (const char* w : {"", "Hello", "HELLO", "hELLO", "O'NEIL", "Smith", "x", "A1b", "aB", "l'\xC9T\xC9"})
        EXPECT_FALSE(isMixedCase(w)) << w;
}

// An ending of apostrophe and s goes in either case and with either apostrophe, and so does the
// bare apostrophe of "dogs'". A lone apostrophe stays, while "'s" shrinks to nothing, so a caller
// must be ready for an empty result and a length of 0.
TEST(Scanner, NormalizeStripsPossessivesOnlyWhenAsked) {
    struct Case {
        const char* word;
        uint32_t options;
        const char* expected;
    } cases[] = {
        {"John's", ORTH_STRIP_POSSESSIVES_OPT, "John"},
        {"JOHN'S", ORTH_STRIP_POSSESSIVES_OPT, "JOHN"},
        {"John\x92s", ORTH_STRIP_POSSESSIVES_OPT, "John"},
        {"dogs'", ORTH_STRIP_POSSESSIVES_OPT, "dogs"},
        {"'s", ORTH_STRIP_POSSESSIVES_OPT, ""},
        {"'", ORTH_STRIP_POSSESSIVES_OPT, "'"},
        {"John's", 0, "John's"},
        {"is", ORTH_STRIP_POSSESSIVES_OPT, "is"},
    };
    for (const Case& k : cases) {
        char out[kWordBufferSize];
        EXPECT_EQ(normalizeWord(k.word, k.options, out), static_cast<int32_t>(strlen(k.expected))) << k.word;
        EXPECT_STREQ(out, k.expected) << k.word;
    }
    std::string longWord(80, 'q');
    char out[kWordBufferSize];
    // The length returned is that of the cut copy, 63, and not the 80 characters given.
    EXPECT_EQ(normalizeWord(longWord.c_str(), 0, out), 63);
}
