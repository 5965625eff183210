// What a compressed lexicon offers as suggestion candidates.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "orth.h"
#include "suggest/candidates.h"
#include "test_suggestion_list.h"
#include "support.h"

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
