// The block calls: a text registered with a session, walked and edited at its cursor.
#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "engine/scanner.h"
#include "engine/session.h"
#include "engine/text_edit.h"
#include "orth.h"

using namespace orth;

namespace {

// Validates session and block under the lock and hands out what the work needs after it.
struct BlockCall {
    explicit BlockCall(const char* name) : frame(name) {}
    int16_t open(int16_t sid, int16_t blk) {
        if (int16_t e = frame.session(sid)) return e;
        if (int16_t e = frame.block(blk)) return e;
        block = frame.blk;
        options = frame.options;
        // From here text and record are used without the lock, so a host must not run two calls on
        // the same block at once.
        frame.leave();
        return 0;
    }
    CallFrame frame;
    BlockRecord* block = nullptr;
    uint32_t options = 0;
};

int32_t textLength(const BlockRecord* b) { return static_cast<int32_t>(strlen(b->text)); }

// The cursor of a block whose last check found no word is ORTH_NOT_FOUND_ERR; edits there have
// nothing to work on.
bool cursorInText(const BlockRecord* b) { return b->cursor >= 0 && b->cursor <= textLength(b); }

}  // namespace

extern "C" ORTH_API int16_t ORTH_CALL ORTH_OpenBlock(int16_t sid, char* text, int32_t textLength, int32_t blockSize,
                                                     int16_t copy) {
    // Holds the frame to the end instead of leaving it early as BlockCall does, because the search
    // below may add a slot to the session's table.
    CallFrame f("ORTH_OpenBlock");
    if (int16_t e = f.session(sid)) return e;
    // The text needs one byte more than its length for the NUL: ten characters need a block of at
    // least 11.
    if (blockSize <= 0 || textLength >= blockSize) {
        writeLog("ORTH_OpenBlock: buffer too small (%ld >= %ld)", static_cast<long>(textLength),
                 static_cast<long>(blockSize));
        return ORTH_BUFFER_TOO_SMALL_ERR;
    }
    // No text, or a negative length: there is nothing a block could be opened on.
    if (!text || textLength < 0) return ORTH_BUFFER_TOO_SMALL_ERR;
    // A closed block's slot is taken again: with blocks 0, 1 and 2 open and 1 closed, the next
    // open returns 1. An id kept after closing may therefore name another text.
    SlotTable& table = f.record->blocks;
    int32_t id = 0;
    while (id < table.count && table.at<BlockRecord>(id)->text) ++id;
    if (id == table.count) {
        // Appended free, so that a failed copy below leaves a slot the next open can use.
        const BlockRecord empty{nullptr, 0, 0, 0, 0};
        if (slotAppend(table, &empty) < 0) {
            writeLog("ORTH_OpenBlock: out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
    }
    BlockRecord* b = table.at<BlockRecord>(id);
    if (copy) {
        // The copy gets the full block size, not just the text's length, as later edits grow the
        // text in place up to that size.
        char* own = static_cast<char*>(allocate(static_cast<size_t>(blockSize)));
        if (!own) {
            writeLog("BlockOpen: out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
        memcpy(own, text, static_cast<size_t>(textLength));
        text = own;
    }
    // Without a copy this writes into the host's buffer, which therefore must hold blockSize bytes
    // and outlive the block. The cursor starts at the first word.
    text[textLength] = '\0';
    *b = BlockRecord{text, blockSize, skipToWord(text, 0, f.options), static_cast<int16_t>(copy ? 1 : 0), 0};
    return static_cast<int16_t>(id);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CloseBlock(int16_t sid, int16_t blk) {
    BlockCall c("ORTH_CloseBlock");
    if (int16_t e = c.open(sid, blk)) return e;
    releaseBlock(*c.block);
    return 0;
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_GetBlock(int16_t sid, int16_t blk, char* buffer, int32_t bufferSize) {
    BlockCall c("ORTH_GetBlock");
    if (int16_t e = c.open(sid, blk)) return e;
    if (buffer && bufferSize >= 1) {
        // Looks no further than the caller's room, so a long text is cut without notice: spelling
        // with a size of 6 gives spell.
        size_t n = strnlen(c.block->text, static_cast<size_t>(bufferSize - 1));
        memcpy(buffer, c.block->text, n);
        buffer[n] = '\0';
    }
    return 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_GetBlockInfo(int16_t sid, int16_t blk, int32_t* length, int32_t* blockSize,
                                                        int32_t* cursor, int32_t* wordCount) {
    BlockCall c("ORTH_GetBlockInfo");
    if (int16_t e = c.open(sid, blk)) return e;
    if (length) *length = textLength(c.block);
    if (blockSize) *blockSize = c.block->size;
    if (cursor) *cursor = c.block->cursor;
    if (wordCount) *wordCount = countWords(c.block->text, c.options);
    return 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_GetBlockWord(int16_t sid, int16_t blk, char* word, int16_t wordSize) {
    BlockCall c("ORTH_GetBlockWord");
    if (int16_t e = c.open(sid, blk)) return e;
    int32_t start = getWord(c.block->text, c.block->cursor, c.options, word, word ? wordSize : 0);
    // The result is 16 bits wide: a word further into a large block has no position to report.
    return start > INT16_MAX ? ORTH_BUFFER_TOO_SMALL_ERR : static_cast<int16_t>(start);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_NextBlockWord(int16_t sid, int16_t blk) {
    BlockCall c("ORTH_NextBlockWord");
    if (int16_t e = c.open(sid, blk)) return e;
    BlockRecord* b = c.block;
    // Found first because both paths need it: as the new cursor in a plain step, as the boundary
    // in a step inside a split word.
    const int32_t next = nextWordStart(b->text, b->cursor, c.options);
    if (!b->splitPending || b->cursor < 0) {
        b->splitPending = 0;
        if (next < 0) {
            // With no word left the cursor rests at the text's end, a position the editing calls
            // still accept.
            b->cursor = textLength(b);
            return ORTH_NOT_FOUND_ERR;
        }
        b->cursor = next;
        return 0;
    }
    // The reported word was a part of a split word: step to its next part instead.
    const int32_t limit = next >= 0 ? next : textLength(b);
    // With this option alone on, a cursor at 0 in well-known fact stops at the hyphen at 4 and
    // ends on 5, the start of known. With no hyphen before the limit it ends at the limit, here
    // 11.
    if (c.options & ORTH_SPLIT_HYPHENATED_WORDS_OPT) {
        while (b->cursor < limit && b->text[b->cursor] != '-') ++b->cursor;
        if (b->cursor < limit) ++b->cursor;
    }
    if (c.options & ORTH_SPLIT_CONTRACTED_WORDS_OPT) {
        while (b->cursor < limit && !isApostrophe(b->text[b->cursor])) ++b->cursor;
        if (b->cursor < limit) ++b->cursor;
    }
    b->splitPending = 0;
    return 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_SetBlockCursor(int16_t sid, int16_t blk, int32_t position) {
    BlockCall c("ORTH_SetBlockCursor");
    if (int16_t e = c.open(sid, blk)) return e;
    // The position just past the last character is allowed, so that text can be added at the end.
    if (position < 0 || position > textLength(c.block)) return ORTH_BUFFER_TOO_SMALL_ERR;
    c.block->cursor = position;
    return 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_InsertBlockText(int16_t sid, int16_t blk, const char* insertion) {
    BlockCall c("ORTH_InsertBlockText");
    if (int16_t e = c.open(sid, blk)) return e;
    if (!cursorInText(c.block)) return ORTH_BUFFER_TOO_SMALL_ERR;
    int32_t r = insertText(c.block->text, c.block->size, c.block->cursor, insertion ? insertion : "");
    return r < 0 ? static_cast<int16_t>(r) : 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_DelBlockText(int16_t sid, int16_t blk, int32_t count) {
    BlockCall c("ORTH_DelBlockText");
    if (int16_t e = c.open(sid, blk)) return e;
    // A cursor outside the text deletes nothing and is not reported as an error.
    if (cursorInText(c.block)) deleteText(c.block->text, c.block->cursor, count);
    return 0;
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_DelBlockWord(int16_t sid, int16_t blk, char* deletedText,
                                                        int16_t deletedSize) {
    BlockCall c("ORTH_DelBlockWord");
    if (int16_t e = c.open(sid, blk)) return e;
    BlockRecord* b = c.block;
    int32_t start =
        cursorInText(b) ? deleteWordAt(b->text, b->cursor, c.options, deletedText, deletedSize) : ORTH_NOT_FOUND_ERR;
    if (start < 0) {
        if (deletedText && deletedSize >= 1) deletedText[0] = '\0';
        return start;
    }
    // The cursor moves past white space at the place of the deletion, while the result stays the
    // place itself, so the two can differ.
    b->cursor = start;
    while (b->text[b->cursor] && isSpace(b->text[b->cursor])) ++b->cursor;
    return start;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_ReplaceBlockWord(int16_t sid, int16_t blk, const char* newWord) {
    BlockCall c("ORTH_ReplaceBlockWord");
    if (int16_t e = c.open(sid, blk)) return e;
    // Reports not found where ORTH_InsertBlockText answers a too small buffer for the same cursor,
    // since here it is the word that is missing.
    if (!cursorInText(c.block)) return ORTH_NOT_FOUND_ERR;
    int32_t r = replaceWordAt(c.block->text, c.block->size, c.block->cursor, newWord, c.options);
    return r < 0 ? static_cast<int16_t>(r) : 0;
}
