// The error model's costs. They follow what lists of real misspellings show: swapped
// neighbours, doubled or single letters and wrong vowels are the commonest slips, a key next
// to the right one comes next, and the first letter of a word is rarely the wrong one.
#include "suggest/error_model.h"

#include <algorithm>
#include <cstring>

#include "engine/char_table.h"
#include "lexicon/language.h"

namespace orth {

namespace {

constexpr int32_t kSwap = 30;
constexpr int32_t kDoubling = 22;  // a letter typed twice, or a doubled one typed once
constexpr int32_t kInsertion = 34;
constexpr int32_t kNeighbourInsertion = 32;
constexpr int32_t kOmission = 32;
constexpr int32_t kSubstitution = 48;
constexpr int32_t kVowel = 30;
constexpr int32_t kNeighbour = 32;
constexpr int32_t kSoundAlike = 34;
constexpr int32_t kAccent = 6;
constexpr int32_t kFirstLetter = 12;

const char* const kRows[3][3] = {
    {"qwertyuiop", "asdfghjkl", "zxcvbnm"},
    {"azertyuiop", "qsdfghjklm", "wxcvbn"},
    {"qwertzuiop", "asdfghjkl", "yxcvbnm"},
};

bool findKey(Keyboard k, char c, int& row, int& column) {
    for (row = 0; row < 3; ++row) {
        const char* r = kRows[static_cast<int>(k)][row];
        if (const char* p = std::strchr(r, c); p && c) {
            column = static_cast<int>(p - r);
            return true;
        }
    }
    return false;
}

bool isVowel(char b) { return b == 'a' || b == 'e' || b == 'i' || b == 'o' || b == 'u' || b == 'y'; }

// Letters that stand for one sound in many spellings.
bool soundAlike(char a, char b) {
    static const char* const kPairs[] = {"ck", "cs", "sz", "mn", "dt", "bp", "gj", "fv", "kq", "sc"};
    for (const char* p : kPairs)
        if ((a == p[0] && b == p[1]) || (a == p[1] && b == p[0])) return true;
    return false;
}

}  // namespace

Keyboard keyboardOf(int16_t languageId) {
    if (languageId == languageIdOf('f', 'r')) return Keyboard::Azerty;
    if (languageId == languageIdOf('g', 'e')) return Keyboard::Qwertz;
    return Keyboard::Qwerty;
}

namespace {

bool neighbourOnRows(Keyboard k, char a, char b) {
    int ra, ca, rb, cb;
    if (a == b || !findKey(k, a, ra, ca) || !findKey(k, b, rb, cb)) return false;
    if (ra == rb) return ca - cb == 1 || cb - ca == 1;
    // Each row sits half a key to the right of the one above it.
    if (rb == ra + 1) return cb == ca || cb == ca - 1;
    if (ra == rb + 1) return ca == cb || ca == cb - 1;
    return false;
}

// Per keyboard, made once: the neighbours as bits (bit b - 'a' of row a - 'a') and the cost of
// each substitution of base letters.
struct Tables {
    uint32_t neighbours[3][26];
    uint8_t substitution[3][27][27];  // index 26: a character without a base letter
    Tables() {
        for (int k = 0; k < 3; ++k) {
            const auto keyboard = static_cast<Keyboard>(k);
            for (int a = 0; a < 26; ++a) {
                neighbours[k][a] = 0;
                for (int b = 0; b < 26; ++b)
                    if (neighbourOnRows(keyboard, static_cast<char>('a' + a), static_cast<char>('a' + b)))
                        neighbours[k][a] |= 1u << b;
            }
            for (int a = 0; a < 27; ++a)
                for (int b = 0; b < 27; ++b) {
                    const char x = static_cast<char>('a' + a), y = static_cast<char>('a' + b);
                    int32_t c = kSubstitution;
                    if (a == 26 || b == 26)
                        c = kSubstitution;
                    else if (a == b)
                        c = kAccent;
                    else if (isVowel(x) && isVowel(y))
                        c = kVowel;
                    else if ((neighbours[k][a] >> b) & 1)
                        c = kNeighbour;
                    else if (soundAlike(x, y))
                        c = kSoundAlike;
                    substitution[k][a][b] = static_cast<uint8_t>(c);
                }
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// The base letter of a character as 0 to 25, or 26 for one without.
inline int letterIndex(char c) {
    const unsigned char b = baseOf(c);
    return b ? b - 'A' : 26;
}

}  // namespace

bool neighbourKeys(Keyboard k, char a, char b) {
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return false;
    return (tables().neighbours[static_cast<int>(k)][a - 'a'] >> (b - 'a')) & 1;
}

int32_t channelCost(const char* t, int32_t n, const char* w, int32_t m, Keyboard k) {
    n = std::min(n, kMaxCostWord);
    m = std::min(m, kMaxCostWord);
    const Tables& table = tables();
    const int kb = static_cast<int>(k);
    // What a letter costs to leave out or to add depends on its neighbours only, so each is
    // worked out once: w[j] left out is cheaper when it is one of a doubled pair; t[i] typed in
    // excess, when it repeats a letter beside it or lies on a key next to one.
    int32_t omission[kMaxCostWord], insertion[kMaxCostWord];
    int tl[kMaxCostWord], wl[kMaxCostWord];
    for (int32_t i = 0; i < n; ++i) tl[i] = letterIndex(t[i]);
    for (int32_t j = 0; j < m; ++j) wl[j] = letterIndex(w[j]);
    auto first = [](int32_t i) { return i == 0 ? kFirstLetter : 0; };
    auto near = [&](int a, int b) { return a < 26 && b < 26 && ((table.neighbours[kb][a] >> b) & 1); };
    for (int32_t j = 0; j < m; ++j) {
        const bool doubled = (j > 0 && w[j - 1] == w[j]) || (j + 1 < m && w[j + 1] == w[j]);
        omission[j] = (doubled ? kDoubling : kOmission) + first(j);
    }
    for (int32_t i = 0; i < n; ++i) {
        if ((i > 0 && t[i - 1] == t[i]) || (i + 1 < n && t[i + 1] == t[i])) {
            insertion[i] = kDoubling + first(i);
            continue;
        }
        const bool beside = (i > 0 && near(tl[i - 1], tl[i])) || (i + 1 < n && near(tl[i + 1], tl[i]));
        insertion[i] = (beside ? kNeighbourInsertion : kInsertion) + first(i);
    }
    // d[i][j]: the cost of typing t[0..i) for w[0..j), in three rows that take turns.
    int32_t rows[3][kMaxCostWord + 1];
    int32_t* before = rows[0];
    int32_t* last = rows[1];
    int32_t* row = rows[2];
    last[0] = 0;
    for (int32_t j = 1; j <= m; ++j) last[j] = last[j - 1] + omission[j - 1];
    for (int32_t i = 1; i <= n; ++i) {
        row[0] = last[0] + insertion[i - 1];
        const char x = t[i - 1];
        const uint8_t* substitution = table.substitution[kb][tl[i - 1]];
        for (int32_t j = 1; j <= m; ++j) {
            const char y = w[j - 1];
            int32_t best = last[j - 1];
            if (x != y) best += substitution[wl[j - 1]] + first(std::min(i, j) - 1);
            best = std::min(best, last[j] + insertion[i - 1]);
            best = std::min(best, row[j - 1] + omission[j - 1]);
            if (i > 1 && j > 1 && x == w[j - 2] && t[i - 2] == y && x != y)
                best = std::min(best, before[j - 2] + kSwap);
            row[j] = best;
        }
        int32_t* spare = before;
        before = last;
        last = row;
        row = spare;
    }
    return last[m];
}

int32_t editDistance(const char* a, int32_t n, const char* b, int32_t m, int32_t limit) {
    if (n - m > limit || m - n > limit) return limit + 1;
    int32_t rows[3][kMaxCostWord + 1];
    int32_t* before = rows[0];
    int32_t* last = rows[1];
    int32_t* row = rows[2];
    n = std::min(n, kMaxCostWord);
    m = std::min(m, kMaxCostWord);
    for (int32_t j = 0; j <= m; ++j) last[j] = j;
    for (int32_t i = 1; i <= n; ++i) {
        row[0] = i;
        int32_t least = row[0];
        for (int32_t j = 1; j <= m; ++j) {
            int32_t d = std::min({last[j - 1] + (a[i - 1] != b[j - 1]), last[j] + 1, row[j - 1] + 1});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            row[j] = d;
            least = std::min(least, d);
        }
        if (least > limit) return limit + 1;
        int32_t* spare = before;
        before = last;
        last = row;
        row = spare;
    }
    return std::min(last[m], limit + 1);
}

}  // namespace orth
