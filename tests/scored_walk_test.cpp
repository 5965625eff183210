// The scored walk of a compressed lexicon leaves out the candidates that a full list would refuse
// by a bound on their score; the lists it builds are those of a walk that scores every candidate,
// both over the words it keeps decoded (no cache budget) and over segments decoded as it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "clx_fixture.h"
#include "engine/alloc.h"
#include "lexicon/compressed_lexicon.h"
#include "orth.h"
#include "suggest/candidates.h"
#include "support.h"

using namespace orthtest;

namespace {

// The same scores through other function pointers, which the walk does not know how to bound.
int16_t plainTypographical(const char* word, const char* candidate) {
    return orth::typographicalScore(word, candidate);
}
int16_t plainPhonetic(const char* word, const char* candidate) { return orth::phoneticScore(word, candidate); }

// The list as entries "word:score ".
std::string text(const orth::SuggestionList& list) {
    std::string out;
    for (int32_t i = 0; i < list.count; ++i)
        out += std::string(list.entries[i].word) + ":" + std::to_string(list.entries[i].score) + " ";
    return out;
}

// A list of `capacity` holding `before` (spelling and score, best first) as a walk finds it.
struct StartingList {
    std::vector<orth::Suggestion> storage;
    orth::SuggestionList list;
    StartingList(int32_t capacity, const std::vector<std::pair<std::string, int16_t>>& before)
        : storage(static_cast<size_t>(capacity > 1 ? capacity : 1)), list{storage.data(), 0, capacity} {
        for (const auto& [word, score] : before) orth::insertSuggestion(list, word.c_str(), score);
    }
};

std::string walk(orth::CompressedLexicon& lex, const char* word, int16_t depth, orth::ScoreFunction score,
                 int32_t capacity, const std::vector<std::pair<std::string, int16_t>>& before = {}) {
    StartingList start(capacity, before);
    EXPECT_EQ(orth::segmentScoredWalk(lex, word, depth, score, start.list), 0);
    return text(start.list);
}

// What the walk must build, from the words themselves: in index order (unsigned byte order),
// every word of one or two bytes and every word whose first three bytes score at least
// 100 - depth against the word's is offered with its score.
std::string everyWord(const std::vector<std::string>& sorted, const char* word, int16_t depth,
                      orth::ScoreFunction score, int32_t capacity,
                      const std::vector<std::pair<std::string, int16_t>>& before = {}) {
    StartingList start(capacity, before);
    const std::string prefix = std::string(word).substr(0, 3);
    for (const std::string& w : sorted) {
        if (w.size() > 2 && score(prefix.c_str(), w.substr(0, 3).c_str()) < 100 - depth) continue;
        if (int16_t s = score(word, w.c_str()); s > 0) orth::insertSuggestion(start.list, w.c_str(), s);
    }
    return text(start.list);
}

// Words close to "receive" and to one another, sorted.
std::vector<std::string> nearReceive() {
    std::vector<std::string> words;
    for (const char* s : {"recede", "receipt", "receive", "received", "receiver", "receives", "recent", "recess",
                          "recipe", "relieve", "reprieve", "retrieve", "reverie", "sieve", "deceive", "perceive"})
        words.push_back(s);
    std::sort(words.begin(), words.end());
    return words;
}

}  // namespace

TEST(ScoredWalk, BoundedWalkBuildsTheListsOfTheFullWalk) {
    // Words with repeated letters, capitals, accents (whose scores can pass 100), apostrophes,
    // and m and n (whose similarity is the highest of two different letters).
    std::vector<std::string> words;
    const char* stems[] = {"accommodate",
                           "receive",
                           "separate",
                           "definite",
                           "necessary",
                           "occasion",
                           "Mnemonic",
                           "mammon",
                           "banana",
                           "caf\xE9",
                           "Caf\xC9",
                           "na\xEF"
                           "ve",
                           "o'clock",
                           "rhythm",
                           "queue",
                           "committee",
                           "embarrass",
                           "harass",
                           "millennium",
                           "misspell",
                           "Nancy",
                           "\xC9"
                           "clair"};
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
    const char* probes[] = {"acomodate", "recieve", "seperate", "definately", "neccessary", "ocasion",
                            "nmemonic",  "mamon",   "bananna",  "cafe",       "CAFE",       "naive",
                            "oclock",    "rythm",   "que",      "comittee",   "embarass",   "harrass",
                            "milennium", "mispell", "nancy",    "eclair",     "x",          "mn"};
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    size_t compared = 0;
    for (const char* p : probes)
        for (int16_t depth : {50, 100})
            for (int32_t capacity : {1, 3, 16}) {
                const std::string full = everyWord(sorted, p, depth, orth::typographicalScore, capacity);
                EXPECT_EQ(walk(r.lex(), p, depth, orth::typographicalScore, capacity), full)
                    << p << " depth " << depth << " capacity " << capacity;
                EXPECT_EQ(walk(r.lex(), p, depth, plainTypographical, capacity), full)
                    << p << " depth " << depth << " capacity " << capacity << ", unbounded";
                EXPECT_EQ(walk(budgeted.lex(), p, depth, orth::typographicalScore, capacity), full)
                    << p << " depth " << depth << " capacity " << capacity << ", decoded as it goes";
                const std::string alike = everyWord(sorted, p, depth, orth::phoneticScore, capacity);
                EXPECT_EQ(walk(r.lex(), p, depth, orth::phoneticScore, capacity), alike)
                    << p << " depth " << depth << " capacity " << capacity;
                EXPECT_EQ(walk(r.lex(), p, depth, plainPhonetic, capacity), alike)
                    << p << " depth " << depth << " capacity " << capacity << ", unbounded";
                ++compared;
            }
    EXPECT_EQ(compared, 144u);
}

// A walk may start with entries in the list, from the stages before it: they take part in the
// ranking, and a word the list holds already is refused while it stays, even when the walk
// scores it higher than the entry (as when an entry came with another score), and offered
// anew once the entry has left.
TEST(ScoredWalk, ListsThatStartWithEntriesEndAsEveryWordMakesThem) {
    const std::vector<std::string> words = nearReceive();
    TempDir dir;
    std::string list = dir.file("words.txt"), clx = dir.file("words.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(words, list, clx));
    Reader r(clx);
    ASSERT_EQ(r.result(), 0);
    const std::vector<std::vector<std::pair<std::string, int16_t>>> befores = {
        {},
        // high entries, one of them a word of the lexicon
        {{"receive", 87}, {"recieved", 95}},
        // low entries that the walk scores far higher: refused while they stay
        {{"receive", 20}, {"relieve", 15}, {"zzz", 10}},
        {{"receive", 1}},
        // a full list of middling entries
        {{"a1", 70}, {"a2", 70}, {"a3", 71}, {"receiver", 40}},
    };
    for (const auto& before : befores)
        for (int32_t capacity : {1, 2, 3, 4, 8})
            for (const char* p : {"recieve", "reciept", "receve", "sieve"}) {
                std::string started;
                for (const auto& [w, s] : before) started += w + ":" + std::to_string(s) + " ";
                EXPECT_EQ(walk(r.lex(), p, 50, orth::typographicalScore, capacity, before),
                          everyWord(words, p, 50, orth::typographicalScore, capacity, before))
                    << p << " capacity " << capacity << " starting with " << started;
            }
}

// "Floyr" against "flor...": the comparison skips the word's y, having looked at the candidate's
// fifth byte for a swap, then matches the r. A refusal there ("florae", too long for a list of
// four) says nothing of "flory", whose y makes that step a swap: it scores 83 and stays.
TEST(ScoredWalk, AWordThatSwapsWhereARefusedOneSkippedIsScored) {
    const std::vector<std::string> words = {"Flora", "Flory", "flor", "flora", "florae", "flory"};
    TempDir dir;
    std::string list = dir.file("words.txt"), clx = dir.file("words.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(words, list, clx));
    Reader r(clx);
    ASSERT_EQ(r.result(), 0);
    for (int32_t capacity : {2, 3, 4, 16})
        EXPECT_EQ(walk(r.lex(), "Floyr", 50, orth::typographicalScore, capacity),
                  everyWord(words, "Floyr", 50, orth::typographicalScore, capacity))
            << "capacity " << capacity;
    EXPECT_EQ(walk(r.lex(), "Floyr", 50, orth::typographicalScore, 4), "flor:89 Flory:84 Flora:83 flory:83 ");
}

// A segment that cannot be read ends the walk with the list as a walk in index order has it
// there, even when the segments read first have raised the floor; the segment is tried once.
TEST(ScoredWalk, ASegmentThatCannotBeReadEndsTheWalkAsInIndexOrder) {
    TempDir dir;
    std::string list = dir.file("words.txt"), clx = dir.file("words.clx");
    ASSERT_NO_FATAL_FAILURE(
        compressWords(std::vector<std::string>{"at", "bat", "bats", "cat", "cats", "catty"}, list, clx));
    Reader r(clx);
    ASSERT_EQ(r.result(), 0);
    // "cxt" reads the segment cat (its key scores 66) and not bat (33)
    walk(r.lex(), "cxt", 50, orth::typographicalScore, 16);
    ASSERT_EQ(r.present(), "cat");
    std::remove(clx.c_str());
    LogCapture log;
    StartingList start(2, {});
    EXPECT_EQ(orth::segmentScoredWalk(r.lex(), "cat", 50, orth::typographicalScore, start.list), ORTH_FILE_ACCESS_ERR);
    // the short key at comes before bat, which cannot be read; cat and cats never arrive
    EXPECT_EQ(text(start.list), "at:83 ");
    EXPECT_EQ(log.messages(), std::vector<std::string>{clx + ": can't open"});
}

// Short of memory for what a walk keeps (the table of decoded words by index, a segment's decoded
// words, its bytes, its jumps), a walk gives the list of the full walk all the same, or stops
// with the error of a segment it could not read; and the next walk, with memory, gives the list.
TEST(ScoredWalk, AWalkShortOfMemoryGivesTheFullListOrStops) {
    const std::vector<std::string> words = nearReceive();
    TempDir dir;
    std::string list = dir.file("words.txt"), clx = dir.file("words.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(words, list, clx));
    const std::string full = everyWord(words, "recieve", 50, orth::typographicalScore, 16);
    LogCapture log;
    int completed = 0, stopped = 0;
    for (long nth = 1; nth <= 40; ++nth) {
        Reader r(clx);
        ASSERT_EQ(r.result(), 0);
        StartingList start(16, {});
        orth::test::failAllocationAt(nth);
        const int16_t e = orth::segmentScoredWalk(r.lex(), "recieve", 50, orth::typographicalScore, start.list);
        orth::test::failAllocationAt(0);
        if (e == 0) {
            EXPECT_EQ(text(start.list), full) << "allocation " << nth << " failing";
            ++completed;
        } else {
            EXPECT_LT(e, 0) << "allocation " << nth << " failing";
            ++stopped;
        }
        EXPECT_EQ(walk(r.lex(), "recieve", 50, orth::typographicalScore, 16), full) << "after allocation " << nth;
    }
    EXPECT_GT(completed, 0);
    EXPECT_GT(stopped, 0);
}
