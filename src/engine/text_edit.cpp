#include "engine/text_edit.h"

#include <cstring>

#include "engine/char_table.h"
#include "engine/scanner.h"
#include "orth.h"

namespace orth {

int32_t deleteText(char* text, int32_t position, int32_t count) {
    // On "abcdef" with position 2 and count 10, four characters follow, so count becomes 4 and
    // only the NUL moves, leaving "ab".
    const int32_t after = static_cast<int32_t>(strlen(text + position));
    if (count < 0) count = 0;
    if (count > after) count = after;
    memmove(text + position, text + position + count, static_cast<size_t>(after - count) + 1);
    return count;
}

int32_t insertText(char* text, int32_t size, int32_t position, const char* insertion) {
    const size_t length = strlen(text), added = strlen(insertion);
    // Equality is refused because the NUL needs a byte: 7 + 3 characters do not fit a size of 10.
    if (static_cast<int64_t>(length + added) >= size) return ORTH_BUFFER_TOO_SMALL_ERR;
    memmove(text + position + added, text + position, length - static_cast<size_t>(position) + 1);
    memcpy(text + position, insertion, added);
    return static_cast<int32_t>(length + added);
}

bool withinText(const char* text, int32_t position) {
    return text && position >= 0 && strnlen(text, static_cast<size_t>(position)) == static_cast<size_t>(position);
}

int32_t replaceWordAt(char* text, int32_t size, int32_t cursor, const char* newWord, uint32_t options) {
    char word[kWordBufferSize];
    if (!withinText(text, cursor) || getWord(text, cursor, options, word, sizeof word) < 0) return ORTH_NOT_FOUND_ERR;
    if (!newWord) newWord = "";
    const int64_t length = static_cast<int64_t>(strlen(text)), wordLength = static_cast<int64_t>(strlen(word));
    // Tested before the deletion, so that a refusal finds the text whole. A length of 9, less 3,
    // plus 5 needs a size of at least 12.
    if (length - wordLength + static_cast<int64_t>(strlen(newWord)) >= size) return ORTH_BUFFER_TOO_SMALL_ERR;
    // The word goes at the cursor itself, where the check or the word call reported it.
    deleteText(text, cursor, static_cast<int32_t>(wordLength));
    return insertText(text, size, cursor, newWord);
}

int32_t deleteWordAt(char* text, int32_t cursor, uint32_t options, char* deleted, int32_t deletedSize) {
    if (deleted && deletedSize >= 1) deleted[0] = '\0';
    char word[kWordBufferSize];
    const int32_t wordStart = withinText(text, cursor) ? getWord(text, cursor, options, word, sizeof word) : -1;
    if (wordStart < 0) return ORTH_NOT_FOUND_ERR;
    // The blanks before the word go with it, so deleting a doubled word leaves one blank. What
    // goes is counted from the word's own start, which may lie past the cursor: counted from the
    // cursor, a deletion from the blank before a word would cut the word short.
    int32_t start = cursor;
    while (start > 0 && isSpace(text[start - 1])) --start;
    const int32_t n = wordStart - start + static_cast<int32_t>(strlen(word));
    if (deleted && deletedSize >= 1) {
        int32_t copied = n < deletedSize - 1 ? n : deletedSize - 1;
        memcpy(deleted, text + start, static_cast<size_t>(copied));
        deleted[copied] = '\0';
    }
    deleteText(text, start, n);
    return start;
}

}  // namespace orth
