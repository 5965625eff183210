// The check calls: the checker run on a word, a host's string or a block, outside the lock, on
// the lexicon list and option word copied under it.
#include <cstring>

#include "engine/char_table.h"
#include "engine/checker.h"
#include "engine/log.h"
#include "engine/scanner.h"
#include "engine/session.h"
#include "engine/text_edit.h"
#include "orth.h"

using namespace orth;

namespace {

// The frame's copy of the lexicon list, with the call's own out-of-memory line on failure.
int16_t takeLexiconList(CallFrame& f, LexiconList& list, const char* failure) {
    if (f.lexiconList(list)) return 0;
    writeLog("%s", failure);
    return ORTH_OUT_OF_MEMORY_ERR;
}

}  // namespace

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckWord(int16_t sid, const char* word, char* replacement,
                                                     int16_t replacementSize) {
    CallFrame f("ORTH_CheckWord", LockMode::Shared);
    LexiconList list;
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = takeLexiconList(f, list, "ORTH_CheckText: Out of memory")) return e;
    const uint32_t options = f.options | ORTH_SINGLE_WORD_OPT;
    f.leave();
    // The word is taken as given, punctuation and all; a split report narrows only this buffer.
    char own[kWordBufferSize];
    int32_t cursor = 0;
    int16_t result = checkText(word ? word : "", list, options, cursor, own, sizeof own, replacement, replacementSize);
    releaseLexiconList(list);
    return result == ORTH_CHECK_END_OF_TEXT ? 0 : result;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckString(int16_t sid, const char* text, int32_t* cursor, char* word,
                                                       int16_t wordSize, char* replacement, int16_t replacementSize) {
    CallFrame f("ORTH_CheckString", LockMode::Shared);
    LexiconList list;
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = takeLexiconList(f, list, "ORTH_CheckString: Out of memory")) return e;
    const uint32_t options = f.options;
    f.leave();
    int16_t result = ORTH_CHECK_END_OF_TEXT;
    if (cursor) {
        // A cursor past the text finds no word there, as one past the last word does.
        if (withinText(text, *cursor))
            result = checkText(text, list, options, *cursor, word, wordSize, replacement, replacementSize);
        else
            *cursor = ORTH_NOT_FOUND_ERR;
    }
    releaseLexiconList(list);
    return result;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckBlock(int16_t sid, int16_t blk, char* word, int16_t wordSize,
                                                      char* replacement, int16_t replacementSize) {
    CallFrame f("ORTH_CheckBlock", LockMode::Shared);
    LexiconList list;
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.block(blk, false)) return e;
    if (int16_t e = takeLexiconList(f, list, "ORTH_CheckBlock: Out of memory")) return e;
    const uint32_t options = f.options;
    BlockRecord* block = f.blk;
    f.leave();
    // The reported word's length decides the split-pending flag, so a host buffer too small for
    // a character is replaced by one of the call's own.
    char own[kWordBufferSize];
    if (!word || wordSize < 1) {
        word = own;
        wordSize = 1;
    }
    int16_t result = checkText(block->text, list, options, block->cursor, word, wordSize, replacement, replacementSize);
    releaseLexiconList(list);
    if (result != ORTH_CHECK_END_OF_TEXT) {
        block->splitPending = 0;
        const char c = block->text[block->cursor + static_cast<int32_t>(strlen(word))];
        if (((options & ORTH_SPLIT_HYPHENATED_WORDS_OPT) && c == '-') ||
            ((options & ORTH_SPLIT_CONTRACTED_WORDS_OPT) && isApostrophe(c)))
            block->splitPending = 1;
    }
    return result;
}
