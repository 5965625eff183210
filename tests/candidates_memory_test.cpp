// What a memory lexicon offers as suggestion candidates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/memory_lexicon.h"
#include "orth.h"
#include "suggest/candidates.h"
#include "test_suggestion_list.h"

using namespace orth;
using namespace orthtest;

namespace {

struct Memory {
    Memory(std::initializer_list<std::pair<const char*, char>> words, const char* changeFrom = nullptr,
           const char* changeTo = nullptr, char changeAction = 'a') {
        EXPECT_EQ(lexicon.create(16, 0x616D), 0);
        for (auto& [word, action] : words) EXPECT_EQ(lexicon.addWord(word, action, nullptr), 0);
        if (changeFrom) {
            EXPECT_EQ(lexicon.addWord(changeFrom, changeAction, changeTo), 0);
        }
    }
    ~Memory() { lexicon.destroy(); }
    MemoryLexicon lexicon;
};

TEST(MemoryPatternWalk, OffersIgnoredWordsOfThePatternsLength) {
    Memory m({{"bat", 'i'}, {"ca", 'i'}, {"cat", 'i'}, {"cats", 'i'}, {"cot", 'i'}, {"cut", 'a'}, {"Cat", 'i'}});
    TestList t;
    EXPECT_EQ(memoryPatternWalk(m.lexicon, "c?t", true, t.list), 0);
    // the change entry "cut" contributes nothing; Cat differs in case
    EXPECT_EQ(t.str(), "cat:100 cot:100");
    TestList folded;
    memoryPatternWalk(m.lexicon, "C?T", false, folded.list);
    EXPECT_EQ(folded.str(), "Cat:100 cat:100 cot:100");
    TestList exact;
    memoryPatternWalk(m.lexicon, "C?T", true, exact.list);
    EXPECT_EQ(exact.str(), "");
}

TEST(MemoryPatternWalk, ExclusionsRemoveCandidatesUpToWhereTheSortedWalkStops) {
    Memory m({{"cat", 'i'}, {"dog", 'e'}, {"zebra", 'e'}, {"ape", 'e'}});
    // Case-sensitively the walk for c?t ends at "dog": the part before '?' ("c") sorts before
    // it. Exclusions met before that point still remove candidates found elsewhere.
    TestList t;
    insertSuggestion(t.list, "zebra", 90);
    insertSuggestion(t.list, "ape", 80);
    insertSuggestion(t.list, "dog", 70);
    memoryPatternWalk(m.lexicon, "c?t", true, t.list);
    EXPECT_EQ(t.str(), "cat:100 zebra:90 dog:70");
    // Without case the walk reads every entry, so zebra goes too.
    TestList folded;
    insertSuggestion(folded.list, "zebra", 90);
    insertSuggestion(folded.list, "dog", 70);
    memoryPatternWalk(m.lexicon, "c?t", false, folded.list);
    EXPECT_EQ(folded.str(), "cat:100");
}

TEST(MemoryScoredWalk, ScoresIgnoredWordsAndDropsExcludedOnes) {
    Memory m({{"cat", 'i'}, {"cats", 'i'}, {"mmm", 'i'}, {"cot", 'e'}, {"cut", 'x'}});
    TestList t;
    insertSuggestion(t.list, "cot", 95);
    EXPECT_EQ(memoryScoredWalk(m.lexicon, "cat", 50, typographicalScore, t.list), 0);
    // mmm scores 0 against cat and is not offered; cot is excluded; an unknown action byte
    // (from a user's file) offers nothing
    EXPECT_EQ(t.str(), "cat:100 cats:87");
}

TEST(MemoryScoredWalk, ChangeEntryForExactlyTheWordOffersItsOtherWordAt99) {
    for (char action : {'a', 'A', 'c', 'C'}) {
        Memory m({{"the", 'i'}}, "teh", "the", action);
        TestList t;
        insertSuggestion(t.list, "tea", 80);
        insertSuggestion(t.list, "the", 73);
        memoryScoredWalk(m.lexicon, "teh", 50, typographicalScore, t.list);
        // the earlier copy of "the" gives way to the prescribed replacement; the scan's own
        // "the" (73) is then a duplicate
        EXPECT_EQ(t.str(), "the:99 tea:80") << action;
    }
    // the comparison is exact: another capitalisation of the misspelling triggers nothing
    Memory m({}, "teh", "the");
    TestList t;
    memoryScoredWalk(m.lexicon, "Teh", 50, typographicalScore, t.list);
    EXPECT_EQ(t.str(), "");
}

}  // namespace
