// The similarity scores of the suggestion ranking, worked out by hand from the rules.
#include "suggest/similarity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/char_table.h"
#include "lexicon/compressed_lexicon.h"
#include "sorted_run.h"
#include "suggest/phonetic.h"
#include "suggest/suggestion_list.h"

using namespace orth;

namespace {

struct ScoreCase {
    const char* word;
    const char* candidate;
    int score;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << '"' << c.word << "\" vs \"" << c.candidate << '"'; }

class TypographicalScore : public testing::TestWithParam<ScoreCase> {};

TEST_P(TypographicalScore, MatchesTheWorkedValue) {
    EXPECT_EQ(typographicalScore(GetParam().word, GetParam().candidate), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypographicalScore,
                         testing::Values(
                             // the figures the ranking is tuned by
                             ScoreCase{"teh", "the", 73}, ScoreCase{"Cat", "cat", 98}, ScoreCase{"cat", "cats", 87},
                             ScoreCase{"xq", "ab", 2}, ScoreCase{"xj", "ab", 0}, ScoreCase{"cat", "cat", 100},
                             // empty on either side: nothing in common
                             ScoreCase{"", "cat", 0}, ScoreCase{"", "", 0}, ScoreCase{"cat", "", 0},
                             // nothing in common, so the leftover letters do not count either
                             ScoreCase{"x", "abc", 0},
                             // neighbours swapped: 120 over two positions, at the start, with a case change beside
                             // it, and with the swapped pair itself in another case
                             ScoreCase{"hte", "the", 73}, ScoreCase{"Teh", "the", 71}, ScoreCase{"tEh", "the", 73},
                             ScoreCase{"ab", "ba", 60},
                             // an extra letter in the word, in the middle and doubled in front
                             ScoreCase{"caat", "cat", 87}, ScoreCase{"tthe", "the", 87}, ScoreCase{"cats", "cat", 87},
                             // a letter missing from the word, inside and at the start
                             ScoreCase{"ct", "cat", 83}, ScoreCase{"at", "cat", 83}, ScoreCase{"ca", "cats", 75},
                             // accents and case: 90 for an accent alone, 95 for case alone, 185 for both
                             ScoreCase{"caf\xE9", "cafe", 97}, ScoreCase{"CAF\xC9", "cafe", 117},
                             ScoreCase{"\xC9", "e", 185}, ScoreCase{"\xE9", "e", 90},
                             // similar letters through the table, which is not symmetric
                             ScoreCase{"cot", "cat", 80}, ScoreCase{"c", "t", 0}, ScoreCase{"t", "c", 20},
                             ScoreCase{"d", "t", 20}, ScoreCase{"t", "d", 5}, ScoreCase{"l", "o", 5},
                             ScoreCase{"o", "l", 0}, ScoreCase{"m", "n", 60},
                             // non-letters: two of them meet as base 0 (90 when they differ); against a letter they
                             // add nothing
                             ScoreCase{"a-b", "a.b", 96}, ScoreCase{"a1", "ab", 50}, ScoreCase{"a1", "a1", 100},
                             // letters without a base letter behave like non-letters, but keep their case
                             ScoreCase{"a\xF0", "ad", 50}, ScoreCase{"\xF0", "\xFE", 90},
                             ScoreCase{"\xF0", "\xDE", 185}));

TEST(LetterSimilarity, TableRowIsTheWordsLetter) {
    EXPECT_EQ(letterSimilarity('C', 'T'), 0);
    EXPECT_EQ(letterSimilarity('T', 'C'), 20);
    EXPECT_EQ(letterSimilarity('D', 'T'), 20);
    EXPECT_EQ(letterSimilarity('T', 'D'), 5);
    EXPECT_EQ(letterSimilarity('E', 'T'), 5);
    EXPECT_EQ(letterSimilarity('T', 'E'), 10);
    EXPECT_EQ(letterSimilarity('G', 'T'), 10);
    EXPECT_EQ(letterSimilarity('T', 'G'), 0);
    EXPECT_EQ(letterSimilarity('Z', 'S'), 25);
    EXPECT_EQ(letterSimilarity('A', 'A'), 100);
    // outside A..Z there is no letter to compare
    EXPECT_EQ(letterSimilarity(0, 'A'), 0);
    EXPECT_EQ(letterSimilarity('a', 'A'), 0);
}

TEST(PhoneticScore, KeepsOnlyWordsThatSoundAlike) {
    // T against 0: different sounds
    EXPECT_EQ(phoneticScore("teh", "the"), 0);
    // FN against FN: the typographical score of the words as given
    EXPECT_EQ(phoneticScore("fone", "phone"), 71);
    EXPECT_EQ(phoneticScore("fone", "phone"), typographicalScore("fone", "phone"));
    // one code a prefix of the other (F of FN)
    EXPECT_EQ(phoneticScore("fo", "phone"), typographicalScore("fo", "phone"));
    EXPECT_EQ(phoneticScore("phone", "fo"), typographicalScore("phone", "fo"));
    // codes come from lower-case copies, the score from the words as given
    EXPECT_EQ(phoneticScore("PHONE", "fone"), typographicalScore("PHONE", "fone"));
    EXPECT_GT(phoneticScore("PHONE", "fone"), 0);
    // an empty code (no coded letter) is a prefix of every code
    EXPECT_EQ(phoneticScore("\xE9", "e"), 90);
    // x codes as S at the start, so it sounds like s; the table rates the pair 20
    EXPECT_EQ(phoneticScore("x", "s"), 20);
}

TEST(PhoneticScore, ReadsNoMoreThan63CharactersOfEitherWord) {
    // Words agree in their first 63 letters and differ after: the codes see only the 63.
    std::string a(63, 'b'), b(63, 'b');
    a += "t";
    b += "k";
    EXPECT_EQ(phoneticScore(a.c_str(), b.c_str()), typographicalScore(a.c_str(), b.c_str()));
    EXPECT_GT(phoneticScore(a.c_str(), b.c_str()), 0);
}

TEST(Scorer, GivesWhatItsFunctionGivesForEveryPair) {
    // Words chosen to share codes, codes that are prefixes of others, empty codes, case and
    // accents, and codes cut at 63 characters.
    std::vector<std::string> words = {"phone",
                                      "fone",
                                      "fo",
                                      "f",
                                      "PHONE",
                                      "Phony",
                                      "knight",
                                      "night",
                                      "nite",
                                      "the",
                                      "teh",
                                      "thee",
                                      "tea",
                                      "wrath",
                                      "rath",
                                      "\xE9",
                                      "\xE9h",
                                      "e",
                                      "",
                                      "accept",
                                      "aksept",
                                      "church",
                                      "kurch",
                                      "xylophone",
                                      "zylofone",
                                      "egg",
                                      "ek",
                                      "school",
                                      "skool",
                                      "vision",
                                      "vizhun",
                                      "nation",
                                      "nashun",
                                      "ghost",
                                      "gost",
                                      "a1b",
                                      "ab",
                                      "CAF\xC9",
                                      "kafe",
                                      std::string(70, 'b'),
                                      std::string(63, 'b') + "t"};
    for (const auto& w : words) {
        Scorer typographical(typographicalScore, w.c_str()), phonetic(phoneticScore, w.c_str());
        for (const auto& c : words) {
            EXPECT_EQ(typographical(c.c_str()), typographicalScore(w.c_str(), c.c_str())) << w << " / " << c;
            EXPECT_EQ(phonetic(c.c_str()), phoneticScore(w.c_str(), c.c_str())) << w << " / " << c;
        }
    }
}

// Walks that score sorted words pass each word with the bytes it shares with the one before
// and the score it must beat; the answer is exact above that floor and never above it below.
// Every key of three characters from an alphabet with letters in both cases, accents in both, m and n
// (the most similar pair), the apostrophe and the hyphen (which have no base letter), against
// prefixes of up to three of them: the key scorer gives what typographicalScore gives, and tells
// whether it reaches a threshold. Where it judges the keys of a first two bytes together, none
// that ends in a plain ASCII byte without the base letter of the prefix's second character (any
// byte, when that character has none) reaches it.
TEST(KeyScorer, GivesTheTypographicalScoreOfEveryKey) {
    const std::string alphabet = "aemnMN\xE9\xC9'-tx";
    std::vector<std::string> prefixes = {""};
    for (char a : alphabet) {
        prefixes.push_back(std::string(1, a));
        for (char b : alphabet) {
            prefixes.push_back(std::string{a, b});
            for (char c : {'a', 'n', '-', 't', '\xC9'}) prefixes.push_back(std::string{a, b, c});
        }
    }
    size_t compared = 0, judged = 0;
    for (const std::string& p : prefixes)
        for (int threshold : {-5, 0, 1, 34, 50, 67, 99, 100, 101}) {
            const orth::KeyScorer score(p.c_str(), threshold);
            for (char a : alphabet)
                for (char b : alphabet) {
                    const uint32_t pair = uint32_t{static_cast<unsigned char>(a)} << 8 | static_cast<unsigned char>(b);
                    const bool none = score.reachesNone(pair);
                    judged += none;
                    for (char c : alphabet) {
                        const char key[4] = {a, b, c, 0};
                        const int16_t exact = orth::typographicalScore(p.c_str(), key);
                        ASSERT_EQ(score(key), exact) << p << " / " << key;
                        const uint32_t packed = uint32_t{static_cast<unsigned char>(a)} << 16 |
                                                uint32_t{static_cast<unsigned char>(b)} << 8 |
                                                static_cast<unsigned char>(c);
                        ASSERT_EQ(score.reaches(packed), exact >= threshold)
                            << p << " / " << key << " at " << threshold;
                        const unsigned char second = p.size() < 2 ? 0 : orth::baseOf(p[1]);
                        const bool judgedTogether =
                            static_cast<unsigned char>(c) < 0x80 && !(second && orth::baseOf(c) == second);
                        if (none && judgedTogether) {
                            ASSERT_LT(exact, threshold) << p << " / " << key << " judged with its first two";
                        }
                        ++compared;
                    }
                }
        }
    EXPECT_EQ(compared, prefixes.size() * 9 * alphabet.size() * alphabet.size() * alphabet.size());
    EXPECT_GT(judged, 0u);
}

// The same numbers in every build: 0 .. n - 1.
struct Random {
    uint32_t seed;
    uint32_t operator()(uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    }
};

TEST(Scorer, StopsShortOnlyBelowTheFloor) {
    Random next{12345};
    // Letters that make near misses likely, a capital, a digit and accented letters of both cases.
    const std::string alphabet = "aeinrstTl1\xE9\xC9";
    std::vector<std::string> candidates;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        for (uint32_t n = 1 + next(12); n > 0; --n) w += alphabet[next(static_cast<uint32_t>(alphabet.size()))];
        candidates.push_back(w);
    }
    std::sort(candidates.begin(), candidates.end());
    const int floors[] = {-1, 0, 40, 50, 60, 75, 85, 95, 100, 150};
    for (const char* word : {"teaser", "rain", "tT1", "\xE9tait", "a", "senatorial", "snitarelas"}) {
        for (ScoreFunction function : {typographicalScore, phoneticScore}) {
            Scorer walked(function, word), given(function, word);
            const std::string* before = nullptr;
            for (size_t i = 0; i < candidates.size(); ++i) {
                const std::string& c = candidates[i];
                int32_t shared = 0;
                while (before && shared < static_cast<int32_t>(before->size()) && (*before)[shared] == c[shared])
                    ++shared;
                before = &c;
                // Floors mostly rise, as in a filling list, and sometimes fall, as after a removal.
                const int floor = floors[(i / 7 + (i % 11 == 0 ? 3 : 0)) % std::size(floors)];
                const int16_t exact = function(word, c.c_str());
                const bool ascii =
                    std::all_of(c.begin(), c.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
                if (ascii && walked.outOfReach(static_cast<int32_t>(c.size()), floor)) {
                    EXPECT_LE(exact, floor) << word << " / " << c << " floor " << floor << ", by length";
                }
                for (int16_t got :
                     {walked.next(c.c_str(), static_cast<int32_t>(c.size()), shared, floor), given(c.c_str(), floor)}) {
                    if (exact > floor)
                        EXPECT_EQ(got, exact) << word << " / " << c << " floor " << floor;
                    else
                        EXPECT_LE(got, floor < 0 ? exact : floor) << word << " / " << c << " floor " << floor;
                }
            }
        }
    }
}

// A sorted run scored whole as a tree, with the branches it passes over unseen, fills a list
// exactly as inserting every word with its score does, by either score.
void expectSortedRunScoredAsEachWord(std::vector<std::string> words, std::initializer_list<const char*> misspelled) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    const orthtest::SortedRun run(words);
    ASSERT_FALSE(run.nodes.empty());
    // The lists start empty, or full from earlier runs with scores at which a dictionary's walk
    // goes on.
    for (const char* word : misspelled)
        for (ScoreFunction function : {typographicalScore, phoneticScore})
            for (int capacity : {1, 4, 16, 60})
                for (int16_t before : {0, 70, 77, 85}) {
                    std::vector<Suggestion> a(static_cast<size_t>(capacity)), b(static_cast<size_t>(capacity));
                    SuggestionList walked{a.data(), 0, capacity}, each{b.data(), 0, capacity};
                    for (int i = 0; before && i < capacity; ++i) {
                        const std::string earlier = "earlier" + std::to_string(i);
                        insertSuggestion(walked, earlier.c_str(), before);
                        insertSuggestion(each, earlier.c_str(), before);
                    }
                    Scorer scorer(function, word);
                    ASSERT_TRUE(scorer.scoreTree(run.nodes.data(), static_cast<uint32_t>(run.nodes.size()), walked));
                    for (const std::string& w : words)
                        if (int16_t s = function(word, w.c_str()); s > 0) insertSuggestion(each, w.c_str(), s);
                    const std::string what = std::string(word) + (function == phoneticScore ? " phonetic " : " ") +
                                             std::to_string(capacity) + " " + std::to_string(before);
                    ASSERT_EQ(walked.count, each.count) << what;
                    for (int32_t i = 0; i < each.count; ++i) {
                        EXPECT_STREQ(a[i].word, b[i].word) << what << " #" << i;
                        EXPECT_EQ(a[i].score, b[i].score) << what << " #" << i;
                    }
                }
}

// Plain ASCII words of many lengths around the word's, so that branches hold words both within
// reach and not; a few accented ones, never passed over.
TEST(Scorer, ScoresASortedRunAsEveryWordOneByOne) {
    Random next{777};
    const std::string alphabet = "aeinrstl";
    std::vector<std::string> words;
    for (int i = 0; i < 4000; ++i) {
        char w[20] = "st";
        size_t n = 2;
        for (uint32_t k = next(14); k > 0; --k) w[n++] = alphabet[next(static_cast<uint32_t>(alphabet.size()))];
        if (i % 97 == 0) w[n++] = '\xE9';
        words.emplace_back(w, n);
    }
    expectSortedRunScoredAsEachWord(words, {"strains", "stat", "sternliness", "st", "salient", "tsar"});
}

// A dictionary's run of words: branches of every size, and accented words among them.
TEST(Scorer, ScoresADictionaryRunAsEveryWordOneByOne) {
    std::vector<std::string> words;
    std::istringstream in(
        "sou soubise soubrette soubrettes soubriquet soubriquet's soubriquets souffl\xE9 souffl\xE9's "
        "souffl\xE9s sough soughed soughing sough's soughs sought souk souks soul souled soulful "
        "soulfully soulfulness soulless soulmate soulmates soul's souls sound soundable sounded sounder "
        "soundest sounding soundings soundless soundly soundness soundproof sound's sounds soundtrack "
        "soup souped soupier soupiest souping soup's soups soupy sour source sourced sources sourcing "
        "sourdough soured sourer sourest souring sourly sourness sour's sours sou's sous souse soused "
        "south southbound southeast southerly southern southerner southward");
    for (std::string w; in >> w;) words.push_back(w);
    expectSortedRunScoredAsEachWord(words, {"enought", "sought", "sout", "southren", "soundes", "boguht"});
}

// "thnigs" against "thi...": the comparison skips the word's n, having looked at the candidate's
// fourth byte for a swap, then matches the i. Passing over the branch of "thicg...", too long,
// says nothing of "things", whose n makes that first step a swap: it scores 86, above a full
// list's 85.
TEST(Scorer, ScoresAWordThatDiffersWhereASkipLookedAhead) {
    expectSortedRunScoredAsEachWord({"thicc", "thicgxxxxxxxx", "things"}, {"thnigs"});
}

struct PatternCase {
    const char* pattern;
    const char* word;
    int exact;
    int ignoringCase;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.pattern << "\" on \"" << c.word << '"'; }

class PatternMatch : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternMatch, OneWildcardOfTheSameLength) {
    EXPECT_EQ(matchPattern(GetParam().pattern, GetParam().word), GetParam().exact);
    EXPECT_EQ(matchPatternIgnoreCase(GetParam().pattern, GetParam().word), GetParam().ignoringCase);
}

INSTANTIATE_TEST_SUITE_P(Cases, PatternMatch,
                         testing::Values(PatternCase{"c?t", "cat", 100, 100}, PatternCase{"c?t", "ct", 0, 0},
                                         PatternCase{"ca?", "ca", 0, 0}, PatternCase{"C?T", "cat", 0, 100},
                                         PatternCase{"?at", "Cat", 100, 100}, PatternCase{"ca?", "cats", 0, 0},
                                         PatternCase{"cat?", "cat", 0, 0}, PatternCase{"?", "", 0, 0},
                                         PatternCase{"?", "?", 100, 100}, PatternCase{"", "", 100, 100},
                                         PatternCase{"c?t", "cAT", 0, 100},
                                         // accented capitals fold to their own lower case only
                                         PatternCase{"\xC9?", "\xE9t", 0, 100}, PatternCase{"\xC9?", "et", 0, 0},
                                         // 0xDF folds to 0xFF, as the case conversion pairs them
                                         PatternCase{"?\xDF", "a\xFF", 0, 100}));

struct CodeCase {
    const char* word;
    const char* code;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }

class PhoneticCode : public testing::TestWithParam<CodeCase> {};

TEST_P(PhoneticCode, FollowsTheRules) {
    char code[64];
    phoneticCode(GetParam().word, code);
    EXPECT_STREQ(code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Examples, PhoneticCode,
                         testing::Values(CodeCase{"knight", "NKHT"}, CodeCase{"phone", "FN"}, CodeCase{"thumb", "0M"},
                                         CodeCase{"wrath", "R0"}, CodeCase{"whale", "HL"}, CodeCase{"accept", "AKKPT"},
                                         CodeCase{"church", "KHRKH"}, CodeCase{"xylophone", "SLFN"},
                                         CodeCase{"egg", "EK"}));

INSTANTIATE_TEST_SUITE_P(FirstLetters, PhoneticCode,
                         testing::Values(CodeCase{"aerial", "ERL"}, CodeCase{"apple", "APL"}, CodeCase{"ink", "INK"},
                                         CodeCase{"oath", "O0"}, CodeCase{"up", "UP"}, CodeCase{"gnome", "NM"},
                                         CodeCase{"pneu", "N"},
                                         // wr with an h in fourth place codes that h and goes on after it
                                         CodeCase{"wrehk", "RHK"}, CodeCase{"wr", "R"}, CodeCase{"xray", "SR"},
                                         // accented vowels take no first-letter rule
                                         CodeCase{"\xE9t\xE9", "T"}, CodeCase{"", ""}));

INSTANTIATE_TEST_SUITE_P(
    Letters, PhoneticCode,
    testing::Values(CodeCase{"bob", "BB"}, CodeCase{"special", "SPXL"}, CodeCase{"cent", "SNT"}, CodeCase{"back", "BK"},
                    CodeCase{"cat", "KT"}, CodeCase{"judge", "JJ"}, CodeCase{"dot", "TT"}, CodeCase{"five", "FF"},
                    CodeCase{"ghost", "KST"}, CodeCase{"sigh", "SK"}, CodeCase{"light", "LKHT"}, CodeCase{"sign", "SN"},
                    CodeCase{"gem", "JM"}, CodeCase{"go", "K"},
                    // a g pair reaches the g-after-g row only straight after a doubled pair
                    CodeCase{"gggg", "KK"}, CodeCase{"ggg", "KK"}, CodeCase{"accgg", "AKKK"},
                    // a silent h follows a vowel and precedes no vowel
                    CodeCase{"bah", "B"}, CodeCase{"aha", "AH"}, CodeCase{"hat", "HT"}, CodeCase{"\xE9h", ""},
                    CodeCase{"jab", "JB"}, CodeCase{"quiz", "KS"}, CodeCase{"kick", "KK"}, CodeCase{"lil", "LL"},
                    CodeCase{"bomb", "BM"}, CodeCase{"amber", "AMBR"}, CodeCase{"nun", "NN"}, CodeCase{"pop", "PP"},
                    CodeCase{"rar", "RR"}, CodeCase{"ship", "XP"}, CodeCase{"vision", "FXN"}, CodeCase{"school", "SKL"},
                    CodeCase{"sis", "SS"}, CodeCase{"the", "0"}, CodeCase{"nation", "NXN"}, CodeCase{"watch", "WX"},
                    CodeCase{"tot", "TT"}, CodeCase{"wet", "WT"}, CodeCase{"bow", "B"}, CodeCase{"box", "BKS"},
                    CodeCase{"yes", "YS"}, CodeCase{"my", "M"}, CodeCase{"zoo", "S"}, CodeCase{"a1b", "AB"},
                    CodeCase{"ciao", "X"}, CodeCase{"edge", "EJ"}));

TEST(PhoneticCode, StopsAt63Characters) {
    // 31 pairs code as 62 letters; the x that follows has room for its K only.
    std::string word;
    for (int i = 0; i < 31; ++i) word += "bd";
    word += "xbd";
    char code[80];
    std::memset(code, '#', sizeof code);
    phoneticCode(word.c_str(), code);
    EXPECT_EQ(std::strlen(code), 63u);
    EXPECT_EQ(code[62], 'K');
    EXPECT_EQ(code[64], '#');
}

}  // namespace
