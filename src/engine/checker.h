// The word checker: judges each word of a text against the lexicons of a call, in slot order,
// under the call's option word, and produces the replacement where one applies.
#pragma once

#include <cstdint>

#include "engine/char_table.h"
#include "engine/limits.h"
#include "lexicon/lexicon.h"
#include "orth.h"

namespace orth {

// The accented-capitals search tries at most this many variants for one word (all the words
// that the search of a split word's parts looks at included); see checker.cpp.
constexpr int32_t kAccentTrialBudget = 4096;

// Checks the text from cursor on and returns at the first word that needs reporting, with the
// cursor on it and the word in wordBuffer; ORTH_CHECK_END_OF_TEXT when none does. Buffers whose
// size is below 1 are not written (the replacement may also be null).
int16_t checkText(const char* text, const LexiconList& list, uint32_t options, int32_t& cursor, char* wordBuffer,
                  int32_t wordSize, char* replacement, int32_t replacementSize);

// The check result of one word of length characters (at most 63); splitOffset (may be null) grows
// by the offset of the failing part of a split word.
int16_t checkOneWord(const char* word, int32_t length, const LexiconList& list, uint32_t options, char* replacement,
                     int32_t replacementSize, int32_t* splitOffset);

// 0, or ORTH_CHECK_MISSPELLED / _AUTO_CHANGE / _CONDITIONAL_CHANGE, trying the word as it is and
// through its case and accent variants.
int16_t lookupWithVariants(const char* word, const LexiconList& list, uint32_t options, char* replacement,
                           int32_t replacementSize);

// The action of the first lexicon in the list that holds word (of length characters), or
// ORTH_NOT_FOUND_ERR. For the preserve-case actions the other word copied into replacement
// takes the case of pattern.
int16_t lookupWord(const LexiconList& list, const char* word, int32_t length, const char* pattern, uint32_t options,
                   char* replacement, int32_t replacementSize);

int16_t actionToResult(int16_t action);

// True when an ignore rule of the options other than the non-alphabetic words' accepts the word.
bool ignoredByOtherRules(const char* word, uint32_t options);

// The ignore rules other than the non-alphabetic words'; the default options ask for none.
constexpr uint32_t kOtherIgnoreRules = ORTH_IGNORE_CAPPED_WORDS_OPT | ORTH_IGNORE_MIXED_CASE_OPT |
                                       ORTH_IGNORE_MIXED_DIGITS_OPT | ORTH_IGNORE_ALL_CAPS_WORDS_OPT |
                                       ORTH_IGNORE_DOMAIN_NAMES_OPT;

// True when an ignore rule of the options accepts the word without look-up. The default options
// ask for the one rule that a letter decides at once, made in place.
inline bool isIgnored(const char* word, uint32_t options) {
    if (options & ORTH_IGNORE_NON_ALPHA_WORDS_OPT) {
        const char* p = word;
        while (*p && !isLetter(*p)) ++p;
        if (!*p) return true;
    }
    return (options & kOtherIgnoreRules) && ignoredByOtherRules(word, options);
}

// Gives target (a word buffer) the capitalisation of pattern; case is only ever raised.
void matchCase(const char* pattern, bool keepAccents, char* target);

// Appends to target the possessive ending that word has, keeping target within its size
// (a 64-byte word buffer unless said otherwise).
void restorePossessive(const char* word, char* target, int32_t targetSize = kWordBufferSize);

}  // namespace orth
