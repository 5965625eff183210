// The checking operations on a working text, driven as the check dialog and the terminal
// checker drive them.
#include <cstring>
#include <string>
#include <vector>

#include "app_fixture.h"

using namespace orthtest;
using namespace orth::app;

namespace {

enum class Op { Resume, Skip, Replace, ChangeAll, IgnoreAll, Delete, Undo, SetCursor };

struct Step {
    Op op;
    const char* arg;  // the replacement, or the cursor for SetCursor
    int32_t result;   // of the operation (undo: not checked)
    const char* text;
    int32_t cursor;
    const char* problem;
    int32_t problems, changes;
};

struct Sequence {
    const char* name;
    const char* text;
    std::vector<Step> steps;
};

int32_t run(ManagedSession& ms, const Step& s) {
    switch (s.op) {
        case Op::Resume:
            return resumeCheck(ms);
        case Op::Skip:
            return skipWord(ms);
        case Op::Replace:
            setReplacementWord(ms, s.arg);
            return replaceWord(ms);
        case Op::ChangeAll: {
            setReplacementWord(ms, s.arg);
            const int16_t recorded = changeAll(ms);
            const int16_t replaced = replaceWord(ms);
            return replaced < 0 ? replaced : recorded;
        }
        case Op::IgnoreAll:
            ignoreAll(ms);
            return skipWord(ms);
        case Op::Delete:
            return deleteCurrentWord(ms);
        case Op::Undo:
            undoChange(ms);
            return 0;
        case Op::SetCursor:
            ms.cursor = std::stoi(s.arg);
            return 0;
    }
    return 0;
}

constexpr int32_t kEnd = ORTH_CHECK_END_OF_TEXT;
constexpr int32_t kMiss = ORTH_CHECK_MISSPELLED;
constexpr int32_t kAuto = ORTH_CHECK_AUTO_CHANGE;
constexpr int32_t kCond = ORTH_CHECK_CONDITIONAL_CHANGE;
constexpr int32_t kDoubled = ORTH_CHECK_DOUBLED_WORD;

}  // namespace

class CheckOperations : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeBytes(dir.file("user.tlx"),
                   "#LID 24941\r\nthe\r\ncat\r\nsat\r\non\r\nmat\r\na\r\nb\r\nit\r\nreceive\r\nrecieve\tAreceive\r\n"
                   "then\r\nthey\r\nten\r\ntea\r\ntee\r\ntech\r\nhe\r\nthere\r\nteeth\r\ntent\r\n");
        useSettings("UserLexFiles=" + dir.file("user.tlx") + "\r\nReportDoubledWords=1\r\n");
        ASSERT_EQ(ensureInitialised(), 0);
    }
    ManagedSession& ms = managedSession();
};

TEST_F(CheckOperations, SequencesOfAnInteractiveCheck) {
    const char* kTeh = "teh cat sat on teh mat";
    const Sequence sequences[] = {
        {"change all, then undo withdraws the entry",
         kTeh,
         {
             {Op::Resume, "", kMiss, kTeh, 0, "teh", 1, 0},
             {Op::ChangeAll, "the", 1, "the cat sat on teh mat", 0, "teh", 1, 1},
             {Op::Resume, "", kAuto, "the cat sat on teh mat", 15, "teh", 1, 1},
             {Op::Replace, "the", 0, "the cat sat on the mat", 15, "teh", 1, 2},
             {Op::Undo, "", 0, "the cat sat on teh mat", 15, "teh", 1, 1},
             {Op::Resume, "", kMiss, "the cat sat on teh mat", 15, "teh", 2, 1},
             {Op::IgnoreAll, "", 1, "the cat sat on teh mat", 18, "teh", 2, 1},
             {Op::Resume, "", kEnd, "the cat sat on teh mat", 19, "mat", 2, 1},
             {Op::Undo, "", 0, kTeh, 0, "mat", 2, 0},
             {Op::Resume, "", kEnd, kTeh, 19, "mat", 2, 0},  // "teh" is ignored now
         }},
        {"ignore, replace and the end",
         "sat xyzzy on",
         {
             {Op::Resume, "", kMiss, "sat xyzzy on", 4, "xyzzy", 1, 0},
             {Op::Skip, "", 1, "sat xyzzy on", 9, "xyzzy", 1, 0},
             {Op::Resume, "", kEnd, "sat xyzzy on", 10, "on", 1, 0},
             {Op::SetCursor, "4", 0, "sat xyzzy on", 4, "on", 1, 0},
             {Op::Resume, "", kMiss, "sat xyzzy on", 4, "xyzzy", 2, 0},
             {Op::Replace, "mat", 0, "sat mat on", 4, "xyzzy", 2, 1},
             {Op::Resume, "", kEnd, "sat mat on", 8, "on", 2, 1},
         }},
        {"a doubled word deleted and put back",
         "the the cat",
         {
             {Op::Resume, "", kDoubled, "the the cat", 4, "the", 1, 0},
             {Op::Delete, "", 3, "the cat", 3, " the", 1, 1},
             {Op::Resume, "", kEnd, "the cat", 4, "cat", 1, 1},
             {Op::Undo, "", 0, "the the cat", 3, "cat", 1, 0},
         }},
        {"delete takes the blanks before the word",
         "a  b",
         {
             {Op::SetCursor, "3", 0, "a  b", 3, "a", 0, 0},
             {Op::Delete, "", 1, "a", 1, "  b", 0, 1},
             {Op::Undo, "", 0, "a  b", 1, "  b", 0, 0},
         }},
    };
    for (const Sequence& sq : sequences) {
        SCOPED_TRACE(sq.name);
        resetTemporaryLexicon(ms);
        ASSERT_EQ(setWorkingText(ms, sq.text), 0);
        for (size_t i = 0; i < sq.steps.size(); ++i) {
            const Step& s = sq.steps[i];
            const int32_t r = run(ms, s);
            if (s.op != Op::Undo) {
                EXPECT_EQ(r, s.result) << "step " << i;
            }
            EXPECT_STREQ(workingText(ms), s.text) << "step " << i;
            EXPECT_EQ(cursor(ms), s.cursor) << "step " << i;
            EXPECT_STREQ(problemWord(ms), s.problem) << "step " << i;
            EXPECT_EQ(problemsFound(ms), s.problems) << "step " << i;
            EXPECT_EQ(changesMade(ms), s.changes) << "step " << i;
            EXPECT_EQ(ms.workingLength, static_cast<int32_t>(std::strlen(s.text))) << "step " << i;
        }
    }
}

TEST_F(CheckOperations, UndoReportsWhatItPutBack) {
    ASSERT_EQ(setWorkingText(ms, "sat xyzzy on"), 0);
    EXPECT_FALSE(undoAvailable(ms));
    ASSERT_EQ(resumeCheck(ms), kMiss);
    setReplacementWord(ms, "mat");
    ASSERT_EQ(replaceWord(ms), 0);
    EXPECT_TRUE(undoAvailable(ms));
    undoChange(ms);
    EXPECT_FALSE(undoAvailable(ms));
    EXPECT_EQ(undonePosition(ms), 4);
    EXPECT_STREQ(undoneInsertedText(ms), "mat");
    EXPECT_STREQ(undoneReplacedText(ms), "xyzzy");
}

TEST_F(CheckOperations, ChangeAllChoosesWhoseCaseTheChangeKeeps) {
    struct Case {
        const char* problem;
        const char* replacement;
        int16_t recorded;
        int16_t action;
    } cases[] = {
        {"teh", "the", 1, ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION},
        {"ibm", "IBM", 1, ORTH_AUTO_CHANGE_ACTION},
        {"Teh", "The", 1, ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION},
        {"same", "same", 0, ORTH_NOT_FOUND_ERR},
    };
    for (const Case& c : cases) {
        resetTemporaryLexicon(ms);
        setProblemWord(ms, c.problem);
        setReplacementWord(ms, c.replacement);
        EXPECT_EQ(changeAll(ms), c.recorded) << c.problem;
        char other[64] = "";
        EXPECT_EQ(ORTH_FindLexWord(ms.sessionId, ms.temporaryLexiconId, c.problem, other, sizeof other), c.action)
            << c.problem;
        if (c.recorded) {
            EXPECT_STREQ(other, c.replacement);
        }
    }
}

// With auto-correct off, a change a user lexicon prescribes is only proposed; one the user
// recorded with Change All is made at once.
TEST_F(CheckOperations, WithAutoCorrectOffOnlyChangeAllChangesAtOnce) {
    setAutoCorrect(ms, 0);
    ASSERT_EQ(setWorkingText(ms, "recieve it, recieve"), 0);
    EXPECT_EQ(resumeCheck(ms), kCond);
    EXPECT_STREQ(replacementWord(ms), "receive");
    ASSERT_EQ(changeAll(ms), 1);
    ASSERT_EQ(replaceWord(ms), 0);
    EXPECT_EQ(resumeCheck(ms), kAuto);
    EXPECT_EQ(cursor(ms), 12);
    setAutoCorrect(ms, 1);
    resetTemporaryLexicon(ms);
    ASSERT_EQ(setWorkingText(ms, "recieve"), 0);
    EXPECT_EQ(resumeCheck(ms), kAuto);
}

TEST_F(CheckOperations, AReplacementThatDoesNotFitChangesNothing) {
    ASSERT_EQ(setWorkingText(ms, "xyzzy"), 0);
    ASSERT_EQ(ms.workingCapacity, 5u + 256u);
    const std::string longWord(63, 'w');
    int16_t r = 0;
    int32_t changes = 0;
    std::string before;
    while (r == 0) {
        ms.cursor = 0;
        setProblemWord(ms, "");
        before = workingText(ms);
        changes = changesMade(ms);
        setReplacementWord(ms, longWord.c_str());
        r = replaceWord(ms);
    }
    EXPECT_EQ(r, ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(std::string(workingText(ms)), before);
    EXPECT_EQ(changesMade(ms), changes);
    EXPECT_EQ(ms.undoStack.count, changes);
    EXPECT_LE(before.size() + 1, ms.workingCapacity);
    // A large text has a quarter of its length to grow.
    ASSERT_EQ(setWorkingText(ms, std::string(4000, 'a').c_str()), 0);
    EXPECT_EQ(ms.workingCapacity, 5000u);
}

// Undo can put back only what its record holds (127 characters): a deletion never takes more
// blanks than that, so undo restores the text exactly.
TEST_F(CheckOperations, UndoRestoresADeletionAfterManyBlanks) {
    const std::string text = "the" + std::string(300, ' ') + "the";
    ASSERT_EQ(setWorkingText(ms, text.c_str()), 0);
    ms.cursor = 303;
    const int32_t start = deleteCurrentWord(ms);
    EXPECT_EQ(start, 303 - 124);
    EXPECT_EQ(std::strlen(workingText(ms)), text.size() - 127);
    undoChange(ms);
    EXPECT_EQ(std::string(workingText(ms)), text);
}

TEST_F(CheckOperations, WithoutAWorkingText) {
    ASSERT_EQ(setWorkingText(ms, "cat"), 0);
    shutDownManagedSession(ms);
    ASSERT_EQ(ensureInitialised(), 0);
    saveAndShutDown();
    ASSERT_EQ(ensureInitialised(), 0);
    EXPECT_EQ(resumeCheck(ms), kEnd);
    EXPECT_EQ(skipWord(ms), 0);
    EXPECT_EQ(replaceWord(ms), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(deleteCurrentWord(ms), -1);
    EXPECT_STREQ(workingText(ms), "");
    EXPECT_EQ(cursor(ms), 0);
    EXPECT_EQ(countWords(ms), 0);
    undoChange(ms);                             // nothing to undo
    ASSERT_EQ(setWorkingText(ms, "  ,, "), 0);  // no word: the first resume ends
    EXPECT_LT(ms.cursor, 0);
    EXPECT_EQ(resumeCheck(ms), kEnd);
    ASSERT_EQ(setWorkingText(ms, "the cat sat"), 0);
    EXPECT_EQ(countWords(ms), 3);
    orth::test::failAllocationAt(1);
    EXPECT_EQ(setWorkingText(ms, "cat"), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(0);
    EXPECT_TRUE(logHas("out of memory"));
    EXPECT_EQ(resumeCheck(ms), kEnd);
}

TEST_F(CheckOperations, SuggestionsDeepenForTheSameWord) {
    setCurrentDepth(ms, ms.minimumDepth);
    const int16_t depths[] = {50, 60, 70};
    for (int16_t depth : depths) {
        EXPECT_EQ(currentDepth(ms), depth);
        suggestFor(ms, "teh");
    }
    EXPECT_EQ(currentDepth(ms), 80);
    suggestFor(ms, "cta");  // another word starts again at the minimum
    EXPECT_EQ(currentDepth(ms), 60);
    setCurrentDepth(ms, 95);
    suggestFor(ms, "cta");
    EXPECT_EQ(currentDepth(ms), 100);
    setCurrentDepth(ms, 0);
    EXPECT_EQ(currentDepth(ms), 1);
}

TEST_F(CheckOperations, OnlySuggestionsNearTheBestAreKept) {
    const int16_t returned[] = {95, 80, 74, 40};
    struct Case {
        int16_t range;
        std::vector<int16_t> kept;
    } cases[] = {{20, {95, 80}}, {10, {95}}, {100, {95, 80, 74}}};
    for (const Case& c : cases) {
        setScoreRange(ms, c.range);
        std::vector<int16_t> kept;
        for (int16_t score : returned) {
            if (!keptSuggestion(ms, returned[0], score)) break;
            kept.push_back(score);
        }
        EXPECT_EQ(kept, c.kept) << "range " << c.range;
    }
}

// The list keeps the suggestions of at least the minimum score that lie within the score range
// of the best, in the engine's order.
TEST_F(CheckOperations, SuggestionsCloseToTheBestReachTheUser) {
    for (int16_t range : {20, 10, 0}) {
        setScoreRange(ms, range);
        setCurrentDepth(ms, 100);
        ms.lastSuggestedWord[0] = '\0';
        ms.minimumDepth = 100;
        char words[16 * 64 + 1];
        int16_t scores[16];
        ASSERT_EQ(ORTH_Suggest(ms.sessionId, "teh", 100, words, sizeof words, scores, 16), 0);
        std::vector<std::pair<std::string, int16_t>> expected;
        int i = 0;
        for (const char* p = words; *p && i < 16; p += std::strlen(p) + 1, ++i) {
            if (scores[i] < 50 || scores[0] - scores[i] > range) break;
            expected.emplace_back(p, scores[i]);
        }
        suggestFor(ms, "teh");
        std::vector<std::pair<std::string, int16_t>> got;
        for (int32_t k = 0; k < suggestionCount(ms); ++k)
            got.emplace_back(suggestionAt(ms, k)->word, suggestionAt(ms, k)->score);
        EXPECT_EQ(got, expected) << "range " << range;
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(suggestionAt(ms, -1), nullptr);
        EXPECT_EQ(suggestionAt(ms, suggestionCount(ms)), nullptr);
    }
    setScoreRange(ms, -5);
    EXPECT_EQ(ms.scoreRange, 0);
    setScoreRange(ms, 500);
    EXPECT_EQ(ms.scoreRange, 100);
}

// Resuming from near the cursor reports what a check of the whole text reports, doubled words
// and all.
TEST_F(CheckOperations, ResumingReportsWhatTheWholeTextReports) {
    std::string text;
    const char* pieces[] = {"the ",   "the ",  "cat\t",  "teh ", "teh, ", "a. ", "a ",  "  b ",
                            "x-ray ", "it's ", "on\r\n", "on ",  "mat ",  "zq ", "42 ", "'quoted' "};
    for (int i = 0; i < 400; ++i) text += pieces[(i * 7 + i / 5) % std::size(pieces)];
    ASSERT_EQ(setWorkingText(ms, text.c_str()), 0);
    std::vector<std::string> ours, whole;
    for (int16_t r; (r = resumeCheck(ms)) != kEnd;) {
        ours.push_back(std::to_string(cursor(ms)) + " " + problemWord(ms) + " " + std::to_string(r));
        ASSERT_EQ(skipWord(ms), 1);
    }
    int32_t at = 0;
    char word[128], replacement[64];
    for (int16_t r; (r = ORTH_CheckString(ms.sessionId, text.c_str(), &at, word, sizeof word, replacement,
                                          sizeof replacement)) != kEnd;) {
        whole.push_back(std::to_string(at) + " " + word + " " + std::to_string(r));
        // Ignore moves on by the word at the cursor, the whole of a word reported in parts.
        ASSERT_GE(ORTH_GetStringWord(ms.sessionId, text.c_str() + at, 0, word, 64), 0);
        at += static_cast<int32_t>(std::strlen(word));
    }
    EXPECT_GT(whole.size(), 100u);
    EXPECT_EQ(ours, whole);
}
