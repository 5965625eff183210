// How a typist's intended word turns into what was typed: the costs of the likely ranking's
// error model. A cost is minus ten times the base-ten logarithm of how likely an error is, in
// the same steps as a word's frequency class (lexicon/frequency_file.h), so that the likeliest
// correction is the one with the highest class less cost.
#pragma once

#include <cstdint>

namespace orth {

constexpr int32_t kMaxCostWord = 64;  // longer words are compared by their first 64 bytes

enum class Keyboard { Qwerty, Azerty, Qwertz };

// The usual layout of a language's keyboard: AZERTY for French, QWERTZ for German, else QWERTY.
Keyboard keyboardOf(int16_t languageId);

// Whether two lower-case unaccented letters lie side by side (or diagonally) on the keyboard.
bool neighbourKeys(Keyboard keyboard, char a, char b);

// The cheapest way from the intended word to the typed one, both lower case (accents kept),
// through substituted, inserted, omitted and swapped letters: a letter doubled or left single,
// a neighbouring key, one vowel for another and an accent alone cost less than other edits,
// and a wrong first letter costs more (a swap of the first two does not). 0 for equal words.
int32_t channelCost(const char* typed, int32_t typedLength, const char* intended, int32_t intendedLength,
                    Keyboard keyboard);

// The number of substitutions, insertions, omissions and swaps of neighbours between two
// words (the restricted Damerau-Levenshtein distance), or limit + 1 when it exceeds limit.
int32_t editDistance(const char* a, int32_t n, const char* b, int32_t m, int32_t limit);

}  // namespace orth
