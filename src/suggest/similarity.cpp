#include "suggest/similarity.h"

#include <cstring>

#include "engine/char_table.h"
#include "suggest/phonetic.h"
#include "suggest/score_step.h"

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

namespace scoring {
namespace {
Bases makeBases() {
    Bases b{};
    for (int c = 0; c < 256; ++c) b.index[c] = baseLetter[c] ? static_cast<uint8_t>(baseLetter[c] - 'A' + 1) : 0;
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 26; ++j) b.similarity[i + 1][j + 1] = kLetterSimilarity[i][j];
    return b;
}
}  // namespace
// Made at load time from the character table, which is constant-initialized.
const Bases kBases = makeBases();
}  // namespace scoring

using namespace scoring;

namespace {

// One step of the comparison; false once either string has ended.
inline bool step(const char* word, const char* candidate, ScoreState& s) {
    const char* x = word + xOf(s);
    const char* y = candidate + yOf(s);
    if (!*x || !*y) return false;
    s += stepAt(x, y);
    return true;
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
            // What the step at this offset adds while the comparison stays in step: the step of
            // the pair alone, with no character after either to swap or skip to.
            uint16_t entry = 0;
            if (k < m) {
                const char x[2] = {word[k], 0}, y[2] = {key, 0};
                entry = static_cast<uint16_t>(totalOf(stepAt(x, y)));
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
    return finalReaches(s, length_ - xOf(s), kKeyBytes - yOf(s), threshold_);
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
    return !canStillReach(ScoreState{0}, wordLength_, length, floor + 1);
}

bool Scorer::soundsLikeWord(const char* candidate) const {
    char lowered[64];
    lowerCopy(candidate, lowered);
    return phoneticCodeAgrees(lowered, code_);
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

// The comparison of one candidate, pruned by canStillReach (score_step.h) when bounded (a plain
// ASCII word and candidate). A matching step leaves the bound as it was, so it is tested after the
// other steps only. The candidate lengths that can still reach the floor from a state make one
// range, which a rejected candidate leaves behind for the next ones that share its leading bytes.
// Invariant: the result is typographicalScore's whenever that is above the floor. Enforced by
// Scorer.StopsShortOnlyBelowTheFloor and Scorer.ScoresAWordThatDiffersWhereASkipLookedAhead.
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
        const int32_t rx = wordLength_ - xOf(s);
        if (canStillReach(s, rx, length - y, floor + 1)) return false;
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
        if (!soundsLikeWord(candidate)) {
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
