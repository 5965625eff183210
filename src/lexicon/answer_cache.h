// The answers of recent look-ups of short words in a compressed lexicon, by a hash of the word.
// Running text repeats its common words all the time, and each answer otherwise costs a search
// of a segment. Kept only without a cache budget: then every segment once read stays, and an
// answer never changes.
//
// The cache is set-associative: four words share a set, in one cache line, from the one used
// last (its front) to the one used longest ago. A rare word then pushes out the oldest of the
// four rather than a common word it happens to collide with, and a look-up reads one line of
// memory. The checker reads the cache in place before it calls the lexicon (cachedAnswer).
#pragma once

#include <cstdint>
#include <cstring>

namespace orth {

constexpr int kCachedWordSize = 16;  // the longest cached word is one less
constexpr uint32_t kAnswerSets = 8192;
constexpr int kAnswerWays = 4;

struct CachedWord {
    // The word's bytes, NUL-padded, as two little-endian numbers; the last byte, never part of a
    // word, holds the answer bits below. All zero for a free entry.
    uint64_t word[2];
};
struct AnswerSet {
    CachedWord way[kAnswerWays];
};

// kAnswerSets sets from the first cache-line boundary of the storage on (set when the lexicon
// opens); zero bytes are an empty cache.
struct AnswerCache {
    AnswerSet* sets;
    unsigned char storage[(kAnswerSets + 1) * sizeof(AnswerSet)];
};

namespace answers {

// Bits of a cached word's answer byte: whether each kind of look-up was answered, and how.
constexpr uint8_t kKnownSensitive = 1, kFoundSensitive = 2, kKnownIgnoringCase = 4, kFoundIgnoringCase = 8;
constexpr int kAnswerShift = 56;  // the answer byte within word[1]
constexpr uint64_t kWordBits = (uint64_t{1} << kAnswerShift) - 1;

// Loads of word bytes as little-endian numbers: the first byte lowest.
template <class T>
uint64_t loadBytes(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = sizeof v == 8 ? static_cast<T>(__builtin_bswap64(v))
                      : static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(v)));
#endif
    return v;
}
inline uint64_t load64(const char* p) { return loadBytes<uint64_t>(p); }
inline uint64_t load32(const char* p) { return loadBytes<uint32_t>(p); }

// The first n bytes of w (n at most 8) as a little-endian number, read without a loop and
// without touching a byte past them: two overlapping loads, whose common bytes agree.
inline uint64_t leadingBytes(const char* w, int32_t n) {
    if (n >= 8) return load64(w);
    if (n >= 4) return load32(w) | (load32(w + n - 4) << (8 * (n - 4)));
    if (n == 0) return 0;
    const auto byte = [w](int32_t i) { return uint64_t{static_cast<unsigned char>(w[i])} << (8 * i); };
    return byte(0) | byte(n >> 1) | byte(n - 1);
}

// The answer bits of a look-up of the kind asked.
constexpr uint64_t knownBit(bool caseSensitive) {
    return uint64_t{caseSensitive ? kKnownSensitive : kKnownIgnoringCase} << kAnswerShift;
}
constexpr uint64_t foundBit(bool caseSensitive) {
    return uint64_t{caseSensitive ? kFoundSensitive : kFoundIgnoringCase} << kAnswerShift;
}

}  // namespace answers

// A word of length n (1 to 15) NUL-padded to sixteen bytes, as two little-endian numbers: the
// cache's key.
inline void paddedWord(const char* word, int32_t n, uint64_t (&key)[2]) {
    key[0] = answers::leadingBytes(word, n);
    key[1] = n > 8 ? answers::load64(word + n - 8) >> (8 * (16 - n)) : 0;
}

// The set of a word padded by paddedWord.
inline uint32_t answerSetOf(const uint64_t (&key)[2]) {
    const uint64_t h = (key[0] * 0x9E3779B97F4A7C15ull) ^ (key[1] * 0xC2B2AE3D27D4EB4Full);
    return static_cast<uint32_t>(h >> 40) & (kAnswerSets - 1);
}

// Whether words of length characters fit the cache.
inline bool cachesLength(int32_t length) { return length > 0 && length < kCachedWordSize; }

// Whether an entry holds the word whose key paddedWord made.
inline bool holds(const CachedWord& w, const uint64_t (&key)[2]) {
    return w.word[0] == key[0] && (w.word[1] & answers::kWordBits) == key[1];
}

// Whether the cache holds the word of length characters (padded by paddedWord) as found, in any
// of its set's ways: a cache hit that answers without a look-up, and changes nothing.
inline bool cachedAsFound(const AnswerCache& cache, int32_t length, const uint64_t (&key)[2], bool caseSensitive) {
    using namespace answers;
    if (!cachesLength(length)) return false;
    const uint64_t mask = knownBit(caseSensitive) | foundBit(caseSensitive);
    for (const CachedWord& w : cache.sets[answerSetOf(key)].way)
        if (holds(w, key)) return (w.word[1] & mask) == mask;
    return false;
}

// The lexicon's answer when the word's set holds it at its front, as the last word asked of the
// set: 1 found, 0 not found, -1 when the front does not answer (a cache miss). Such a look-up
// would move nothing, so reading the answer here leaves the lexicon as the call would.
inline int cachedAnswer(const AnswerCache& cache, int32_t length, const uint64_t (&key)[2], bool caseSensitive) {
    using namespace answers;
    if (!cachesLength(length)) return -1;
    const CachedWord& w = cache.sets[answerSetOf(key)].way[0];
    if (!holds(w, key) || !(w.word[1] & knownBit(caseSensitive))) return -1;
    return (w.word[1] & foundBit(caseSensitive)) != 0;
}

// Makes the word the front of its set: the word found moves to the front, the ones before it one
// place back; a word not held takes the front in the same way, and the last of the set leaves.
// Returns the front entry and whether it held the word before.
inline CachedWord& moveToFront(AnswerCache& cache, const uint64_t (&key)[2], bool& held) {
    AnswerSet& set = cache.sets[answerSetOf(key)];
    int at = 0;
    while (at < kAnswerWays && !holds(set.way[at], key)) ++at;
    held = at < kAnswerWays;
    if (at > 0) {
        static_assert(kAnswerWays == 4, "the moves below are written out for four ways");
        const int last = held ? at : kAnswerWays - 1;
        const CachedWord moved = held ? set.way[at] : CachedWord{{key[0], key[1]}};
        const CachedWord w0 = set.way[0], w1 = set.way[1], w2 = set.way[2];
        set.way[1] = w0;
        if (last >= 2) set.way[2] = w1;
        if (last >= 3) set.way[3] = w2;
        set.way[0] = moved;
    }
    return set.way[0];
}

}  // namespace orth
