// The scored walk of a compressed lexicon leaves out the candidates that a full list would refuse
// by a bound on their score; the lists it builds are those of a walk that scores every candidate,
// both over the words it keeps decoded (no cache budget) and over segments decoded as it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clx_fixture.h"
#include "lexicon/compressed_lexicon.h"
#include "suggest/candidates.h"
#include "support.h"

using namespace orthtest;

namespace {

// The same scores through other function pointers, which the walk does not know how to bound.
int16_t plainTypographical(const char* word, const char* candidate) {
    return orth::typographicalScore(word, candidate);
}
int16_t plainPhonetic(const char* word, const char* candidate) { return orth::phoneticScore(word, candidate); }

std::string walk(orth::CompressedLexicon& lex, const char* word, int16_t depth, orth::ScoreFunction score,
                 int32_t capacity) {
    std::vector<orth::Suggestion> storage(static_cast<size_t>(capacity > 1 ? capacity : 1));
    orth::SuggestionList list{storage.data(), 0, capacity};
    EXPECT_EQ(orth::segmentScoredWalk(lex, word, depth, score, list), 0);
    std::string out;
    for (int32_t i = 0; i < list.count; ++i)
        out += std::string(list.entries[i].word) + ":" + std::to_string(list.entries[i].score) + " ";
    return out;
}

}  // namespace

TEST(ScoredWalk, BoundedWalkBuildsTheListsOfTheFullWalk) {
    // Words with repeated letters, capitals, accents (whose scores can pass 100), apostrophes,
    // and m and n (whose similarity is the highest of two different letters).
    std::vector<std::string> words;
    const char* stems[] = {"accommodate", "receive", "separate", "definite", "necessary", "occasion", "Mnemonic",
                           "mammon", "banana", "caf\xE9", "Caf\xC9", "na\xEF" "ve", "o'clock", "rhythm", "queue",
                           "committee", "embarrass", "harass", "millennium", "misspell", "Nancy", "\xC9" "clair"};
    const char* endings[] = {"", "s", "d", "ly", "ness", "'s", "ing", "ment", "er", "est"};
    for (const char* s : stems)
        for (const char* e : endings) words.push_back(std::string(s) + e);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    TempDir dir;
    std::string list = dir.file("words.txt"), clx = dir.file("words.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(words, list, clx));
    Reader r(clx), budgeted(clx, 1 << 20);
    ASSERT_EQ(r.result(), 0);
    ASSERT_EQ(budgeted.result(), 0);
    const char* probes[] = {"acomodate", "recieve", "seperate", "definately", "neccessary", "ocasion", "nmemonic",
                            "mamon", "bananna", "cafe", "CAFE", "naive", "oclock", "rythm", "que", "comittee",
                            "embarass", "harrass", "milennium", "mispell", "nancy", "eclair", "x", "mn"};
    size_t compared = 0;
    for (const char* p : probes)
        for (int16_t depth : {50, 100})
            for (int32_t capacity : {1, 3, 16}) {
                const std::string full = walk(r.lex(), p, depth, plainTypographical, capacity);
                EXPECT_EQ(walk(r.lex(), p, depth, orth::typographicalScore, capacity), full)
                    << p << " depth " << depth << " capacity " << capacity;
                EXPECT_EQ(walk(budgeted.lex(), p, depth, orth::typographicalScore, capacity), full)
                    << p << " depth " << depth << " capacity " << capacity << ", decoded as it goes";
                EXPECT_EQ(walk(r.lex(), p, depth, orth::phoneticScore, capacity),
                          walk(r.lex(), p, depth, plainPhonetic, capacity))
                    << p << " depth " << depth << " capacity " << capacity;
                ++compared;
            }
    EXPECT_EQ(compared, 144u);
}
