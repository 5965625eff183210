// The typographical comparison one step at a time, and the bound that prunes it. Every scorer of
// the suggestion layer (the plain score, the incremental Scorer, the key filter and the trie walk)
// is built from stepAt() and canStillReach(), so the fast paths cannot drift from the plain score.
//
// A comparison walks the misspelled word (x) and the candidate (y) side by side. Each step scores
// one position: a match is worth 100, two characters of the same base letter 95/90 less than that
// for a change of case or accent, a swapped pair 120 over two positions, a letter of one string
// alone 50 (a skip), other letters their similarity from the table. The score is the total over
// the positions, each character left over in either string counting as a position worth 50.
#pragma once

#include <cstdint>

#include "engine/char_table.h"
#include "suggest/similarity.h"

namespace orth {
namespace scoring {

// The comparison reads base letters as 1..26 (0 for none), and their similarities from a table
// whose row and column 0 are 0, so that a pair with a character without one needs no test.
struct Bases {
    uint8_t index[256];
    int8_t similarity[27][27];
};
extern const Bases kBases;
inline uint8_t baseIndex(char c) { return kBases.index[static_cast<unsigned char>(c)]; }

constexpr ScoreState packed(uint64_t total, uint64_t positions, uint64_t x, uint64_t y) {
    return total | positions << 16 | x << 32 | y << 48;
}
constexpr ScoreState kMatch = packed(100, 1, 1, 1);
inline int32_t totalOf(ScoreState s) { return static_cast<int32_t>(s & 0xFFFF); }
inline int32_t positionsOf(ScoreState s) { return static_cast<int32_t>(s >> 16 & 0xFFFF); }
inline int32_t xOf(ScoreState s) { return static_cast<int32_t>(s >> 32 & 0xFFFF); }
inline int32_t yOf(ScoreState s) { return static_cast<int32_t>(s >> 48); }

// What one step of the comparison at two characters that differ, neither of them a NUL, adds.
inline ScoreState stepApartBy(const char* x, const char* y) {
    const uint8_t bx = baseIndex(*x), by = baseIndex(*y);
    if (bx == by) {
        uint64_t value = 0;
        if (isLower(*x) != isLower(*y)) value += 95;
        if (toLower(*x) != toLower(*y)) value += 90;
        return packed(value, 1, 1, 1);
    }
    // A base of 0 at x[1] also stands for the end of the word, so the look-ahead never passes
    // the NUL.
    const uint8_t nx = baseIndex(x[1]), ny = baseIndex(y[1]);
    if (nx && ny && by == nx && bx == ny) return packed(120, 2, 2, 2);  // swapped, two positions
    if (nx && by == nx) return packed(50, 1, 1, 0);                     // the word has one more
    if (ny && bx == ny) return packed(50, 1, 0, 1);                     // the candidate has one more
    return packed(static_cast<uint64_t>(kBases.similarity[bx][by]), 1, 1, 1);
}

// The step at x and y, neither of them a NUL: the one definition of what a position is worth.
inline ScoreState stepAt(const char* x, const char* y) { return *x == *y ? kMatch : stepApartBy(x, y); }

// The score at the end of a comparison: every byte left over in either string is worth 50.
inline int16_t finalScore(ScoreState s, int32_t wordLeft, int32_t candidateLeft) {
    if (totalOf(s) <= 0) return 0;
    const int32_t rest = wordLeft + candidateLeft;
    return static_cast<int16_t>((totalOf(s) + 50 * rest) / (positionsOf(s) + rest));
}

// Whether the score at the end of a comparison, rounded down, is c or more: the sum it divides is
// at least c times the positions, which spares the division for the candidates a list rejects.
inline bool finalReaches(ScoreState s, int32_t wordLeft, int32_t candidateLeft, int32_t c) {
    const int32_t rest = wordLeft + candidateLeft;
    return totalOf(s) > 0 && totalOf(s) + 50 * rest >= c * (positionsOf(s) + rest);
}

// The pruning bound. Invariant: when false, no comparison that stands at s with wordRest bytes of
// the word and candidateRest of a plain ASCII candidate left can end at c or more (in ASCII no
// position is worth more than 100, so the rest adds at most 50 per byte of either and at least as
// many positions as the longer rest). Enforced by Scorer.StopsShortOnlyBelowTheFloor and
// ScoredWalk.BoundedWalkBuildsTheListsOfTheFullWalk.
inline bool canStillReach(ScoreState s, int32_t wordRest, int32_t candidateRest, int32_t c) {
    const int32_t longer = wordRest < candidateRest ? candidateRest : wordRest;
    return totalOf(s) + 50 * (wordRest + candidateRest) >= c * (positionsOf(s) + longer);
}

}  // namespace scoring
}  // namespace orth
