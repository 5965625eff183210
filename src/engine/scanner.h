// What a word is and where it starts and ends. Every part of the engine that splits text into
// words does it through these few operations, so a text is cut into the same words at the same
// positions wherever it is scanned.
#pragma once

#include <cstdint>

#include "engine/char_table.h"
#include "orth.h"

namespace orth {

// Every word the engine scans on its own account fits a buffer of this size (63 characters).
constexpr int32_t kWordBufferSize = 64;

// Start of the next word at or after position, the position of the NUL when there is none,
// or ORTH_NOT_FOUND_ERR for a negative position.
int32_t skipToWord(const char* text, int32_t position, uint32_t options);

// Start of the word at or after position, with the word (cut to size - 1 characters) in buffer;
// ORTH_NOT_FOUND_ERR when there is none. A size below 1 leaves buffer untouched. The length of
// the word in buffer goes to length when it is not null (and a word was found).
int32_t getWord(const char* text, int32_t position, uint32_t options, char* buffer, int32_t size,
                int32_t* length = nullptr);

// The same for a start that skipToWord found: a word character, the options already applied.
int32_t cutWord(const char* text, int32_t start, char* buffer, int32_t size, int32_t* length = nullptr);

// Start of the word that follows the word at or after position, or ORTH_NOT_FOUND_ERR.
int32_t nextWordStart(const char* text, int32_t position, uint32_t options);

// The word that ends before position, or the empty string.
void getPreviousWord(int32_t position, const char* text, uint32_t options, char* buffer, int32_t size);

// Copies the part of word before its first separator (by the split options) into the 64-byte
// part and returns the position just after that separator, or of the word's end.
int32_t splitAtSeparator(const char* word, char* part, uint32_t options);

// The number of words in the text, each at most 63 characters (a longer run counts as several).
int32_t countWords(const char* text, uint32_t options);

bool isMixedCase(const char* word);

// The length of the first n characters of word without their possessive ending (when the
// options strip possessives).
inline int32_t withoutPossessive(const char* word, int32_t n, uint32_t options) {
    if (options & ORTH_STRIP_POSSESSIVES_OPT) {
        if (n >= 2 && isApostrophe(word[n - 2]) && (word[n - 1] == 's' || word[n - 1] == 'S')) return n - 2;
        if (n > 1 && isApostrophe(word[n - 1])) return n - 1;
    }
    return n;
}

// A 64-byte copy of word without its possessive ending (when the options strip possessives);
// returns the copy's length.
int32_t normalizeWord(const char* word, uint32_t options, char* out);

}  // namespace orth
