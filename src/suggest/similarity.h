// How close a stored word is to a misspelled word: letter-by-letter similarity, the
// sound-alike filter on top of it, and the one-wildcard pattern match of the edit stage.
#pragma once

#include <cstdint>

namespace orth {

// (misspelled word, candidate) -> score; 100 is as close as the word itself.
using ScoreFunction = int16_t (*)(const char* word, const char* candidate);

// Similarity of two different base letters 'A'..'Z': row from the misspelled word, column
// from the candidate. Not symmetric.
int8_t letterSimilarity(unsigned char wordBase, unsigned char candidateBase);

int16_t typographicalScore(const char* word, const char* candidate);
int16_t phoneticScore(const char* word, const char* candidate);

// 100 when word has the pattern's length and agrees with it wherever the pattern has no '?'.
int16_t matchPattern(const char* pattern, const char* word);
int16_t matchPatternIgnoreCase(const char* pattern, const char* word);

// A score function bound to one misspelled word, for walks that score a whole lexicon against
// it: what depends on the word alone (its phonetic code) is worked out once. score(candidate)
// always equals function(word, candidate).
class Scorer {
public:
    Scorer(ScoreFunction function, const char* word);
    int16_t operator()(const char* candidate) const;

private:
    ScoreFunction function_;
    const char* word_;
    bool phonetic_;
    char code_[64];
};

}  // namespace orth
