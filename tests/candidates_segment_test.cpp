// What a compressed lexicon offers as suggestion candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clx_fixture.h"
#include "lexicon/compressed_lexicon.h"
#include "orth.h"
#include "suggest/candidates.h"
#include "support.h"
#include "test_suggestion_list.h"

using namespace orth;
using namespace orthtest;

namespace {

// The compressed file of at, cat, catalog, catalogs, cats, do, dog, dogs (language "am",
// simple suffixes s and ing): segments at, cat, do, dog.
std::string workedFile() {
    const unsigned char bytes[] = {
        0x57, 0x00, 0x05, 0x01,                                                                    // magic
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x61, 0x6D,                    // language
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01,                    // char size
        0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x06, 0x73, 0x00, 0x69,  // suffixes
        0x6E, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00,                                                  //
        0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61, 0x6C,  // data
        0x6F, 0x67, 0x00, 0x04, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,              //
        0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x04,                    // index
        0x61, 0x74, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,                          // at
        0x63, 0x61, 0x74, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0C,                          // cat
        0x64, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x02,                          // do
        0x64, 0x6F, 0x67, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04,                          // dog
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class SegmentWalk : public testing::Test {
protected:
    void SetUp() override {
        path = dir.file("am.clx");
        writeBytes(path, workedFile());
        ASSERT_EQ(openCompressedLexicon(slot, path.c_str(), 0), 0);
    }
    void TearDown() override { closeCompressedLexicon(slot.record); }
    CompressedLexicon& lexicon() { return *static_cast<CompressedLexicon*>(slot.record); }
    std::string pattern(const char* p, bool caseSensitive) {
        TestList t;
        EXPECT_EQ(segmentPatternWalk(lexicon(), p, caseSensitive, t.list), 0) << p;
        return t.str();
    }
    TempDir dir;
    std::string path;
    LexiconSlot slot{FreeSlot, nullptr};
};

TEST_F(SegmentWalk, PatternsMatchWholeWordsOfTheirLength) {
    struct {
        const char* pattern;
        const char* exact;
        const char* folded;
    } cases[] = {
        {"c?t", "cat:100", "cat:100"},                 // wildcard in the key: the index is walked
        {"cat?", "cats:100", "cats:100"},              // key fixed: straight to segment cat
        {"catalo?", "catalog:100", "catalog:100"},     //
        {"?atalogs", "catalogs:100", "catalogs:100"},  //
        {"dog?", "dogs:100", "dogs:100"},              //
        {"?o", "do:100", "do:100"},                    // one or two characters: only the short keys
        {"a?", "at:100", "at:100"},                    //
        {"?", "", ""},                                 //
        {"d?", "do:100", "do:100"},                    //
        {"ca?", "cat:100", "cat:100"},                 //
        {"?og", "dog:100", "dog:100"},                 //
        {"Cat?", "", ""},                              // keys are compared exactly, case or not
        {"CAT?", "", ""},                              //
        {"cAt?", "", ""},                              //
        {"caT?", "", ""},                              //
        {"catalOG?", "", "catalogs:100"},              // beyond the key the case may fold
        {"D?", "", "do:100"},                          // short keys fold too
        {"x?z", "", ""},                               //
    };
    for (auto& c : cases) {
        EXPECT_EQ(pattern(c.pattern, true), c.exact) << c.pattern;
        EXPECT_EQ(pattern(c.pattern, false), c.folded) << c.pattern;
    }
}

TEST_F(SegmentWalk, ScoredWalkReadsOnlySegmentsWhoseKeyIsCloseEnough) {
    TestList t;
    EXPECT_EQ(segmentScoredWalk(lexicon(), "cat", 50, typographicalScore, t.list), 0);
    // the key dog scores 20 against "cat": below 100 - 50, its segment is not read; the short
    // keys are words and are always scored
    EXPECT_EQ(t.str(), "cat:100 cats:87 at:83 catalog:71 catalogs:68 do:36");
    TestList deeper;
    segmentScoredWalk(lexicon(), "cat", 80, typographicalScore, deeper.list);
    EXPECT_EQ(deeper.str(), "cat:100 cats:87 at:83 catalog:71 catalogs:68 do:36 dogs:27 dog:20");
    // the threshold is inclusive: at depth 0 only a key scoring 100 is read; below that none
    TestList zero;
    segmentScoredWalk(lexicon(), "cat", 0, typographicalScore, zero.list);
    EXPECT_EQ(zero.str(), "cat:100 cats:87 at:83 catalog:71 catalogs:68 do:36");
    TestList none;
    segmentScoredWalk(lexicon(), "cat", -1, typographicalScore, none.list);
    EXPECT_EQ(none.str(), "at:83 do:36");
}

TEST_F(SegmentWalk, PhoneticWalkKeepsWordsThatSoundLikeTheWord) {
    TestList t;
    segmentScoredWalk(lexicon(), "kat", 100, phoneticScore, t.list);
    // "kat" codes as KT; cat (KT), cats (KTS), catalog (KTLK) and catalogs agree with it, at
    // (AT), do (T) and dog (TK) do not, though at depth 100 every segment is read
    EXPECT_EQ(t.str(), "cat:" + std::to_string(typographicalScore("kat", "cat")) +
                           " cats:" + std::to_string(typographicalScore("kat", "cats")) +
                           " catalog:" + std::to_string(typographicalScore("kat", "catalog")) +
                           " catalogs:" + std::to_string(typographicalScore("kat", "catalogs")));
}

TEST_F(SegmentWalk, ASegmentThatCannotBeReadEndsTheWalkKeepingWhatWasFound) {
    std::remove(path.c_str());
    TestList t;
    LogCapture log;
    EXPECT_EQ(segmentScoredWalk(lexicon(), "cat", 50, typographicalScore, t.list), ORTH_FILE_ACCESS_ERR);
    // "at" is a short key and needs no reading; the walk stops at segment cat
    EXPECT_EQ(t.str(), "at:83");
    EXPECT_EQ(log.messages(), std::vector<std::string>{path + ": can't open"});
    TestList p;
    EXPECT_EQ(segmentPatternWalk(lexicon(), "cat?", true, p.list), ORTH_FILE_ACCESS_ERR);
    EXPECT_EQ(p.str(), "");
}

}  // namespace

namespace {

// The pattern walk as it reads over the whole index, key by key: the reference that the walk's
// look-ups of only the matching keys must agree with.
struct ReferenceSearch {
    const char* rest;
    bool caseSensitive;
    SuggestionList* list;
};

int referenceVisit(const char*, const char* word, void* data) {
    auto& s = *static_cast<ReferenceSearch*>(data);
    const char* rest = word + kSegmentKeySize;
    if ((s.caseSensitive ? matchPattern(s.rest, rest) : matchPatternIgnoreCase(s.rest, rest)) > 0)
        insertSuggestion(*s.list, word, 100);
    if (s.caseSensitive) {
        int k = 0;
        while (s.rest[k] && s.rest[k] == rest[k]) ++k;
        if (s.rest[k] != '?' && static_cast<unsigned char>(rest[k]) > static_cast<unsigned char>(s.rest[k])) return -1;
    }
    return 1;
}

void referencePatternWalk(CompressedLexicon& lex, const char* pattern, bool caseSensitive, SuggestionList& list) {
    const size_t length = std::strlen(pattern);
    if (caseSensitive && length >= 3 && !std::memchr(pattern, '?', 3)) {
        // Straight to the one segment whose key the pattern begins with.
        for (uint32_t i = 0; i < lex.segmentCount; ++i)
            if (std::memcmp(lex.segments[i]->key.bytes, pattern, 3) == 0) {
                ASSERT_EQ(loadSegment(lex, *lex.segments[i]), 0);
                ReferenceSearch search{pattern + kSegmentKeySize, caseSensitive, &list};
                decodeSegment(lex, *lex.segments[i], nullptr, referenceVisit, &search);
            }
        return;
    }
    for (uint32_t i = 0; i < lex.segmentCount; ++i) {
        SegmentDescriptor& segment = *lex.segments[i];
        const unsigned char* key = segment.key.bytes;
        if (key[2] == 0) {
            char text[4] = {static_cast<char>(key[0]), static_cast<char>(key[1]), 0, 0};
            if ((caseSensitive ? matchPattern(pattern, text) : matchPatternIgnoreCase(pattern, text)) > 0)
                insertSuggestion(list, text, 100);
            continue;
        }
        int k = 0;
        while (k < kSegmentKeySize && (pattern[k] == '?' || static_cast<unsigned char>(pattern[k]) == key[k])) ++k;
        if (k == kSegmentKeySize) {
            ASSERT_EQ(loadSegment(lex, segment), 0);
            ReferenceSearch search{pattern + kSegmentKeySize, caseSensitive, &list};
            decodeSegment(lex, segment, nullptr, referenceVisit, &search);
        } else if (caseSensitive) {
            int d = 0;
            while (static_cast<unsigned char>(pattern[d]) == key[d]) ++d;
            if (pattern[d] != '?' && key[d] > static_cast<unsigned char>(pattern[d])) return;
        }
        if (list.full()) return;
    }
}

}  // namespace

// Keys that differ from a pattern only where its '?' is, keys and words holding a literal '?'
// (which the case-sensitive walk compares byte for byte and may stop at), capitals, short keys;
// lists with little room, and a list full before the walk begins.
TEST(SegmentPatternWalk, LooksUpOnlyTheKeysTheWholeIndexWalkWouldMatch) {
    std::vector<std::string> words = {"a", "ab", "ac", "B", "abc", "abcd", "abd", "abde", "aBc", "aBcd", "acc", "accd",
                                      "axc", "axcd", "a?c", "a?cd", "a?d", "a?z", "a?zd", "?bc", "?bcd", "?bd", "?xc",
                                      "bbc", "bbcd", "Bbc", "Bbcd", "xbc", "xbcd", "zbc", "zbcd", "abz", "abzd", "ab?",
                                      "ab?d", "cab", "cabd", "dab", "dabd", "Abc", "Abcd", "bcd", "bcde", "bc?", "bc?e",
                                      "acd", "acde", "zz", "zzz", "zzzd", "?y", "axz", "axzd",
                                      // one key's run, with a literal '?' where patterns have theirs
                                      "abc?e", "abc?f", "abcde", "abcdf", "abcxe", "abcxef", "abcdef"};
    std::sort(words.begin(), words.end());
    TempDir dir;
    const std::string list = dir.file("words.txt"), clx = dir.file("words.clx");
    ASSERT_NO_FATAL_FAILURE(compressWords(words, list, clx));
    LexiconSlot slot{FreeSlot, nullptr};
    ASSERT_EQ(openCompressedLexicon(slot, clx.c_str(), 0), 0);
    auto& lex = *static_cast<CompressedLexicon*>(slot.record);
    const char* patterns[] = {"?bc",  "?bcd",  "a?c",   "a?cd",  "ab?",    "ab?d",   "?bd",    "a?d",  "a?z",  "a?zd",
                              "?Bc",  "A?c",   "aB?",   "?bcD",  "a?CD",   "b?c",    "b?cd",   "bc?",  "bc?e", "?xc",
                              "?zz",  "zz?",   "zz?d",  "z?zd",  "?",      "a?",     "?b",     "abc?", "ABC?", "?ab",
                              "c?b",  "?abd",  "ca?d",  "ac?",   "ac?e",   "x?c",    "?cd",    "b??",  "a?c?", "?xz",
                              "?xzd", "abc?e", "abc?f", "abcd?", "abcx?f", "abc?ef", "abcd?f", "ABC?E"};
    size_t compared = 0;
    for (const char* p : patterns)
        for (bool caseSensitive : {true, false})
            for (int32_t capacity : {1, 2, 16})
                for (bool fullBefore : {false, true}) {
                    TestList walked(capacity), reference(capacity);
                    if (fullBefore)
                        for (TestList* t : {&walked, &reference})
                            for (int32_t i = 0; i < capacity; ++i)
                                insertSuggestion(t->list, ("filler" + std::to_string(i)).c_str(),
                                                 static_cast<int16_t>(90 + i % 3));
                    EXPECT_EQ(segmentPatternWalk(lex, p, caseSensitive, walked.list), 0);
                    referencePatternWalk(lex, p, caseSensitive, reference.list);
                    EXPECT_EQ(walked.str(), reference.str()) << p << (caseSensitive ? " exact" : " folded")
                                                             << " capacity " << capacity << (fullBefore ? " full" : "");
                    ++compared;
                }
    EXPECT_EQ(compared, std::size(patterns) * 12u);
    closeCompressedLexicon(slot.record);
}
