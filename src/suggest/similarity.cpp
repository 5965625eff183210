#include "suggest/similarity.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/char_table.h"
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

// One step of the comparison at two characters that differ, neither of them a NUL.
inline void stepApart(const char* x, const char* y, ScoreState& s) {
    ++s.positions;
    const uint8_t bx = baseIndex(*x), by = baseIndex(*y);
    if (bx == by) {
        if (isLower(*x) != isLower(*y)) s.total += 95;
        if (toLower(*x) != toLower(*y)) s.total += 90;
        ++s.x, ++s.y;
        return;
    }
    // A base of 0 at x[1] also stands for the end of the word, so the look-ahead never passes
    // the NUL.
    const uint8_t nx = baseIndex(x[1]), ny = baseIndex(y[1]);
    if (nx && ny && by == nx && bx == ny) {
        s.total += 120;
        ++s.positions;
        s.x += 2, s.y += 2;
    } else if (nx && by == nx) {
        s.total += 50;
        ++s.x;
    } else if (ny && bx == ny) {
        s.total += 50;
        ++s.y;
    } else {
        s.total += kBases.similarity[bx][by];
        ++s.x, ++s.y;
    }
}

// One step of the comparison; false once either string has ended.
inline bool step(const char* word, const char* candidate, ScoreState& s) {
    const char* x = word + s.x;
    const char* y = candidate + s.y;
    if (!*x || !*y) return false;
    if (*x == *y) {
        ++s.positions;
        s.total += 100;
        ++s.x, ++s.y;
    } else {
        stepApart(x, y, s);
    }
    return true;
}

// The whole comparison of two strings of known lengths; every letter left over in either is
// worth 50.
int16_t scoreOfLengths(const char* word, int32_t wordLength, const char* candidate, int32_t candidateLength) {
    if (!word[0]) return 0;
    ScoreState s{0, 0, 0, 0};
    while (step(word, candidate, s)) {
    }
    if (s.total <= 0) return 0;
    const int32_t rest = (wordLength - s.x) + (candidateLength - s.y);
    return static_cast<int16_t>((s.total + 50 * rest) / (s.positions + rest));
}

}  // namespace

int16_t typographicalScore(const char* word, const char* candidate) {
    return scoreOfLengths(word, static_cast<int32_t>(std::strlen(word)), candidate,
                          static_cast<int32_t>(std::strlen(candidate)));
}

namespace {
constexpr int32_t kKeyLength = 3;
// A bit for each base letter, and bit 26 for a character without one.
uint32_t baseBit(char c) {
    const unsigned char b = baseOf(c);
    return b ? 1u << (b - 'A') : 1u << 26;
}
}  // namespace

KeyScorer::KeyScorer(const char* word, int threshold)
    : word_(word), length_(static_cast<int32_t>(std::strlen(word))), threshold_(threshold) {
    const int32_t m = length_ < kKeyLength ? length_ : kKeyLength;
    for (int32_t k = 0; k < kKeyLength; ++k) {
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
    const int32_t rest = (length_ - m) + (kKeyLength - m);
    rest50_ = static_cast<uint32_t>(50 * rest);
    const uint64_t positions = m + rest > 0 ? static_cast<uint64_t>(m + rest) : 1;
    reciprocal_ = ((uint64_t{1} << 32) + positions - 1) / positions;
    needed_ = threshold * static_cast<int32_t>(positions);
}

int16_t KeyScorer::compared(uint32_t packed) const {
    if (!length_) return 0;
    const char key[kKeyLength + 1] = {static_cast<char>(packed >> 16), static_cast<char>(packed >> 8),
                                      static_cast<char>(packed), 0};
    // The first step reads the first two bytes of each only, and sorted keys come in runs that
    // share theirs: it is taken once for the run.
    ScoreState s{0, 0, 0, 0};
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
    if (s.total <= 0) return 0;
    const int32_t rest = (length_ - s.x) + (kKeyLength - s.y);
    return static_cast<int16_t>((s.total + 50 * rest) / (s.positions + rest));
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
    states_[0] = {0, 0, 0, 0};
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

inline uint32_t Scorer::passOver(Walk& walk, const uint8_t* length, const uint8_t* shared, const uint8_t* ascii,
                                 const uint8_t* branch, uint32_t at, int floor) const {
    if (walk.failedFrom == kNever || floor < walk.failedFloor || walk.carried < walk.failedFrom) return at;
    // Kept in locals: the byte arrays could alias the walk as far as the compiler knows.
    const uint32_t from = static_cast<uint32_t>(walk.failedFrom);
    const uint32_t low = static_cast<uint32_t>(walk.reachFrom),
                   span = static_cast<uint32_t>(walk.reachTo - walk.reachFrom);
    const bool loose = walk.loose;
    // The letter in both cases; for none, a NUL and a space, which at most keep a word with one
    // there from being passed over.
    const uint8_t avoid0 = walk.avoid, avoid1 = walk.avoid | 0x20;
    // Every word passed over shares at least `from` bytes with the one before it (one less when
    // passed over loosely), so the states are good for that many bytes after it. Taking them as
    // good for no more, whatever the words share beyond, costs a step at most and spares the loop
    // keeping the least of their shares.
    walk.carried = walk.failedFrom;
    // ascii[count] is 0, which ends the loops at the end of the run.
    const auto loosely = [&](uint32_t w) {
        return loose && shared[w] + 1u == from && branch[w] != avoid0 && branch[w] != avoid1;
    };
    const auto passable = [&](uint32_t w) {
        if (!ascii[w] || length[w] - low <= span) return false;
        if (shared[w] >= from) return true;
        if (!loosely(w)) return false;
        walk.carried = walk.failedFrom - 1;
        return true;
    };
    // Half the time not even the next word is passed over, which is told before the loop below
    // is set up.
    if (!passable(at + 1)) return at;
    ++at;
#if defined(__SSE2__)
    // Sixteen words at a time: how many a run holds is anyone's guess, so a loop that stops at
    // its end would guess wrong at almost every refusal. With the range as bytes, a length lies
    // outside it when it is below low or above high (a low of 256 or more puts every length
    // below; an empty range keeps every word, as span then wraps to more than any difference).
    if (walk.reachFrom <= walk.reachTo && from <= 0xFF) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i fromBytes = _mm_set1_epi8(static_cast<char>(from));
        const __m128i looseBytes = _mm_set1_epi8(static_cast<char>(from - 1));
        const __m128i looseMask = loose ? _mm_cmpeq_epi8(zero, zero) : zero;
        const __m128i avoidBytes0 = _mm_set1_epi8(static_cast<char>(avoid0));
        const __m128i avoidBytes1 = _mm_set1_epi8(static_cast<char>(avoid1));
        const bool everyLength = low > 0xFF;
        const __m128i lowBytes = _mm_set1_epi8(static_cast<char>(everyLength ? 0 : low));
        const __m128i highBytes = _mm_set1_epi8(static_cast<char>(walk.reachTo > 0xFF ? 0xFF : walk.reachTo));
        for (uint32_t next = at + 1;; next += 16) {
            const auto load = [next](const uint8_t* bytes) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + next));
            };
            const __m128i lengths = load(length);
            const __m128i shares = load(shared);
            const __m128i branches = load(branch);
            const __m128i looseOnes = _mm_andnot_si128(
                _mm_or_si128(_mm_cmpeq_epi8(branches, avoidBytes0), _mm_cmpeq_epi8(branches, avoidBytes1)),
                _mm_and_si128(looseMask, _mm_cmpeq_epi8(shares, looseBytes)));
            const __m128i sharesEnough =
                _mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(fromBytes, shares), zero), looseOnes);
            const __m128i notPlain = _mm_cmpeq_epi8(load(ascii), zero);
            const __m128i within = everyLength ? zero
                                               : _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(lowBytes, lengths), zero),
                                                               _mm_cmpeq_epi8(_mm_subs_epu8(lengths, highBytes), zero));
            const uint32_t kept =
                ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(_mm_or_si128(notPlain, within), sharesEnough)));
            const uint32_t stop = static_cast<uint32_t>(__builtin_ctz(kept | 0x10000));
            if (static_cast<uint32_t>(_mm_movemask_epi8(looseOnes)) & ((1u << stop) - 1))
                walk.carried = walk.failedFrom - 1;
            if (stop < 16) return next + stop - 1;
        }
    }
#endif
    while (passable(at + 1)) ++at;
    return at;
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
// Kept inline: the sorted walk keeps its Walk in registers only when this is part of its loop.
template <bool bounded, bool passed>
[[gnu::always_inline]] inline int16_t Scorer::compare(Walk& walk, const char* candidate, int32_t length, int32_t shared,
                                                      int floor) {
    if (shared > walk.carried) shared = walk.carried;
    if (bounded && !passed && walk.outOfReach(shared, length, floor)) {
        walk.carried = shared;
        return 0;
    }
    if (shared < walk.failedFrom) walk.failedFrom = kNever;
    walk.carried = length;

    // The steps that read only shared bytes are taken over: a step that starts at candidate
    // offset j reads offsets j and j + 1 at most.
    ScoreState* const states = states_;
    int32_t k = walk.stateCount - 1;
    while (k > 0 && states[k - 1].y + 1 >= shared) --k;
    walk.stateCount = k + 1;

    auto beyondReach = [&](const ScoreState& s) {
        const int32_t rx = wordLength_ - s.x, ry = length - s.y;
        const int32_t M = rx < ry ? ry : rx;
        if (s.total + 50 * (rx + ry) >= (floor + 1) * (s.positions + M)) return false;
        if (floor >= 50) {
            const int32_t c = floor + 1;
            walk.failedFrom = walk.stateCount > 1 ? states[walk.stateCount - 2].y + 2 : 0;
            walk.failedFloor = floor;
            walk.loose = false;
            if (walk.stateCount > 1) {
                // The step that came to this state: one that moved on by one byte in the word
                // read the candidate's next byte only to look for a swap or a skip, and after a
                // match or a change of case or accent not at all; other bytes there come to the
                // same state. Unless the step before it read that byte too: a skip in the word
                // leaves the candidate's offset where it was and has looked one byte ahead.
                const ScoreState& before = states[walk.stateCount - 2];
                const ScoreState& after = states[walk.stateCount - 1];
                const bool aheadBefore = walk.stateCount > 2 && states[walk.stateCount - 3].y == before.y;
                if (after.x == before.x + 1 && !aheadBefore) {
                    const uint8_t bx = baseIndex(word_[before.x]);
                    const bool alike = after.y == before.y + 1 && bx == baseIndex(candidate[before.y]);
                    walk.loose = true;
                    walk.avoid = alike || !bx ? 0 : static_cast<uint8_t>('A' + bx - 1);
                }
            }
            if (s.total + 100 * rx < c * (s.positions + rx)) {
                walk.reachFrom = walk.reachTo = 256;  // no length is: every word is shorter
            } else {
                // Shorter rests: total + 50 (rx + ry) >= c (positions + rx); longer ones:
                // total + 50 (rx + ry) >= c (positions + ry).
                const int32_t below = c * (s.positions + rx) - s.total - 50 * rx;
                walk.reachFrom = s.y + (below <= 0 ? 0 : (below + 49) / 50);
                walk.reachTo = s.y + quotient(s.total + 50 * rx - c * s.positions, c - 50);
            }
        }
        return true;
    };
    ScoreState s = states[k];
    if (bounded && beyondReach(s)) return 0;
    for (;;) {
        const char* x = word_ + s.x;
        const char* y = candidate + s.y;
        if (!*x || !*y) break;
        if (*x == *y) {
            ++s.positions;
            s.total += 100;
            ++s.x, ++s.y;
            states[walk.stateCount++] = s;
            continue;
        }
        stepApart(x, y, s);
        states[walk.stateCount++] = s;
        if (bounded && beyondReach(s)) return 0;
    }
    if (s.total <= 0) return 0;
    // Every byte left over in either string is worth 50.
    const int32_t rest = (wordLength_ - s.x) + (length - s.y);
    return static_cast<int16_t>((s.total + 50 * rest) / (s.positions + rest));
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
    if (floor >= 0 && wordAscii_ && firstHigh_ == length)
        return compare<true, false>(walk_, candidate, length, shared, floor);
    return compare<false, false>(walk_, candidate, length, shared, floor);
}

template <class ScoreOne>
[[gnu::always_inline]] inline void Scorer::runSorted(Walk& walk, const char* text, const uint32_t* offset,
                                                     const uint8_t* length, const uint8_t* shared, const uint8_t* ascii,
                                                     const uint8_t* branch, uint32_t count, SuggestionList& list,
                                                     int atLeast, ScoreOne scoreOne) {
    int floor = list.floor(atLeast);
    for (uint32_t i = 0; i < count; ++i) {
        const char* candidate = text + offset[i];
        const int16_t s = scoreOne(i, candidate, floor);
        if (s > floor) {
            insertSuggestion(list, candidate, s);
            floor = list.floor(atLeast);
        }
        // Also after a word the list took: a refusal before it may put the words after it out
        // of reach at the floor that has risen.
        i = passOver(walk, length, shared, ascii, branch, i, floor);
    }
}

void Scorer::scoreSorted(const char* text, const uint32_t* offset, const uint8_t* length, const uint8_t* shared,
                         const uint8_t* ascii, const uint8_t* branch, uint32_t count, SuggestionList& list,
                         int atLeast) {
    if (!typographical_ || phonetic_ || !incremental_ || !wordAscii_) {
        runSorted(walk_, text, offset, length, shared, ascii, branch, count, list, atLeast,
                  [&](uint32_t i, const char* candidate, int floor) {
                      return next(candidate, length[i], shared[i], floor, ascii[i]);
                  });
        return;
    }
    // The comparison itself, on a copy of the walk, which the compiler can keep in registers.
    Walk walk = walk_;
    runSorted(walk, text, offset, length, shared, ascii, branch, count, list, atLeast,
              [&](uint32_t i, const char* candidate, int floor) {
                  return ascii[i] ? compare<true, true>(walk, candidate, length[i], shared[i], floor)
                                  : compare<false, true>(walk, candidate, length[i], shared[i], floor);
              });
    walk_ = walk;
    // The states are of a candidate that previous_ does not hold, and its bytes were not
    // looked at for high ones.
    previousLength_ = 0;
    firstHigh_ = 0;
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
