// The compressed lexicon: a read-only main dictionary whose words are grouped into segments by
// their first three bytes. Opening reads the section headers, the suffix tables and the segment
// index; a segment's bytes are read when a look-up first needs them and kept in a cache bounded
// by a byte budget, the least recently used segment leaving first.
//
// File layout (integers unsigned 32-bit big-endian): the magic number 0x57000501, then sections
// of (id, body length, body): 1 language, 2 character size, 3 suffix tables, 4 segment index
// (count, then per segment 3 key bytes, offset and length), 5 segment data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lexicon/lexicon.h"
#include "lexicon/word_tree.h"

namespace orth {

// Asks the processor for the memory at address, to be read soon; a hint that changes nothing.
inline void fetchSoon(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

constexpr uint32_t kCompressedMagic = 0x57000501;
constexpr int kSegmentKeySize = 3;
constexpr int kIndexEntrySize = 11;  // key, offset, length; no padding

// The first three bytes of every word of a segment; a word of one or two bytes is NUL-padded.
struct SegmentKey {
    unsigned char bytes[kSegmentKeySize];
};

// The key of a word as the index stores it.
SegmentKey segmentKeyOf(const char* word);
// A key as one number that orders as the bytes do.
inline uint32_t packedKey(const SegmentKey& k) {
    return (uint32_t{k.bytes[0]} << 16) | (uint32_t{k.bytes[1]} << 8) | k.bytes[2];
}

// Byte-by-byte unsigned comparison of two keys: negative, 0 or positive.
inline int compareKeys(const SegmentKey& a, const SegmentKey& b) {
    const uint32_t x = packedKey(a), y = packedKey(b);
    return (x > y) - (x < y);
}

// Where the words of a present segment begin, by the first two bytes after the key, so that a
// look-up walks only the few words that can match instead of the segment from its start. A run is
// the words that share their first tail byte; within it, a part is the words that share the second
// as well, and within a part, a subpart the words that share the third. Made when the segment is loaded, and only for a
// segment that decodes without fault and whose tails are in ascending order of their first two bytes, for which the
// shortened walk answers as the whole walk does.
struct SegmentJumps {
    const unsigned char* data;  // the segment's bytes, which the offsets below point into
    uint16_t runCount;
    uint16_t partCount;
    unsigned char* runByte;   // runCount: each run's first tail byte, ascending
    uint16_t* runPart;        // runCount + 1: the index of each run's first part; partCount at the end
    unsigned char* partByte;  // partCount: each part's second tail byte (0 for a one-byte tail)
    uint16_t* partOffset;     // partCount + 1: where each part's first word begins; the length at the end
    uint16_t subpartCount;
    // partCount + 1: the index of each part's first subpart, subpartCount at the end; a part whose
    // index is the next part's has none kept (a short part, or a segment with too many subparts).
    uint16_t* partSubpart;
    unsigned char* subpartByte;  // subpartCount: each subpart's third tail byte (0 for a two-byte tail)
    uint16_t* subpartOffset;     // subpartCount + 1: where each subpart's first word begins; the length at the end
};

// The words of a present segment decoded once, for walks that visit every word (suggestions
// score a few hundred segments whole for every misspelling). Word i starts at text + offset[i]
// and is NUL-terminated; it is length[i] bytes long and shares its first shared[i] bytes with
// word i - 1 (0 for the first); ascii[i] is 1 when none of its bytes lies above 0x7F. The nodes
// are the words as a tree (word_tree.h), null when they make none. A segment with a fault holds
// the words before it, as a walk would visit them.
struct SegmentWords {
    uint32_t count;
    uint32_t nodeCount;
    const WordNode* nodes;
    uint32_t size;  // of the one allocation that holds this record and the arrays, in bytes
    const uint32_t* offset;
    const uint8_t* length;
    const uint8_t* shared;
    const uint8_t* ascii;
    const char* text;
};

struct SegmentDescriptor {
    unsigned char* data;  // the segment's bytes while it is in the cache, else null
    SegmentJumps* jumps;  // with data, when the segment has them (see SegmentJumps), else null
    SegmentWords* words;  // with data and without a cache budget, once a walk asked for them
    uint32_t length;      // from the index
    uint32_t offset;      // from the index, relative to dataStart
    uint32_t lastUse;     // useClock at the last access; 0 until first use
    SegmentKey key;
    bool jumpsPending;  // read along with another segment; its jumps are made at its first use
    // The present segments form a list from the most to the least recently used, so eviction
    // takes the tail instead of searching every descriptor.
    SegmentDescriptor* newer;
    SegmentDescriptor* older;
};

struct DescriptorBlock;  // arena storage, released together

// The answers of recent look-ups of short words, by a hash of the word. Running text repeats its
// common words all the time, and each answer otherwise costs a walk through a segment. Kept only
// without a cache budget: then every segment once read stays, and an answer never changes.
// Four words share a hash, in one cache line, from the one used last to the one used longest ago:
// a rare word then pushes out the oldest of the four rather than a common word it happens to
// collide with, and a look-up reads one line of memory.
constexpr int kRememberedWordSize = 16;  // the longest remembered word is one less
constexpr uint32_t kRememberedSets = 8192;
constexpr int kRememberedWays = 4;
struct RememberedWord {
    // The word's bytes, NUL-padded, as two little-endian numbers; the last byte, never part of a
    // word, holds the kKnown.../kFound... bits (compressed_lexicon.cpp). All zero for a free entry.
    uint64_t word[2];
};
struct RememberedSet {
    RememberedWord way[kRememberedWays];
};

// An entry of the key table. Without a cache budget a segment once read stays, and its entry
// then also tells where its jumps are: a look-up of a word not remembered reaches the segment's
// words from the entry, without the index's pointer and the descriptor between them.
struct KeySlot {
    uint64_t entry;             // packed key << 32 | index + 1, or 0 for none
    const SegmentJumps* jumps;  // without a cache budget, once the segment's jumps are made; else null
};

// The index's keys of three bytes by their first two: the group begins at index `first` and
// ends where the next begins; its keys' third bytes, as bits: bit b - 'A' for a base letter b,
// bit 26 for a byte without one, kThirdAboveAscii when one lies above 0x7F. A key of two bytes
// with those two comes first in its group; one of a single byte makes a group of its own.
struct KeyGroup {
    uint32_t first;
    uint32_t thirdBytes;
};
constexpr uint32_t kThirdAboveAscii = 1u << 31;

// What a layer above keeps with a lexicon and releases with it (the likely ranking's index of
// its words): made at its first use, published once, released by its own function.
struct LexiconExtra {
    void (*release)(LexiconExtra* self);
};

struct CompressedLexicon {
    SegmentDescriptor** segments;  // in index order (ascending keys)
    uint32_t* keys;                // the same keys packed (packedKey), side by side, after keyTable
    KeySlot* keyTable;             // open addressing by the packed key
    // Without a cache budget, from the first scored walk on: each segment's decoded words (its
    // descriptor's) by index, null until made. A walk over the index reads them without the
    // descriptors between.
    const SegmentWords** wordsByIndex;
    // From the first scored walk on: the key groups and one more whose first is segmentCount.
    KeyGroup* keyGroups;
    uint32_t keyGroupCount;
    uint32_t keyTableMask;  // its size less one (a power of two, at least twice the count)
    uint32_t segmentCount;
    uint32_t dataStart;   // file offset of the segment data section's body
    int32_t cacheBudget;  // 0 or less: no limit
    int32_t cacheRemaining;
    uint32_t useClock;
    int16_t languageId;
    uint16_t characterSize;
    const char** simpleSuffixes;
    const uint16_t* simpleLengths;  // strlen of each, in the same allocation as the pointers
    uint16_t simpleCount;
    const char** extendedSuffixes;
    const uint16_t* extendedLengths;
    uint16_t extendedCount;
    char path[516];
    DescriptorBlock* arena;
    char* simpleBytes;
    char* extendedBytes;
    SegmentDescriptor* mostRecent;  // the cache list (see SegmentDescriptor)
    SegmentDescriptor* leastRecent;
    // kRememberedSets sets from the first cache-line boundary of the storage on (set at opening).
    RememberedSet* remembered;
    LexiconExtra* extra;  // null until made; read and set atomically (std::atomic_ref)
    unsigned char rememberedStorage[(kRememberedSets + 1) * sizeof(RememberedSet)];
};

// ---- remembered answers ----------------------------------------------------------------------
// Kept by findCompressedWord; the checker reads them in place, before it calls.
namespace remembering {

// Bits of a remembered word's answer byte: whether each kind of look-up was answered, and how.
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

// A word of length n (1 to 15) NUL-padded to sixteen bytes, as two little-endian numbers.
inline void paddedWord(const char* word, int32_t n, uint64_t (&key)[2]) {
    key[0] = leadingBytes(word, n);
    key[1] = n > 8 ? load64(word + n - 8) >> (8 * (16 - n)) : 0;
}

// The set of a word padded by paddedWord.
inline uint32_t setOf(const uint64_t (&key)[2]) {
    const uint64_t h = (key[0] * 0x9E3779B97F4A7C15ull) ^ (key[1] * 0xC2B2AE3D27D4EB4Full);
    return static_cast<uint32_t>(h >> 40) & (kRememberedSets - 1);
}

// The set of a word of length n (1 to 15), with the word padded into key.
inline uint32_t rememberedSet(const char* word, int32_t n, uint64_t (&key)[2]) {
    paddedWord(word, n, key);
    return setOf(key);
}

// Whether look-ups of a word of length characters are remembered: only without a cache budget,
// and only for words that fit an entry.
inline bool remembers(const CompressedLexicon& lex, int32_t length) {
    return lex.cacheBudget <= 0 && length > 0 && length < kRememberedWordSize;
}

// Whether an entry holds the word whose key rememberedSet made.
inline bool holds(const RememberedWord& w, const uint64_t (&key)[2]) {
    return w.word[0] == key[0] && (w.word[1] & kWordBits) == key[1];
}

// The answer bits of a look-up of the kind asked.
constexpr uint64_t knownBit(bool caseSensitive) {
    return uint64_t{caseSensitive ? kKnownSensitive : kKnownIgnoringCase} << kAnswerShift;
}
constexpr uint64_t foundBit(bool caseSensitive) {
    return uint64_t{caseSensitive ? kFoundSensitive : kFoundIgnoringCase} << kAnswerShift;
}

}  // namespace remembering

// Whether the lexicon's remembered answers hold the word of length characters, padded by
// paddedWord (read only when the lexicon remembers such a word), as found: no look-up is made,
// and nothing changes.
inline bool rememberedFound(const CompressedLexicon& lex, int32_t length, const uint64_t (&key)[2],
                            bool caseSensitive) {
    using namespace remembering;
    if (!remembers(lex, length)) return false;
    const uint64_t mask = knownBit(caseSensitive) | foundBit(caseSensitive);
    for (const RememberedWord& w : lex.remembered[setOf(key)].way)
        if (holds(w, key)) return (w.word[1] & mask) == mask;
    return false;
}

// The answer of findCompressedWord when the word's remembered set holds it first, as the last
// word asked of the set: 1 found, 0 not found, -1 when that entry does not answer. Such a look-up
// would move nothing, so reading the answer here leaves the lexicon as the call would. The word
// is given as for rememberedFound.
inline int answerAtFront(const CompressedLexicon& lex, int32_t length, const uint64_t (&key)[2], bool caseSensitive) {
    using namespace remembering;
    if (!remembers(lex, length)) return -1;
    const RememberedWord& w = lex.remembered[setOf(key)].way[0];
    if (!holds(w, key) || !(w.word[1] & knownBit(caseSensitive))) return -1;
    return (w.word[1] & foundBit(caseSensitive)) != 0;
}

// Opens the file into a newly allocated record stored in slot.record; 0 or a negative result,
// with nothing left allocated on failure.
int16_t openCompressedLexicon(LexiconSlot& slot, const char* path, int32_t cacheBudget);

// 'i' when the word is in the lexicon, ORTH_NOT_FOUND_ERR otherwise (a segment that cannot be
// loaded or is malformed counts as not holding the word).
int16_t findCompressedWord(CompressedLexicon& lexicon, const char* word, bool caseSensitive);
// The same for a word of length characters (its strlen).
int16_t findCompressedWord(CompressedLexicon& lexicon, const char* word, int32_t length, bool caseSensitive);

// The index position of a key, or -1 when no segment has it.
int32_t findSegment(const CompressedLexicon& lexicon, const SegmentKey& key);

// Makes the descriptor's data present, evicting least recently used segments to stay within a
// positive budget. 0, or a negative result after its log line.
int16_t loadSegment(CompressedLexicon& lexicon, SegmentDescriptor& segment);

// Called for every decoded word of a segment in order, with the whole NUL-terminated word (key
// and tail, at most 63 bytes). Return a positive value to go on, 0 to stop the walk as a match,
// a negative value to stop it as no match.
using SegmentVisitor = int (*)(const char* searchWord, const char* word, void* visitorData);

// Walks a present segment (after loadSegment). Without a visitor it looks for searchWord, which
// must have the segment's key, and stops early once the words pass it. 1 when a word matched (or
// the visitor answered 0), else 0; a malformed segment stops the walk with 0 at the first fault.
int decodeSegment(const CompressedLexicon& lexicon, const SegmentDescriptor& segment, const char* searchWord,
                  SegmentVisitor visitor, void* visitorData);

// The same walk for visitors that follow the words as they change: each word comes with its
// length and the number of leading bytes it shares with the word before it (0 for the first),
// in one buffer that the walk rewrites from that point on.
using SegmentWordVisitor = int (*)(const char* word, int32_t length, int32_t shared, void* visitorData);
int decodeSegmentWords(const CompressedLexicon& lexicon, const SegmentDescriptor& segment, SegmentWordVisitor visitor,
                       void* visitorData);

// The present segment's words decoded (see SegmentWords), made at the first call and kept with
// the segment. Only without a cache budget, where a segment once read stays: with one, and when
// memory runs short, null, and the walk decodes the segment instead.
const SegmentWords* segmentWords(const CompressedLexicon& lexicon, SegmentDescriptor& segment);

// Releases the record and everything it holds.
void closeCompressedLexicon(void* record);

extern const LexiconOps kCompressedLexiconOps;

}  // namespace orth
