// The compressed lexicon's record and the reader's own calls, for the files of src/lexicon/ and
// the tests; the layers above see the record only through compressed_access.h.
//
// Opening reads the section headers, the suffix tables and the segment index
// (compressed_lexicon.cpp); a segment's bytes are read when a look-up first needs them and kept
// in a cache bounded by a byte budget, the least recently used segment leaving first
// (segment_cache.cpp); a segment is searched through its jumps (segment_search.cpp) or decoded
// whole for walks (segment_words.cpp); the answers of recent look-ups are cached
// (answer_cache.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/limits.h"
#include "lexicon/answer_cache.h"
#include "lexicon/compressed_access.h"
#include "lexicon/compressed_format.h"
#include "lexicon/lexicon.h"

namespace orth {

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

// An entry of the key table. Without a cache budget a segment once read stays, and its entry
// then also tells where its jumps are: a look-up of a word not in the answer cache reaches the segment's
// words from the entry, without the index's pointer and the descriptor between them.
struct KeySlot {
    uint64_t entry;             // packed key << 32 | index + 1, or 0 for none
    const SegmentJumps* jumps;  // without a cache budget, once the segment's jumps are made; else null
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
    char path[kPathBufferSize];
    DescriptorBlock* arena;
    char* simpleBytes;
    char* extendedBytes;
    SegmentDescriptor* mostRecent;  // the cache list (see SegmentDescriptor)
    SegmentDescriptor* leastRecent;
    AnswerCache answers;  // read only without a cache budget
    LexiconExtra* extra;  // null until made; read and set atomically (std::atomic_ref)
};

// Opens the file into a newly allocated record stored in slot.record; 0 or a negative result,
// with nothing left allocated on failure.
int16_t openCompressedLexicon(LexiconSlot& slot, const char* path, int32_t cacheBudget);

// 'i' when the word is in the lexicon, ORTH_NOT_FOUND_ERR otherwise (a segment that cannot be
// loaded or is malformed counts as not holding the word).
int16_t findCompressedWord(CompressedLexicon& lexicon, const char* word, bool caseSensitive);
// The same for a word of length characters (its strlen).
int16_t findCompressedWord(CompressedLexicon& lexicon, const char* word, int32_t length, bool caseSensitive);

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

// The same walk for visitors that follow the words as they change (SegmentWordVisitor).
int decodeSegmentWords(const CompressedLexicon& lexicon, const SegmentDescriptor& segment, SegmentWordVisitor visitor,
                       void* visitorData);

// The present segment's words decoded (segmentWordsAt).
const SegmentWords* segmentWords(const CompressedLexicon& lexicon, SegmentDescriptor& segment);

// Releases the record and everything it holds.
void closeCompressedLexicon(void* record);

extern const LexiconOps kCompressedLexiconOps;

// ---- between the files of the reader -----------------------------------------------------------

constexpr int kMaxTail = kWordBufferSize - 1 - kSegmentKeySize;  // tail bytes of the longest word

inline uint32_t keyHash(uint32_t packed) { return (packed * 0x9E3779B1u) >> 8; }

// The key table's entry of a key, or null when no segment has it.
inline KeySlot* findSlot(const CompressedLexicon& lex, uint32_t wanted) {
    for (uint32_t h = keyHash(wanted) & lex.keyTableMask;; h = (h + 1) & lex.keyTableMask) {
        KeySlot& slot = lex.keyTable[h];
        if (slot.entry == 0) return nullptr;
        if (slot.entry >> 32 == wanted) return &slot;
    }
}
inline int32_t indexOf(const KeySlot& slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot.entry) - 1); }

// Makes a present segment's jumps (segment_search.cpp), when it can have them.
void buildJumps(const CompressedLexicon& lexicon, SegmentDescriptor& segment);
// The look-up of a word without the answer cache (segment_search.cpp); definite is cleared when a
// segment could not be read, since the answer may then differ next time.
int16_t searchCompressed(CompressedLexicon& lexicon, const char* word, bool caseSensitive, bool& definite);

}  // namespace orth
