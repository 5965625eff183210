// The ranked list of a suggestion call.
#include "suggest/suggestion_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orth;

namespace {

// A list of the given capacity with its own storage (at least one entry, as the call allocates).
struct TestList {
    explicit TestList(int32_t capacity)
        : storage(static_cast<size_t>(capacity > 1 ? capacity : 1)), list{storage.data(), 0, capacity} {}
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.count; ++i) out.push_back(list.entries[i].word);
        return out;
    }
    std::vector<int> scores() const {
        std::vector<int> out;
        for (int32_t i = 0; i < list.count; ++i) out.push_back(list.entries[i].score);
        return out;
    }
    std::vector<Suggestion> storage;
    SuggestionList list;
};

using Words = std::vector<std::string>;
using Scores = std::vector<int>;

TEST(SuggestionList, RanksByScoreAndKeepsArrivalOrderAmongEquals) {
    TestList t(5);
    insertSuggestion(t.list, "b", 80);
    insertSuggestion(t.list, "a", 90);
    insertSuggestion(t.list, "c", 80);
    insertSuggestion(t.list, "d", 85);
    EXPECT_EQ(t.words(), (Words{"a", "d", "b", "c"}));
    EXPECT_EQ(t.scores(), (Scores{90, 85, 80, 80}));
}

TEST(SuggestionList, FullListRefusesAnEqualScoreAndTakesABetterOne) {
    TestList t(3);
    insertSuggestion(t.list, "a", 90);
    insertSuggestion(t.list, "b", 80);
    insertSuggestion(t.list, "c", 70);
    insertSuggestion(t.list, "d", 70);  // equal to the last: refused
    EXPECT_EQ(t.words(), (Words{"a", "b", "c"}));
    insertSuggestion(t.list, "e", 71);  // better: c drops out
    EXPECT_EQ(t.words(), (Words{"a", "b", "e"}));
    insertSuggestion(t.list, "f", 95);  // best: goes first, e drops out
    EXPECT_EQ(t.words(), (Words{"f", "a", "b"}));
    EXPECT_EQ(t.list.count, 3);
}

TEST(SuggestionList, ADuplicateKeepsItsFirstScoreAndPlace) {
    TestList t(4);
    insertSuggestion(t.list, "the", 60);
    insertSuggestion(t.list, "tea", 70);
    insertSuggestion(t.list, "the", 99);  // a better score does not move the first arrival
    insertSuggestion(t.list, "The", 50);  // spelling is compared byte for byte
    EXPECT_EQ(t.words(), (Words{"tea", "the", "The"}));
    EXPECT_EQ(t.scores(), (Scores{70, 60, 50}));
}

TEST(SuggestionList, CapacityOfZeroOrLessStoresNothing) {
    for (int32_t capacity : {0, -1, -32768}) {
        TestList t(capacity);
        insertSuggestion(t.list, "a", 100);
        EXPECT_EQ(t.list.count, 0) << capacity;
    }
}

TEST(SuggestionList, LongWordsAreStoredAndComparedAs63Characters) {
    TestList t(3);
    std::string longWord(70, 'x');
    insertSuggestion(t.list, longWord.c_str(), 50);
    ASSERT_EQ(t.list.count, 1);
    EXPECT_EQ(std::string(t.list.entries[0].word), std::string(63, 'x'));
    // the same 63 characters arrive again, cut or not: a duplicate
    insertSuggestion(t.list, std::string(63, 'x').c_str(), 60);
    insertSuggestion(t.list, std::string(64, 'x').c_str(), 60);
    EXPECT_EQ(t.list.count, 1);
    // 62 of them are another word
    insertSuggestion(t.list, std::string(62, 'x').c_str(), 60);
    EXPECT_EQ(t.list.count, 2);
}

TEST(SuggestionList, RemoveTakesTheFirstExactMatchOnly) {
    TestList t(4);
    insertSuggestion(t.list, "a", 90);
    insertSuggestion(t.list, "b", 80);
    insertSuggestion(t.list, "c", 70);
    removeSuggestion(t.list, "B");  // no exact match: nothing happens
    EXPECT_EQ(t.words(), (Words{"a", "b", "c"}));
    removeSuggestion(t.list, "b");
    EXPECT_EQ(t.words(), (Words{"a", "c"}));
    EXPECT_EQ(t.scores(), (Scores{90, 70}));
    removeSuggestion(t.list, "c");
    removeSuggestion(t.list, "a");
    EXPECT_EQ(t.list.count, 0);
    removeSuggestion(t.list, "a");
    EXPECT_EQ(t.list.count, 0);
}

}  // namespace
