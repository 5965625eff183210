#include "suggest/similarity.h"

#include "engine/char_table.h"
#include "suggest/phonetic.h"

namespace orth {

namespace {

// Row: base letter of the misspelled word's character; column: the candidate's.
constexpr int8_t kLetterSimilarity[26][26] = {
    /* A */ {100, 0, 5, 15, 40, 0, 0, 0, 20, 0, 0, 0, 0, 0, 40, 0, 40, 0, 20, 0, 20, 0, 20, 0, 0, 0},
    /* B */ {0, 100, 0, 15, 0, 5, 10, 15, 0, 0, 0, 5, 0, 20, 10, 20, 5, 0, 0, 10, 0, 20, 0, 0, 0, 0},
    /* C */ {5, 0, 100, 20, 20, 10, 0, 0, 0, 0, 20, 0, 0, 0, 10, 0, 20, 0, 10, 0, 0, 20, 0, 20, 0, 20},
    /* D */ {15, 15, 20, 100, 10, 20, 0, 0, 0, 0, 0, 5, 0, 0, 5, 5, 5, 5, 20, 20, 0, 0, 5, 10, 0, 0},
    /* E */ {40, 0, 20, 10, 100, 0, 0, 0, 20, 0, 0, 0, 0, 0, 40, 0, 0, 20, 10, 5, 20, 0, 20, 0, 5, 0},
    /* F */ {0, 5, 10, 20, 0, 100, 20, 0, 5, 0, 0, 0, 0, 0, 0, 5, 0, 10, 10, 10, 0, 30, 0, 0, 0, 0},
    /* G */ {0, 10, 0, 0, 0, 20, 100, 20, 0, 20, 0, 0, 0, 0, 0, 0, 5, 5, 0, 10, 0, 10, 0, 0, 5, 0},
    /* H */ {0, 15, 0, 0, 0, 0, 20, 100, 0, 20, 20, 10, 0, 10, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 10, 0},
    /* I */ {20, 0, 0, 0, 20, 5, 0, 0, 100, 25, 10, 25, 0, 0, 40, 0, 0, 0, 0, 5, 40, 0, 0, 0, 0, 0},
    /* J */ {0, 0, 0, 0, 0, 0, 20, 20, 25, 100, 20, 0, 10, 10, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0},
    /* K */ {0, 0, 20, 0, 0, 0, 0, 20, 10, 20, 100, 30, 10, 0, 5, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* L */ {0, 5, 0, 5, 0, 0, 0, 10, 25, 0, 30, 100, 0, 0, 5, 0, 0, 5, 0, 20, 0, 0, 0, 0, 0, 0},
    /* M */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 0, 100, 60, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0},
    /* N */ {0, 20, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0, 60, 100, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0},
    /* O */ {40, 10, 10, 5, 40, 0, 0, 0, 40, 0, 5, 0, 0, 0, 100, 30, 20, 0, 0, 0, 20, 0, 10, 0, 0, 0},
    /* P */ {0, 20, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 30, 100, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0},
    /* Q */ {40, 5, 20, 5, 0, 0, 5, 0, 0, 0, 20, 0, 0, 0, 20, 20, 100, 0, 0, 0, 0, 0, 20, 0, 0, 0},
    /* R */ {0, 0, 0, 5, 20, 10, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 100, 0, 20, 0, 0, 0, 0, 0, 0},
    /* S */ {20, 0, 10, 20, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 10, 20, 0, 25},
    /* T */ {0, 10, 20, 5, 10, 10, 0, 0, 5, 0, 0, 20, 0, 0, 0, 20, 0, 20, 0, 100, 0, 0, 0, 0, 20, 0},
    /* U */ {20, 0, 0, 0, 20, 0, 0, 5, 40, 10, 0, 0, 0, 20, 20, 0, 0, 0, 0, 0, 100, 20, 10, 0, 20, 0},
    /* V */ {0, 20, 20, 0, 0, 30, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 100, 20, 0, 10, 0},
    /* W */ {20, 0, 0, 5, 20, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 20, 0, 10, 0, 10, 20, 100, 0, 0, 0},
    /* X */ {0, 0, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 100, 0, 20},
    /* Y */ {0, 0, 0, 0, 5, 0, 5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 20, 10, 0, 0, 100, 0},
    /* Z */ {0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 20, 0, 100},
};

// The lower-case copy that phonetic coding reads: at most 63 characters.
void lowerCopy(const char* from, char* to) {
    int n = 0;
    for (; n < 63 && from[n]; ++n) to[n] = toLower(from[n]);
    to[n] = 0;
}

}  // namespace

int8_t letterSimilarity(unsigned char wordBase, unsigned char candidateBase) {
    if (wordBase < 'A' || wordBase > 'Z' || candidateBase < 'A' || candidateBase > 'Z') return 0;
    return kLetterSimilarity[wordBase - 'A'][candidateBase - 'A'];
}

int16_t typographicalScore(const char* word, const char* candidate) {
    if (!word[0]) return 0;
    int total = 0, positions = 0;
    const char* x = word;
    const char* y = candidate;
    while (*x && *y) {
        ++positions;
        if (*x == *y) {
            total += 100;
            ++x, ++y;
            continue;
        }
        unsigned char bx = baseOf(*x), by = baseOf(*y);
        if (bx == by) {
            if (isLower(*x) != isLower(*y)) total += 95;
            if (toLower(*x) != toLower(*y)) total += 90;
            ++x, ++y;
            continue;
        }
        // A base of 0 at x[1] also stands for the end of the word, so the look-ahead never
        // passes the NUL.
        unsigned char nx = baseOf(x[1]), ny = baseOf(y[1]);
        if (nx && ny && by == nx && bx == ny) {
            total += 120;
            ++positions;
            x += 2, y += 2;
        } else if (nx && by == nx) {
            total += 50;
            ++x;
        } else if (ny && bx == ny) {
            total += 50;
            ++y;
        } else {
            if (bx && by) total += kLetterSimilarity[bx - 'A'][by - 'A'];
            ++x, ++y;
        }
    }
    if (total <= 0) return 0;
    for (; *x; ++x) total += 50, ++positions;
    for (; *y; ++y) total += 50, ++positions;
    return static_cast<int16_t>(total / positions);
}

int16_t phoneticScore(const char* word, const char* candidate) {
    char lowered[2][64];
    lowerCopy(word, lowered[0]);
    lowerCopy(candidate, lowered[1]);
    char code[2][64];
    phoneticCode(lowered[0], code[0]);
    phoneticCode(lowered[1], code[1]);
    int i = 0;
    while (code[0][i] && code[0][i] == code[1][i]) ++i;
    if (code[0][i] && code[1][i]) return 0;
    return typographicalScore(word, candidate);
}

Scorer::Scorer(ScoreFunction function, const char* word)
    : function_(function), word_(word), phonetic_(function == phoneticScore) {
    if (phonetic_) {
        char lowered[64];
        lowerCopy(word, lowered);
        phoneticCode(lowered, code_);
    }
}

int16_t Scorer::operator()(const char* candidate) const {
    if (!phonetic_) return function_(word_, candidate);
    char lowered[64];
    lowerCopy(candidate, lowered);
    if (!phoneticCodeAgrees(lowered, code_)) return 0;
    return typographicalScore(word_, candidate);
}

int16_t matchPattern(const char* pattern, const char* word) {
    for (;; ++pattern, ++word) {
        if (*pattern == '?' ? !*word : *pattern != *word) return 0;
        if (!*pattern) return 100;
    }
}

int16_t matchPatternIgnoreCase(const char* pattern, const char* word) {
    for (;; ++pattern, ++word) {
        if (*pattern == '?' ? !*word : toLower(*pattern) != toLower(*word)) return 0;
        if (!*pattern) return 100;
    }
}

}  // namespace orth
