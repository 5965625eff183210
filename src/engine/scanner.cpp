/*
 * Cuts text into words and does the small jobs that build on that: stepping forward or back a
 * word, counting, splitting at separators and testing case. Most scans go through getWord, which
 * finds a start and then cuts the word there, so they agree on its limits. Positions are offsets
 * into the caller's text, and a negative result means no word was found.
 */
#include "engine/scanner.h"

#include <cstring>

#include "engine/char_table.h"
#include "orth.h"

namespace orth {

namespace {

// Inside a word a period or hyphen survives only between two word characters ("3.14",
// "well-known"); an apostrophe may stand anywhere after the first character ("o'clock").
bool joinsWord(const char* text, int32_t i) {
    char c = text[i];
    // Reads a character on both sides, so i must be at least 1; at the end of the text the
    // right-hand one is the NUL.
    if (c == '.' || c == '-') return isAlnum(text[i - 1]) && isAlnum(text[i + 1]);
    return isAlnum(c) || isApostrophe(c);
}

// An abbreviation is made of runs of at most two letters or digits ("e.g", "U.S.A").
bool shortRunsOnly(const char* word, int32_t n) {
    int32_t run = 0;
    for (int32_t i = 0; i < n; ++i) {
        run = isAlnum(word[i]) ? run + 1 : 0;
        if (run > 2) return false;
    }
    return true;
}

}  // namespace

int32_t skipToWordInMarkup(const char* text, int32_t position) {
    // The scan starts as plain text, so a position inside a tag has the rest of that tag read as
    // words.
    bool inTag = false, inEntity = false;
    int32_t i = position;
    for (; text[i]; ++i) {
        char c = text[i];
        if (!inTag && !inEntity && isAlnum(c)) break;
        // Everything from "&" to ";" is an entity, whatever lies between.
        inEntity = c == ';' ? false : (inEntity || c == '&');
        inTag = c == '<' ? true : (inTag && c != '>');
    }
    return i;
}

int32_t getWord(const char* text, int32_t position, uint32_t options, char* buffer, int32_t size, int32_t* length) {
    int32_t start = skipToWord(text, position, options);
    if (start < 0 || !text[start]) return ORTH_NOT_FOUND_ERR;
    return cutWord(text, start, buffer, size, length);
}

int32_t cutShortWord(const char*, int32_t start, char* buffer, int32_t size, int32_t* length) {
    if (size == 1) buffer[0] = '\0';
    if (length) *length = 0;
    // The start is still returned, so a caller without room for the word learns where it is.
    return start;
}

int32_t cutWordFrom(const char* p, int32_t n, char* buffer, int32_t size, int32_t* length) {
    bool dotted = false;
    while (n < size - 1) {
        const char c = p[n];
        if (!isAlnum(c)) {
            if (!c || !joinsWord(p, n)) break;
            if (c == '.') dotted = true;
        }
        buffer[n++] = c;
    }
    // The loop stops at the last period of "e.g." because nothing follows it to join. The inner
    // period set dotted and the runs are short, so it is put back; "example.com." loses its own.
    if (dotted && p[n] == '.' && n < size - 1 && shortRunsOnly(buffer, n)) buffer[n++] = '.';
    // A closing apostrophe stays only after an s: "dogs'" is kept whole, "rock'" becomes "rock".
    if (n > 1 && isApostrophe(buffer[n - 1]) && buffer[n - 2] != 's' && buffer[n - 2] != 'S') --n;
    buffer[n] = '\0';
    if (length) *length = n;
    return n;
}

int32_t nextWordStart(const char* text, int32_t position, uint32_t options) {
    char word[kWordBufferSize];
    int32_t start = getWord(text, position, options, word, sizeof word);
    if (start < 0) return ORTH_NOT_FOUND_ERR;
    int32_t length = 0;
    while (word[length]) ++length;
    // The length is the copied word's: a dropped trailing apostrophe is skipped as a non-word
    // character.
    int32_t next = skipToWord(text, start + length, options);
    // skipToWord stops on the NUL when no word is left, hence the second test. A run of 100
    // letters has its next start at its 64th.
    return next >= 0 && text[next] ? next : ORTH_NOT_FOUND_ERR;
}

void getPreviousWord(int32_t position, const char* text, uint32_t options, char* buffer, int32_t size) {
    if (size < 1) return;
    buffer[0] = '\0';
    int32_t i = position - 1;
    while (i >= 0 && isSpace(text[i])) --i;
    // A one-character word at the very start of the text does not count.
    if (i <= 0) return;
    // The character at i is not tested itself, so in "cat, dog" the walk back from the comma still
    // reaches "cat". getWord then cuts forward from there by the usual rules.
    while (i > 0) {
        char c = text[i - 1];
        if (!isAlnum(c) && !isApostrophe(c) && c != '.' && c != '-') break;
        --i;
    }
    if (getWord(text, i, options, buffer, size) < 0) buffer[0] = '\0';
}

int32_t splitAtSeparator(const char* word, char* part, uint32_t options) {
    const bool hyphen = options & ORTH_SPLIT_HYPHENATED_WORDS_OPT;
    const bool apostrophe = options & ORTH_SPLIT_CONTRACTED_WORDS_OPT;
    int32_t i = 0, n = 0;
    for (; word[i]; ++i) {
        char c = word[i];
        if ((hyphen && c == '-') || (apostrophe && isApostrophe(c))) {
            part[n] = '\0';
            // The offset counts in word, not in part: "well-known" gives "well" and 5. Without a
            // separator the result is the offset of the NUL, where a caller's loop can end.
            return i + 1;
        }
        if (n < kWordBufferSize - 1) part[n++] = c;
    }
    part[n] = '\0';
    return i;
}

int32_t countWords(const char* text, uint32_t options) {
    char word[kWordBufferSize];
    int32_t count = 0;
    // strlen measures the previous word before getWord overwrites the buffer, as arguments are
    // evaluated before the call.
    for (int32_t at = getWord(text, 0, options, word, sizeof word); at >= 0;
         at = getWord(text, at + static_cast<int32_t>(strlen(word)), options, word, sizeof word))
        ++count;
    return count;
}

bool isMixedCase(const char* word) {
    if (!word[0]) return false;
    const char* p = word + 1;
    while (*p && !isLetter(*p)) ++p;
    if (!*p) return false;
    // The first letter after the initial character sets the expected case, so "Word" and "WORD"
    // are not mixed but "McDonald" is, at its D.
    const uint8_t other = isLower(*p) ? CC_UPPER : CC_LOWER;
    for (++p; *p; ++p)
        if (!isApostrophe(*p) && (classOf(*p) & other)) return true;
    return false;
}

int32_t normalizeWord(const char* word, uint32_t options, char* out) {
    int32_t n = 0;
    while (n < kWordBufferSize - 1 && word[n]) {
        out[n] = word[n];
        ++n;
    }
    // The ending is looked for in the cut copy, so one beyond the 63rd character is not seen.
    n = withoutPossessive(out, n, options);
    out[n] = '\0';
    return n;
}

}  // namespace orth
