/*
 * Exercises text blocks through the `ORTH_` calls: opening over a host's text, walking words,
 * editing at the cursor, reading back and closing. A test creates a `Session`, opens a block and
 * passes the returned id to the later calls, so the calls build on one another through the block's
 * text, length and cursor. Results are checked on two sides: the return value, which is an error
 * code, a status or a position depending on the call, and the state read back through `info` and
 * `blockText`. Where a call fills a host's buffer, a `GuardedBuffer` shows whether it wrote
 * outside the given size.
 */
#include <string>

#include "engine/alloc.h"
#include "support.h"

using namespace orthtest;

namespace {

struct Info {
    int32_t length, size, cursor, words;
};

// The fields start at -100, a value no test expects, so an output the call leaves unwritten shows
// up as a mismatch instead of passing for a real 0 or for the -3 a cursor can hold.
Info info(int16_t s, int16_t b) {
    Info i{-100, -100, -100, -100};
    EXPECT_EQ(ORTH_GetBlockInfo(s, b, &i.length, &i.size, &i.cursor, &i.words), 0);
    return i;
}

// The 256 bytes are far more than the block texts used here need; a longer text would come back
// cut, and the comparison would then say nothing about its end.
std::string blockText(int16_t s, int16_t b) {
    char buffer[256];
    EXPECT_EQ(ORTH_GetBlock(s, b, buffer, sizeof buffer), 0);
    return buffer;
}

}  // namespace

TEST(Blocks, OpenRefusesABlockTooSmallForTheText) {
    Session s;
    LogCapture log;
    char text[] = "0123456789";
    // The size has to exceed the length, because the closing NUL needs a byte too: 10 characters
    // in 10 bytes are refused, and so are 0 in 0.
    EXPECT_EQ(ORTH_OpenBlock(s, text, 10, 10, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_OpenBlock(s, text, 0, 0, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    // A negative length and a null text give the same error code but log nothing, which is why
    // `expected` holds two messages for four refusals.
    EXPECT_EQ(ORTH_OpenBlock(s, text, -1, 10, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_OpenBlock(s, nullptr, 0, 10, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    std::vector<std::string> expected = {"ORTH_OpenBlock: buffer too small (10 >= 10)",
                                         "ORTH_OpenBlock: buffer too small (0 >= 0)"};
    EXPECT_EQ(log.messages(), expected);
    // 11 is the smallest size that takes 10 characters. The block is then full, and the refused
    // insertion must leave its text as it was.
    int16_t b = ORTH_OpenBlock(s, text, 10, 11, 1);
    ASSERT_EQ(b, 0);
    EXPECT_EQ(ORTH_InsertBlockText(s, b, "x"), ORTH_BUFFER_TOO_SMALL_ERR);  // no room to grow
    EXPECT_EQ(blockText(s, b), "0123456789");
}

TEST(Blocks, OpenPutsTheCursorOnTheFirstWordAndCountsWords) {
    Session s;
    // The cursor skips leading blanks and punctuation. In " ,; " there is no word to stop at, so
    // it ends at 4, the text's length, with a count of 0.
    struct Case {
        const char* text;
        int32_t cursor, words;
    } cases[] = {{"Hello world", 0, 2}, {"  Hello world", 2, 2}, {"", 0, 0}, {" ,; ", 4, 0}};
    for (const Case& k : cases) {
        std::string t = k.text;
        int16_t b = ORTH_OpenBlock(s, t.data(), static_cast<int32_t>(t.size()), 64, 1);
        ASSERT_GE(b, 0);
        Info i = info(s, b);
        EXPECT_EQ(i.cursor, k.cursor) << k.text;
        EXPECT_EQ(i.words, k.words) << k.text;
        EXPECT_EQ(i.length, static_cast<int32_t>(t.size()));
        EXPECT_EQ(i.size, 64);
        // Each output of the call is optional; passing null for all four still succeeds.
        EXPECT_EQ(ORTH_GetBlockInfo(s, b, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(ORTH_CloseBlock(s, b), 0);
    }
}

TEST(Blocks, OpenTakesOnlyTextLengthCharactersAndReusesFreeSlots) {
    Session s;
    char text[] = "abcdef";
    int16_t b0 = ORTH_OpenBlock(s, text, 3, 16, 1);
    int16_t b1 = ORTH_OpenBlock(s, text, 6, 16, 1);
    EXPECT_EQ(b0, 0);
    EXPECT_EQ(b1, 1);
    EXPECT_EQ(blockText(s, b0), "abc");
    EXPECT_STREQ(text, "abcdef");  // a copied block leaves the host's text alone
    EXPECT_EQ(ORTH_CloseBlock(s, b0), 0);
    EXPECT_EQ(ORTH_CloseBlock(s, b0), ORTH_BAD_BLOCK_ID_ERR);
    // The lowest free id is given out again: 0 was closed while block 1 is still open.
    EXPECT_EQ(ORTH_OpenBlock(s, text, 2, 16, 1), 0);
}

TEST(Blocks, WalkWordByWord) {
    Session s;
    char text[] = "one two";
    int16_t b = ORTH_OpenBlock(s, text, 7, 16, 1);
    GuardedBuffer word(64);
    EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), 64), 0);
    EXPECT_EQ(word.str(), "one");
    EXPECT_EQ(ORTH_NextBlockWord(s, b), 0);
    EXPECT_EQ(info(s, b).cursor, 4);
    // The return value is the word's start in the text, not a status: 0 for "one", 4 for "two".
    EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), 64), 4);
    EXPECT_EQ(word.str(), "two");
    // Stepping past the last word reports an error yet still moves the cursor, to 7, the end of
    // the text.
    EXPECT_EQ(ORTH_NextBlockWord(s, b), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(info(s, b).cursor, 7);
    EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), 64), ORTH_NOT_FOUND_ERR);
    // the cursor goes anywhere in the text, and no further
    EXPECT_EQ(ORTH_SetBlockCursor(s, b, 7), 0);
    EXPECT_EQ(ORTH_SetBlockCursor(s, b, 8), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_SetBlockCursor(s, b, -1), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_SetBlockCursor(s, b, 2), 0);  // need not be a word start
    EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), 64), 2);
    EXPECT_EQ(word.str(), "e");
    // From the blank at 3 the read looks ahead to "two" at 4, but reading does not move the
    // cursor.
    ORTH_SetBlockCursor(s, b, 3);
    EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), 64), 4);
    EXPECT_EQ(info(s, b).cursor, 3);
    EXPECT_TRUE(word.guardsIntact());
}

TEST(Blocks, EditAtTheCursor) {
    Session s;
    char text[] = "the the end";
    int16_t b = ORTH_OpenBlock(s, text, 11, 20, 1);
    ORTH_SetBlockCursor(s, b, 4);
    GuardedBuffer deleted(8);
    // The result is where the removed stretch began: 3, not 4, since the blank before the word
    // goes with it.
    EXPECT_EQ(ORTH_DelBlockWord(s, b, deleted.data(), 8), 3);
    EXPECT_EQ(deleted.str(), " the");
    EXPECT_EQ(blockText(s, b), "the end");
    EXPECT_EQ(info(s, b).cursor, 4);  // on "end"

    EXPECT_EQ(ORTH_ReplaceBlockWord(s, b, "finish"), 0);
    EXPECT_EQ(blockText(s, b), "the finish");
    EXPECT_EQ(info(s, b).cursor, 4);
    // 10 - 6 + 15 = 19 still fits below 20; one more character would reach the size
    EXPECT_EQ(ORTH_ReplaceBlockWord(s, b, "abcdefghijklmnop"), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(blockText(s, b), "the finish");
    EXPECT_EQ(ORTH_ReplaceBlockWord(s, b, "abcdefghijklmno"), 0);
    EXPECT_EQ(info(s, b).length, 19);

    ORTH_SetBlockCursor(s, b, 0);
    // The text is 19 long in a size of 20, so not even one character fits until some are deleted.
    EXPECT_EQ(ORTH_InsertBlockText(s, b, "x"), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_DelBlockText(s, b, 4), 0);
    EXPECT_EQ(blockText(s, b), "abcdefghijklmno");
    EXPECT_EQ(ORTH_InsertBlockText(s, b, "so "), 0);
    EXPECT_EQ(blockText(s, b), "so abcdefghijklmno");
    EXPECT_EQ(info(s, b).cursor, 0);  // on the inserted text
    // A count beyond the end is cut to what is there, here the 18 remaining characters.
    EXPECT_EQ(ORTH_DelBlockText(s, b, 100), 0);
    EXPECT_EQ(blockText(s, b), "");
    EXPECT_EQ(ORTH_DelBlockWord(s, b, deleted.data(), 8), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_ReplaceBlockWord(s, b, "x"), ORTH_NOT_FOUND_ERR);
    EXPECT_TRUE(deleted.guardsIntact());
}

// The word at or after the block's cursor goes whole with the blanks before the cursor, and the
// cursor is left on the next word.
TEST(Blocks, DeleteWordFromAnywhereBeforeIt) {
    Session s;
    // `start` is the expected return value, where the removed stretch begins. In the third row the
    // cursor stands among three blanks, and the blanks on both sides of it go, from 3 on. In the
    // last row no word follows, so the cursor ends at 3, the new length.
    struct Case {
        const char* text;
        int32_t cursor;
        int32_t start;
        const char* after;
        const char* deleted;
        int32_t cursorAfter;
    } cases[] = {
        {"big the house", 4, 3, "big house", " the", 4},
        {"big the house", 3, 3, "big house", " the", 4},
        {"big   the house", 4, 3, "big house", "   the", 4},
        {"big   the", 5, 3, "big", "   the", 3},
    };
    for (const Case& k : cases) {
        std::string text = k.text;
        const auto length = static_cast<int32_t>(text.size());
        int16_t b = ORTH_OpenBlock(s, text.data(), length, length + 1, 1);
        ASSERT_GE(b, 0);
        ASSERT_EQ(ORTH_SetBlockCursor(s, b, k.cursor), 0);
        GuardedBuffer deleted(16);
        EXPECT_EQ(ORTH_DelBlockWord(s, b, deleted.data(), 16), k.start) << k.text << k.cursor;
        EXPECT_EQ(blockText(s, b), k.after) << k.text << k.cursor;
        EXPECT_EQ(deleted.str(), k.deleted) << k.text << k.cursor;
        EXPECT_EQ(info(s, b).cursor, k.cursorAfter) << k.text << k.cursor;
        EXPECT_TRUE(deleted.guardsIntact());
        EXPECT_EQ(ORTH_CloseBlock(s, b), 0);
    }
}

TEST(Blocks, AnUncopiedBlockEditsTheHostsBuffer) {
    Session s;
    char text[32] = "a tset";
    // With the last argument 0 the block works in `text` itself, so the size passed must be the
    // array's real size, and closing leaves the edits in place.
    int16_t b = ORTH_OpenBlock(s, text, 6, 32, 0);
    ORTH_SetBlockCursor(s, b, 2);
    EXPECT_EQ(ORTH_ReplaceBlockWord(s, b, "test"), 0);
    EXPECT_STREQ(text, "a test");
    EXPECT_EQ(ORTH_CloseBlock(s, b), 0);
    EXPECT_STREQ(text, "a test");
    // the NUL is written at textLength in the host's own buffer
    char longer[16] = "abcdef";
    b = ORTH_OpenBlock(s, longer, 3, 16, 0);
    EXPECT_STREQ(longer, "abc");
}

TEST(Blocks, GetBlockCutsToTheBuffer) {
    Session s;
    char text[] = "Hello world";
    int16_t b = ORTH_OpenBlock(s, text, 11, 12, 1);
    // Six bytes hold five characters and the NUL. With a size of 0 or less nothing may be written,
    // and the call still returns 0.
    GuardedBuffer out(6), none(0);
    EXPECT_EQ(ORTH_GetBlock(s, b, out.data(), 6), 0);
    EXPECT_EQ(out.str(), "Hello");
    EXPECT_EQ(ORTH_GetBlock(s, b, none.data(), 0), 0);
    EXPECT_EQ(ORTH_GetBlock(s, b, none.data(), -3), 0);
    EXPECT_TRUE(out.guardsIntact() && none.guardsIntact());
}

// Sizes and counts that a host gets wrong, and edits where the last check found no word (the
// cursor holds -3 then): each has a defined answer and writes nothing outside the buffers.
TEST(Blocks, CallerErrorsHaveAnAnswerAndStayInTheBuffers) {
    Session s;
    char text[] = "one two";
    EXPECT_EQ(ORTH_OpenBlock(s, text, 3, -5, 1), ORTH_BUFFER_TOO_SMALL_ERR);
    int16_t b = ORTH_OpenBlock(s, text, 7, 16, 1);
    ASSERT_GE(b, 0);
    for (int16_t size : {1, 0, -1}) {
        GuardedBuffer word(size > 0 ? size : 0), deleted(size > 0 ? size : 0);
        EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), size), 0) << size;
        // Only size 1 has room for the NUL; with 0 or -1 there is no string to look at, just the
        // guards.
        if (size == 1) {
            EXPECT_EQ(word.str(), "");
        }
        EXPECT_EQ(ORTH_DelBlockText(s, b, -5), 0);
        EXPECT_EQ(blockText(s, b), "one two");
        ASSERT_EQ(ORTH_SetBlockCursor(s, b, 4), 0);
        // The word is deleted even when the buffer cannot hold it: " two" goes from position 3
        // whatever the size.
        EXPECT_EQ(ORTH_DelBlockWord(s, b, deleted.data(), size), 3) << size;
        if (size == 1) {
            EXPECT_EQ(deleted.str(), "");
        }
        EXPECT_EQ(blockText(s, b), "one");
        EXPECT_TRUE(word.guardsIntact() && deleted.guardsIntact()) << size;
        // Puts back the deleted " two" at the cursor, which was left at the end, and then rewinds,
        // so the next size starts from the same text and cursor.
        ASSERT_EQ(ORTH_InsertBlockText(s, b, " two"), 0);
        ASSERT_EQ(ORTH_SetBlockCursor(s, b, 0), 0);
    }

    // Checking from the end finds no word and leaves the cursor at `ORTH_NOT_FOUND_ERR`; the edits
    // below depend on that state.
    ASSERT_EQ(ORTH_SetBlockCursor(s, b, 7), 0);
    EXPECT_EQ(ORTH_CheckBlock(s, b, nullptr, 0, nullptr, 0), 64);
    ASSERT_EQ(info(s, b).cursor, ORTH_NOT_FOUND_ERR);
    GuardedBuffer word(64), deleted(64);
    EXPECT_EQ(ORTH_GetBlockWord(s, b, word.data(), 64), ORTH_NOT_FOUND_ERR);
    // Room is not the problem here, as 8 characters would fit in 16; the insertion is refused
    // because the cursor is no position in the text. The deletion after it returns 0 but removes
    // nothing.
    EXPECT_EQ(ORTH_InsertBlockText(s, b, "x"), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_DelBlockText(s, b, 2), 0);
    EXPECT_EQ(ORTH_ReplaceBlockWord(s, b, "x"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_DelBlockWord(s, b, deleted.data(), 64), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(deleted.str(), "");
    EXPECT_EQ(blockText(s, b), "one two");
    EXPECT_EQ(ORTH_CheckBlock(s, b, word.data(), 64, nullptr, 0), 64);
    EXPECT_EQ(ORTH_NextBlockWord(s, b), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(info(s, b).cursor, 7);  // at the end, where checking can start again
    EXPECT_TRUE(word.guardsIntact() && deleted.guardsIntact());
}

TEST(Blocks, BadHandlesAreLogged) {
    Session s;
    LogCapture log;
    EXPECT_EQ(ORTH_CloseBlock(s, 0), ORTH_BAD_BLOCK_ID_ERR);
    // The session id is checked before the block id, so only the bad session is logged.
    EXPECT_EQ(ORTH_NextBlockWord(-1, 0), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_GetBlockInfo(s, -2, nullptr, nullptr, nullptr, nullptr), ORTH_BAD_BLOCK_ID_ERR);
    std::vector<std::string> expected = {
        "ORTH_CloseBlock: bad block id 0",
        "ORTH_NextBlockWord: bad session id -1",
        "ORTH_GetBlockInfo: bad block id -2",
    };
    EXPECT_EQ(log.messages(), expected);
}

TEST(Blocks, OpenFailsCleanlyWithoutMemory) {
    Session s;
    LogCapture log;
    char text[] = "abc";
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_OpenBlock(s, text, 3, 8, 1), ORTH_OUT_OF_MEMORY_ERR);
    // Turns the forced failure off again; the open at the end of the test needs its allocation to
    // succeed.
    orth::test::failAllocationAt(0);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"BlockOpen: out of memory"});
    EXPECT_EQ(ORTH_OpenBlock(s, text, 3, 8, 1), 0);  // the slot stayed free
}
