// What a word is and where it starts and ends. Every part of the engine that splits text into
// words does it through these few operations, so a text is cut into the same words at the same
// positions wherever it is scanned.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/char_table.h"
#include "engine/limits.h"
#include "orth.h"

namespace orth {

// The scan through mark-up (skipToWord with ORTH_IGNORE_HTML_MARKUPS_OPT).
int32_t skipToWordInMarkup(const char* text, int32_t position);

// Start of the next word at or after position, the position of the NUL when there is none,
// or ORTH_NOT_FOUND_ERR for a negative position. Text without mark-up is scanned in place, as
// the checker does between every two words.
inline int32_t skipToWord(const char* text, int32_t position, uint32_t options) {
    if (position < 0) return ORTH_NOT_FOUND_ERR;
    if (options & ORTH_IGNORE_HTML_MARKUPS_OPT) return skipToWordInMarkup(text, position);
    while (!stopsScan[static_cast<unsigned char>(text[position])]) ++position;
    return position;
}

// Start of the word at or after position, with the word (cut to size - 1 characters) in buffer;
// ORTH_NOT_FOUND_ERR when there is none. A size below 1 leaves buffer untouched. The length of
// the word in buffer goes to length when it is not null (and a word was found).
int32_t getWord(const char* text, int32_t position, uint32_t options, char* buffer, int32_t size,
                int32_t* length = nullptr);

// cutWord from the nth character of the word at p on, the first n copied already and none of
// them joining the word.
int32_t cutWordFrom(const char* p, int32_t n, char* buffer, int32_t size, int32_t* length);
int32_t cutShortWord(const char* text, int32_t start, char* buffer, int32_t size, int32_t* length);

// The same for a start that skipToWord found: a word character, the options already applied.
// Most words are letters and digits up to a character that cannot join them to more; they are
// cut in place, the others in a call.
inline int32_t cutWord(const char* text, int32_t start, char* buffer, int32_t size, int32_t* length = nullptr) {
    if (size < 2) return cutShortWord(text, start, buffer, size, length);
    const char* p = text + start;
    const int32_t limit = size - 1;
    buffer[0] = p[0];
    int32_t n = 1;
    // Four characters a round while the limit is that far: a character is read only after the
    // one before it proved to be a letter or digit, so the scan never passes the text's end.
    for (; n + 4 <= limit; n += 4) {
        if (!isAlnum(p[n])) goto cut;
        buffer[n] = p[n];
        if (!isAlnum(p[n + 1])) {
            n += 1;
            goto cut;
        }
        buffer[n + 1] = p[n + 1];
        if (!isAlnum(p[n + 2])) {
            n += 2;
            goto cut;
        }
        buffer[n + 2] = p[n + 2];
        if (!isAlnum(p[n + 3])) {
            n += 3;
            goto cut;
        }
        buffer[n + 3] = p[n + 3];
    }
    while (n < limit && isAlnum(p[n])) {
        buffer[n] = p[n];
        ++n;
    }
cut:
    const char c = p[n];
    if (n < limit && (c == '.' || c == '-' || isApostrophe(c))) {
        cutWordFrom(p, n, buffer, size, length);
        return start;
    }
    buffer[n] = '\0';
    if (length) *length = n;
    return start;
}

// A word that quickCut cut out.
struct QuickWord {
    int32_t length;      // 1 to 15 characters
    int32_t gap;         // bytes from its end to where skipToWord (without mark-up) goes next, or -1
                         // when the bytes read do not tell
    bool plain;          // ASCII letters, lower case but perhaps the first
    uint64_t padded[2];  // its bytes, NUL-padded to sixteen, as little-endian numbers
};

#if defined(__SSE2__)
// Sixteen ones and sixteen zeros: the sixteen bytes from kFirstBytes + 16 - n keep the first n.
alignas(32) inline constexpr unsigned char kFirstBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The bytes of v from low to high (ASCII), as 0xFF: one addition moves the range to the bottom
// of the signed bytes, where one comparison finds it.
[[gnu::always_inline]] inline __m128i bytesWithin(__m128i v, char low, char high) {
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - low)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + (high - low) + 1)));
}

// cutWord of the word at p (a buffer of full size) for most words of a text: 1 to 15 ASCII
// letters and digits, ended by an ASCII byte that joins no word to more (a full stop or a hyphen
// joins only a letter or digit that follows). All sixteen bytes from p must be readable; they
// are read at once. False, with nothing written, for any other word.
[[gnu::always_inline]] inline bool quickCut(const char* p, char* buffer, QuickWord& w) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lower = bytesWithin(v, 'a', 'z');
    const __m128i letter = bytesWithin(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i alnum = _mm_or_si128(letter, bytesWithin(v, '0', '9'));
    const auto alnumBits = static_cast<unsigned>(_mm_movemask_epi8(alnum));
    const auto beyond = static_cast<unsigned>(_mm_movemask_epi8(v));  // bytes above 0x7F
    const auto n = static_cast<unsigned>(__builtin_ctz(~alnumBits));  // at most 16
    if (n - 1 >= 15 || (beyond >> n) & 1) return false;
    const char end = p[n];
    if (end == '\'' || ((end == '.' || end == '-') && (n == 15 || ((alnumBits | beyond) >> (n + 1)) & 1))) return false;
    const __m128i word = _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 16 - n)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer), word);  // with its NUL
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w.padded), word);
    w.length = static_cast<int32_t>(n);
    const unsigned first = (1u << n) - 1;
    w.plain = (_mm_movemask_epi8(letter) & 1) && ((_mm_movemask_epi8(lower) | 1) & first) == first;
    // The scan to the next word stops at a letter, a digit or the NUL; a byte above 0x7F may be
    // a letter, so reaching one first leaves the scan to skipToWord.
    const __m128i nul = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(alnum, nul))) | beyond | 0x10000u;
    const unsigned at = n + static_cast<unsigned>(__builtin_ctz(stops >> n));
    w.gap = at < 16 && !((beyond >> at) & 1) ? static_cast<int32_t>(at - n) : -1;
    return true;
}
#endif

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
