/*
 * Tests the calls that count, fetch, replace and delete words, or insert and delete raw text, in a
 * NUL-terminated string at a zero-based byte cursor. A result is a count, a position or a new
 * length on success and an ORTH_ error code on failure, so 0 can be a valid position. The editing
 * calls change the caller's array in place, and several tests carry one array through successive
 * calls, so each expectation depends on the edits before it. Output goes to GuardedBuffer objects,
 * whose guards show whether a call wrote outside the size it was given.
 */
#include <string>

#include "support.h"

using namespace orthtest;

TEST(StringCalls, CountWords) {
    Session s;
    struct Case {
        const char* text;
        int32_t count;
    } cases[] = {
        {"one, two; three", 3}, {"", 0}, {"e.g.", 1}, {"  ...  ", 0}, {"well-known it's 3.14", 3},
    };
    // Punctuation inside a word does not split it, so "well-known", "it's" and "3.14" count as one
    // each, while a run of dots alone counts as none.
    for (const Case& k : cases) EXPECT_EQ(ORTH_CountStringWords(s, k.text), k.count) << k.text;
    EXPECT_EQ(ORTH_CountStringWords(s, std::string(70, 'a').c_str()), 2);  // 63 + 7
    // The option stays set for the session, so the plain cases run first. With it on, the tags and
    // the entity are skipped and only "one" and "two" count.
    ORTH_SetOption(s, ORTH_IGNORE_HTML_MARKUPS_OPT, 1);
    EXPECT_EQ(ORTH_CountStringWords(s, "<p>one &nbsp; two</p>"), 2);
    EXPECT_EQ(ORTH_CountStringWords(s, nullptr), 0);
}

TEST(StringCalls, GetWordAtOrAfterTheCursor) {
    Session s;
    GuardedBuffer word(64);
    // Cursor 5 is on the comma; the search passes it and the blank and returns 7, where "world"
    // starts.
    EXPECT_EQ(ORTH_GetStringWord(s, "Hello, world", 5, word.data(), 64), 7);
    EXPECT_EQ(word.str(), "world");
    EXPECT_EQ(ORTH_GetStringWord(s, "Hello, world", 12, word.data(), 64), ORTH_NOT_FOUND_ERR);
    // cursors outside the text find nothing and read nothing past it
    EXPECT_EQ(ORTH_GetStringWord(s, "Hello", 6, word.data(), 64), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_GetStringWord(s, "Hello", -1, word.data(), 64), ORTH_NOT_FOUND_ERR);
    GuardedBuffer small(3);
    // Three bytes hold "He" and the NUL. A cut word is still a success, and the result is the
    // word's position.
    EXPECT_EQ(ORTH_GetStringWord(s, "Hello", 0, small.data(), 3), 0);
    EXPECT_EQ(small.str(), "He");
    EXPECT_EQ(ORTH_GetStringWord(s, "Hello", 0, small.data(), -4), 0);
    EXPECT_EQ(small.str(), "He");  // untouched
    EXPECT_TRUE(word.guardsIntact() && small.guardsIntact());
}

TEST(StringCalls, ReplaceWordKeepsWithinTheBuffer) {
    Session s;
    char text[32] = "a tset here";
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 32, 2, "test"), 11);
    EXPECT_STREQ(text, "a test here");
    // The text would stay 11 characters long, but the size must also cover the NUL, so 12 is the
    // least that works. A refused call leaves the text as it was.
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 11, 2, "test"), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_STREQ(text, "a test here");
    // The result is the new length: 11 - 4 + 11 = 18.
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 32, 2, "examination"), 18);
    EXPECT_STREQ(text, "a examination here");
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 32, 2, "X"), 8);
    EXPECT_STREQ(text, "a X here");
    // The text is now 8 characters long, so cursor 8 is on the NUL and 9 is past it; neither has a
    // word to replace.
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 32, 8, "y"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 32, 9, "y"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, 32, -2, "y"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_ReplaceStringWord(s, text, -1, 2, "y"), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_STREQ(text, "a X here");
}

TEST(StringCalls, DeleteWordTakesTheBlanksBeforeIt) {
    Session s;
    char text[] = "the the end";
    GuardedBuffer deleted(16);
    // The blank at 3 goes with the word at 4 to 6, and the result is 3, where the removed stretch
    // began.
    EXPECT_EQ(ORTH_DelStringWord(s, text, 4, deleted.data(), 16), 3);
    EXPECT_STREQ(text, "the end");
    EXPECT_EQ(deleted.str(), " the");
    // a small buffer gets the start of what went; none at all is fine
    char text2[] = "one   two";
    GuardedBuffer small(3);
    EXPECT_EQ(ORTH_DelStringWord(s, text2, 6, small.data(), 3), 3);
    EXPECT_STREQ(text2, "one");
    EXPECT_EQ(small.str(), "  ");
    char text3[] = "first";
    EXPECT_EQ(ORTH_DelStringWord(s, text3, 0, nullptr, 0), 0);
    EXPECT_STREQ(text3, "");
    // no word after the cursor: nothing goes
    char text4[] = "word  ";
    // The buffer still held " the" from the first call; a failed delete empties it.
    EXPECT_EQ(ORTH_DelStringWord(s, text4, 6, deleted.data(), 16), ORTH_NOT_FOUND_ERR);
    EXPECT_STREQ(text4, "word  ");
    EXPECT_EQ(deleted.str(), "");
    EXPECT_EQ(ORTH_DelStringWord(s, text4, 7, deleted.data(), 16), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_DelStringWord(s, text4, -1, deleted.data(), 16), ORTH_NOT_FOUND_ERR);
    EXPECT_TRUE(deleted.guardsIntact() && small.guardsIntact());
}

// What goes runs from the blanks before the cursor to the end of the word at or after it,
// wherever between them the cursor stands: the word always goes whole.
TEST(StringCalls, DeleteWordFromAnywhereBeforeIt) {
    Session s;
    struct Case {
        const char* text;
        int32_t cursor;
        int32_t start;
        const char* after;
        const char* deleted;
    } cases[] = {
        {"big the house sat", 4, 3, "big house sat", " the"},  // at the word's start
        {"big the house sat", 3, 3, "big house sat", " the"},  // on the blank before it
        {"big   the house", 4, 3, "big house", "   the"},      // in the middle of blanks
        {"big   the house", 3, 3, "big house", "   the"},
        {"  lead on", 1, 0, " on", "  lead"},
        {"big, the end", 3, 3, "big end", ", the"},  // what stands between goes too
        {"big the", 5, 5, "big t", "he"},            // from inside a word, its rest
    };
    for (const Case& k : cases) {
        // The call needs a writable copy. It shortens the text by moving the NUL, which leaves the
        // std::string's own size unchanged, so the check below compares C strings.
        std::string text = k.text;
        GuardedBuffer deleted(16);
        EXPECT_EQ(ORTH_DelStringWord(s, text.data(), k.cursor, deleted.data(), 16), k.start) << k.text << k.cursor;
        EXPECT_STREQ(text.c_str(), k.after) << k.text << k.cursor;
        EXPECT_EQ(deleted.str(), k.deleted) << k.text << k.cursor;
        EXPECT_TRUE(deleted.guardsIntact());
    }
}

TEST(StringCalls, InsertAndDeleteTextWithoutASession) {
    char text[4] = "ac";
    // "abc" needs 4 bytes with its NUL, so size 3 is refused and size 4 is just enough.
    EXPECT_EQ(ORTH_InsertStringText(-1, text, 3, 1, "b"), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_STREQ(text, "ac");
    EXPECT_EQ(ORTH_InsertStringText(-1, text, 4, 1, "b"), 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(ORTH_InsertStringText(-1, text, 4, 4, "d"), ORTH_BUFFER_TOO_SMALL_ERR);  // past the text
    // A count beyond the end is cut to what is there: 2 characters follow cursor 1, and the result
    // is the number removed.
    EXPECT_EQ(ORTH_DelStringText(-1, text, 1, 10), 2);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(ORTH_DelStringText(-1, text, 0, -5), 0);
    // A cursor outside the text gives the buffer error here, not ORTH_NOT_FOUND_ERR as in the word
    // calls.
    EXPECT_EQ(ORTH_DelStringText(-1, text, 2, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_DelStringText(-1, text, -1, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    char end[8] = "ab";
    EXPECT_EQ(ORTH_InsertStringText(7, end, 8, 2, "cd"), 4);  // at the end, any session id
    EXPECT_STREQ(end, "abcd");
    EXPECT_STREQ(text, "a");
}

TEST(StringCalls, BadSessionIsLoggedUnderTheCallsName) {
    LogCapture log;
    char text[8] = "a b";
    EXPECT_EQ(ORTH_CountStringWords(-1, text), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_GetStringWord(99, text, 0, nullptr, 0), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_ReplaceStringWord(-1, text, 8, 0, "c"), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_DelStringWord(-1, text, 0, nullptr, 0), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_STREQ(text, "a b");
    // The whole list is compared, so each call must log exactly one message, in call order.
    // ORTH_CountStringWords logs under the name ORTH_CountWords.
    std::vector<std::string> expected = {
        "ORTH_CountWords: bad session id -1",
        "ORTH_GetStringWord: bad session id 99",
        "ORTH_ReplaceStringWord: bad session id -1",
        "ORTH_DelStringWord: bad session id -1",
    };
    EXPECT_EQ(log.messages(), expected);
}
