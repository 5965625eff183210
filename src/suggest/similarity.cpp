#include "suggest/similarity.h"

#include <cstring>

#include "engine/char_table.h"
#include "lexicon/word_tree.h"
#include "suggest/phonetic.h"
#include "suggest/suggestion_list.h"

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

namespace {

// The comparison reads base letters as 1..26 (0 for none), and their similarities from a table
// whose row and column 0 are 0, so that a pair with a character without one needs no test.
struct Bases {
    uint8_t index[256];
    int8_t similarity[27][27];
};
Bases makeBases() {
    Bases b{};
    for (int c = 0; c < 256; ++c) b.index[c] = baseLetter[c] ? static_cast<uint8_t>(baseLetter[c] - 'A' + 1) : 0;
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 26; ++j) b.similarity[i + 1][j + 1] = kLetterSimilarity[i][j];
    return b;
}
// Made at load time from the character table, which is constant-initialized.
const Bases kBases = makeBases();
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

// One step of the comparison; false once either string has ended.
inline bool step(const char* word, const char* candidate, ScoreState& s) {
    const char* x = word + xOf(s);
    const char* y = candidate + yOf(s);
    if (!*x || !*y) return false;
    s += *x == *y ? kMatch : stepApartBy(x, y);
    return true;
}

// The score at the end of a comparison: every byte left over in either string is worth 50.
inline int16_t finalScore(ScoreState s, int32_t wordLeft, int32_t candidateLeft) {
    if (totalOf(s) <= 0) return 0;
    const int32_t rest = wordLeft + candidateLeft;
    return static_cast<int16_t>((totalOf(s) + 50 * rest) / (positionsOf(s) + rest));
}

// The whole comparison of two strings of known lengths; every letter left over in either is
// worth 50.
int16_t scoreOfLengths(const char* word, int32_t wordLength, const char* candidate, int32_t candidateLength) {
    if (!word[0]) return 0;
    ScoreState s = 0;
    while (step(word, candidate, s)) {
    }
    return finalScore(s, wordLength - xOf(s), candidateLength - yOf(s));
}

}  // namespace

int16_t typographicalScore(const char* word, const char* candidate) {
    return scoreOfLengths(word, static_cast<int32_t>(std::strlen(word)), candidate,
                          static_cast<int32_t>(std::strlen(candidate)));
}

KeyScorer::KeyScorer(const char* word, int threshold)
    : word_(word), length_(static_cast<int32_t>(std::strlen(word))), threshold_(threshold) {
    const int32_t m = length_ < kKeyBytes ? length_ : kKeyBytes;
    for (int32_t k = 0; k < kKeyBytes; ++k) {
        // The base letters of the word's characters at the neighbouring offsets: only a key byte
        // with one of them can lead the comparison to a swap or a skip.
        uint32_t neighbours = 0;
        for (int32_t i = k - 1; i <= k + 1; i += 2)
            if (i >= 0 && i < length_ && baseOf(word[i])) neighbours |= baseBit(word[i]);
        for (int c = 0; c < 256; ++c) {
            const char key = static_cast<char>(c);
            // What the step at this offset adds while the comparison stays in step: the pair's
            // value by the first rule that applies to it, which for a pair with the same base
            // (or two characters without one) looks at nothing else.
            uint16_t entry = 0;
            if (k < m) {
                const char x = word[k];
                const unsigned char bx = baseOf(x), by = baseOf(key);
                if (key == x) {
                    entry = 100;
                } else if (bx == by) {
                    if (isLower(x) != isLower(key)) entry += 95;
                    if (toLower(x) != toLower(key)) entry += 90;
                } else if (bx && by) {
                    entry = static_cast<uint16_t>(kLetterSimilarity[bx - 'A'][by - 'A']);
                }
            }
            if (baseBit(key) & neighbours) entry |= kShares;
            byte_[k][c] = entry;
        }
    }
    if (length_ > 1) secondBase_ = baseOf(word[1]);
    // A plain ASCII byte is worth a match at most, against an ASCII character: against an accented
    // capital, its small letter without the accent is worth 185.
    for (int c = 0; c < 0x80; ++c) {
        const uint32_t inStep = byte_[kKeyBytes - 1][c] & (kShares - 1);
        if (inStep > mostOfThird_) mostOfThird_ = inStep;
    }
    const int32_t rest = (length_ - m) + (kKeyBytes - m);
    rest50_ = static_cast<uint32_t>(50 * rest);
    const uint64_t positions = m + rest > 0 ? static_cast<uint64_t>(m + rest) : 1;
    reciprocal_ = ((uint64_t{1} << 32) + positions - 1) / positions;
    needed_ = threshold * static_cast<int32_t>(positions);
}

ScoreState KeyScorer::comparedState(uint32_t packed) const {
    const char key[kKeyBytes + 1] = {static_cast<char>(packed >> 16), static_cast<char>(packed >> 8),
                                     static_cast<char>(packed), 0};
    // The first step reads the first two bytes of each only, and sorted keys come in runs that
    // share theirs: it is taken once for the run.
    ScoreState s = 0;
    bool more = true;
    if (packed >> 8 == firstPair_) {
        s = afterFirst_;
        more = firstGoesOn_;
    } else {
        more = step(word_, key, s);
        firstPair_ = packed >> 8;
        afterFirst_ = s;
        firstGoesOn_ = more;
    }
    while (more && step(word_, key, s)) {
    }
    return s;
}

int16_t KeyScorer::compared(uint32_t packed) const {
    if (!length_) return 0;
    const ScoreState s = comparedState(packed);
    return finalScore(s, length_ - xOf(s), kKeyBytes - yOf(s));
}

bool KeyScorer::comparedReaches(uint32_t packed) const {
    if (!length_) return threshold_ <= 0;
    const ScoreState s = comparedState(packed);
    if (totalOf(s) <= 0) return threshold_ <= 0;
    // The score, rounded down, is threshold or more when the sum it divides is threshold times
    // the positions or more.
    const int32_t rest = (length_ - xOf(s)) + (kKeyBytes - yOf(s));
    return totalOf(s) + 50 * rest >= threshold_ * (positionsOf(s) + rest);
}

int16_t KeyScorer::operator()(const char* key) const {
    const auto byte = [key](int k) { return static_cast<uint32_t>(static_cast<unsigned char>(key[k])); };
    return (*this)(byte(0) << 16 | byte(1) << 8 | byte(2));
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
    : function_(function),
      word_(word),
      phonetic_(function == phoneticScore),
      typographical_(function == typographicalScore || phonetic_),
      wordLength_(static_cast<int32_t>(std::strlen(word))) {
    for (const char* p = word; *p && wordAscii_; ++p) wordAscii_ = static_cast<unsigned char>(*p) < 0x80;
    incremental_ = typographical_ && word[0] && wordLength_ < kMaxLength;
    states_[0] = 0;
    if (phonetic_) {
        char lowered[64];
        lowerCopy(word, lowered);
        phoneticCode(lowered, code_);
    }
}

int16_t Scorer::operator()(const char* candidate, int floor) {
    if (!incremental_) return next(candidate, static_cast<int32_t>(std::strlen(candidate)), 0, floor);
    // Candidates from a lexicon in memory come from anywhere, so the last one is kept here to
    // see how much of it the next one shares.
    int32_t shared = 0;
    while (shared < previousLength_ && candidate[shared] == previous_[shared]) ++shared;
    int32_t n = shared;
    for (; candidate[n]; ++n) {
        if (n == kMaxLength) {
            restart();
            return next(candidate, static_cast<int32_t>(std::strlen(candidate)), 0, floor);
        }
        previous_[n] = candidate[n];
    }
    previous_[n] = 0;
    previousLength_ = n;
    return next(previous_, n, shared, floor);
}

bool Scorer::outOfReach(int32_t length, int floor) const {
    if (!typographical_ || !wordAscii_ || floor < 0) return false;
    // The bound of compare() below, before the first step.
    const int32_t m = wordLength_ < length ? wordLength_ : length, M = wordLength_ < length ? length : wordLength_;
    return 50 * (m + M) < (floor + 1) * M;
}

void Scorer::restart() {
    firstHigh_ = 0;
    walk_ = Walk{};
    previousLength_ = 0;
}

namespace {
// n / d for 0 <= n < 65536 and 1 <= d <= 64 without a division instruction, which a refusal
// would otherwise wait on: with m the least multiple of 1/d in units of 2^-32 above it, n m
// errs by less than n 2^-32 < 1/d, too little to reach the next whole number.
struct Reciprocals {
    uint64_t of[65];
};
constexpr Reciprocals makeReciprocals() {
    Reciprocals r{};
    for (uint64_t d = 1; d <= 64; ++d) r.of[d] = ((uint64_t{1} << 32) + d - 1) / d;
    return r;
}
constexpr Reciprocals kReciprocals = makeReciprocals();
inline int32_t quotient(int32_t n, int32_t d) {
    return static_cast<int32_t>((static_cast<uint64_t>(n) * kReciprocals.of[d]) >> 32);
}
}  // namespace

// Only in ASCII is no position worth more than 100, which the bounds here rely on (bounded is
// false otherwise): a position where both strings move on gives at most 100, a swap 120 over two
// positions, a letter of one string alone 50. With m and M the shorter and longer of the
// remaining lengths, the rest adds at most 50 (m + M) to the total and at least M positions. A
// matching position leaves that bound as it was, so it is tested after the others only.
//
// For a given rest of the word, the bound rises with the candidate's rest up to the same length
// and falls beyond it (at a floor of 50 or more), so the lengths within reach of a state make one
// range, perhaps empty. A refused candidate leaves that range of its state: a later candidate
// that shares the bytes which led there, and is plain ASCII as well, is refused unread when its
// length lies outside, as long as the floor does not fall.
template <bool bounded>
int16_t Scorer::compare(const char* candidate, int32_t length, int32_t shared, int floor) {
    Walk& walk = walk_;
    if (shared > walk.carried) shared = walk.carried;
    if (bounded && walk.outOfReach(shared, length, floor)) {
        walk.carried = shared;
        return 0;
    }
    if (shared < walk.failedFrom) walk.failedFrom = kNever;
    walk.carried = length;

    // The steps that read only shared bytes are taken over: a step that starts at candidate
    // offset j reads offsets j and j + 1 at most.
    ScoreState* const states = states_;
    int32_t k = walk.stateCount - 1;
    while (k > 0 && yOf(states[k - 1]) + 1 >= shared) --k;
    walk.stateCount = k + 1;

    auto beyondReach = [&](ScoreState s) {
        const int32_t total = totalOf(s), positions = positionsOf(s), y = yOf(s);
        const int32_t rx = wordLength_ - xOf(s), ry = length - y;
        const int32_t M = rx < ry ? ry : rx;
        if (total + 50 * (rx + ry) >= (floor + 1) * (positions + M)) return false;
        if (floor >= 50) {
            const int32_t c = floor + 1;
            walk.failedFrom = walk.stateCount > 1 ? yOf(states[walk.stateCount - 2]) + 2 : 0;
            walk.failedFloor = floor;
            if (total + 100 * rx < c * (positions + rx)) {
                walk.reachFrom = walk.reachTo = 256;  // no length is: every word is shorter
            } else {
                // Shorter rests: total + 50 (rx + ry) >= c (positions + rx); longer ones:
                // total + 50 (rx + ry) >= c (positions + ry).
                const int32_t below = c * (positions + rx) - total - 50 * rx;
                walk.reachFrom = y + (below <= 0 ? 0 : (below + 49) / 50);
                walk.reachTo = y + quotient(total + 50 * rx - c * positions, c - 50);
            }
        }
        return true;
    };
    ScoreState s = states[k];
    if (bounded && beyondReach(s)) return 0;
    for (;;) {
        const char* x = word_ + xOf(s);
        const char* y = candidate + yOf(s);
        if (!*x || !*y) break;
        if (*x == *y) {
            s += kMatch;
            states[walk.stateCount++] = s;
            continue;
        }
        s += stepApartBy(x, y);
        states[walk.stateCount++] = s;
        if (bounded && beyondReach(s)) return 0;
    }
    return finalScore(s, wordLength_ - xOf(s), length - yOf(s));
}

int16_t Scorer::next(const char* candidate, int32_t length, int32_t shared, int floor, int ascii) {
    if (!typographical_) return function_(word_, candidate);
    // A candidate from elsewhere makes the copy that operator() compares with stale.
    if (candidate != previous_) previousLength_ = 0;
    if (phonetic_) {
        char lowered[64];
        lowerCopy(candidate, lowered);
        if (!phoneticCodeAgrees(lowered, code_)) {
            // Not compared: the states stay those of an earlier candidate, which this one's
            // successors share no more with than with this one.
            if (shared < walk_.carried) walk_.carried = shared;
            return 0;
        }
    }
    if (!incremental_ || length >= kMaxLength) {
        restart();
        return typographicalScore(word_, candidate);
    }
    if (shared > walk_.carried) shared = walk_.carried;
    if (ascii >= 0) {
        firstHigh_ = ascii ? length : 0;
    } else if (firstHigh_ >= shared) {
        firstHigh_ = shared;
        while (firstHigh_ < length && static_cast<unsigned char>(candidate[firstHigh_]) < 0x80) ++firstHigh_;
    }
    if (floor >= 0 && wordAscii_ && firstHigh_ == length) return compare<true>(candidate, length, shared, floor);
    return compare<false>(candidate, length, shared, floor);
}

bool Scorer::scoreTree(const WordNode* nodes, uint32_t count, SuggestionList& list, int atLeast) {
    if (!typographical_ || !incremental_) return false;
    // stateAt[d]: the comparison after the steps that read no byte of the candidate beyond its
    // first d, which the nodes below depth d share.
    ScoreState stateAt[kWordTreeDepth + 1];
    stateAt[0] = 0;
    // The bytes of the nodes on the way to the one visited: the candidate, as far as it is known.
    char path[kWordTreeDepth + 2];
    const char* const word = word_;
    const int32_t wordLength = wordLength_;
    const bool plainWord = wordAscii_;
    int floor = list.floor(atLeast);
    // Whether no word of a length from shortest to longest can score above the floor from state
    // s, by the bound of compare(): the rest of the candidate of the length that gains most is
    // as long as the rest of the word, or as near it as the lengths allow (beyond it every byte
    // is worth 50, which at a floor of 50 or more gains nothing), or the longest for a lower floor.
    const auto beyondReach = [wordLength](ScoreState s, int32_t shortest, int32_t longest, int32_t c) {
        const int32_t y = yOf(s);
        const int32_t rx = wordLength - xOf(s);
        int32_t ry = longest - y;
        if (c > 50) {
            const int32_t low = shortest - y;
            ry = rx < low ? low : (rx < ry ? rx : ry);
        }
        const int32_t most = rx < ry ? ry : rx;
        return totalOf(s) + 50 * (rx + ry) < c * (positionsOf(s) + most);
    };
    const auto soundsAlike = [this](const char* candidate) {
        char lowered[64];
        lowerCopy(candidate, lowered);
        return phoneticCodeAgrees(lowered, code_);
    };
    int32_t c = floor + 1;
    // onlyBase[d]: the base letter a node at depth d must have to be visited (kEvery: any), set
    // by the node above it; see below.
    constexpr uint8_t kEvery = 0xFF;
    uint8_t onlyBase[kWordTreeDepth + 2];
    onlyBase[1] = kEvery;
    // nextFor[d]: the base letter below which nodes at depth d come to nextState[d] by their
    // first step, all the others (kEvery: none do).
    uint8_t nextFor[kWordTreeDepth + 2];
    ScoreState nextState[kWordTreeDepth + 2];
    nextFor[1] = kEvery;
    uint32_t k = 0;
    while (k < count) {
        const WordNode node = nodes[k];
        const int32_t depth = node.depth;
        if (onlyBase[depth] != kEvery && baseIndex(static_cast<char>(node.byte)) != onlyBase[depth]) {
            k = node.end & kNodeIndex;
            continue;
        }
        path[depth - 1] = static_cast<char>(node.byte);
        ScoreState s = stateAt[depth - 1];
        // Only in ASCII is no position worth more than 100, which the bound relies on.
        const bool bounded = plainWord && !(node.end & kNodeNotPlain);
        bool out;
        if (nextFor[depth] != kEvery && baseIndex(static_cast<char>(node.byte)) != nextFor[depth]) {
            s = nextState[depth];
            out = bounded && beyondReach(s, node.shortest, node.longest, c);
        } else {
            // The node above was tested from the same state for the same words and more.
            out = bounded && (node.end & kNodeNarrows) && beyondReach(s, node.shortest, node.longest, c);
        }
        // The steps that read no byte below the node: a step at candidate offset j reads j + 1.
        while (!out && yOf(s) + 1 < depth && xOf(s) < wordLength) {
            const char* x = word + xOf(s);
            const char* y = path + yOf(s);
            if (*x == *y) {
                s += kMatch;
            } else {
                s += stepApartBy(x, y);
                out = bounded && beyondReach(s, node.shortest, node.longest, c);
            }
        }
        if (out) {
            k = node.end & kNodeIndex;
            continue;
        }
        stateAt[depth] = s;
        onlyBase[depth + 1] = kEvery;
        nextFor[depth + 1] = kEvery;
        if (bounded && (node.end & kNodeForks) && yOf(s) == depth - 1 && xOf(s) < wordLength) {
            // The next step pairs this node's byte with the word's character and reads the byte of
            // a node below only to look for a swap or a skip (after the same letter, not at all):
            // every node below whose byte lacks the character's base letter comes to the state of
            // the step with no byte below, whose NUL has no letter. When the letters differ and
            // none of the words can beat the floor from there, only the nodes with it are visited.
            const char* x = word + xOf(s);
            const char* y = path + yOf(s);
            path[depth] = 0;
            const ScoreState next = s + (*x == *y ? kMatch : stepApartBy(x, y));
            const uint8_t bx = baseIndex(*x);
            const uint8_t letter = bx ? bx : kEvery - 1;
            if (baseIndex(*y) == bx) {
                nextState[depth + 1] = next;
                nextFor[depth + 1] = kEvery - 1;
            } else if (beyondReach(next, node.shortest, node.longest, c)) {
                onlyBase[depth + 1] = letter;
            } else {
                nextState[depth + 1] = next;
                nextFor[depth + 1] = letter;
            }
        }
        if (node.end & kNodeEndsWord) {
            path[depth] = 0;
            while (xOf(s) < wordLength && yOf(s) < depth) {
                const char* x = word + xOf(s);
                const char* y = path + yOf(s);
                s += *x == *y ? kMatch : stepApartBy(x, y);
            }
            // Every byte left over in either is worth 50; the score, rounded down, beats the floor
            // when the sum it divides is at least c times the positions, which spares the division
            // for the words the list refuses.
            const int32_t rest = (wordLength - xOf(s)) + (depth - yOf(s));
            const int32_t sum = totalOf(s) + 50 * rest, positions = positionsOf(s) + rest;
            if (totalOf(s) > 0 && sum >= c * positions) {
                // A word that does not sound alike scores 0 by the phonetic score.
                if (!phonetic_ || soundsAlike(path)) {
                    insertSuggestion(list, path, static_cast<int16_t>(sum / positions));
                    floor = list.floor(atLeast);
                    c = floor + 1;
                }
            }
        }
        ++k;
    }
    // The states are the tree's, which a candidate given to next() shares nothing with.
    restart();
    return true;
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
