// What the layers above may use of a compressed lexicon, whose record stays opaque outside
// src/lexicon/: the look-up of a word, the answer cache read in place (the checker's fast "is
// this plain word known"), and the segments' decoded words as a trie for walks over the index
// (suggestions). The lexicon owns every lazily made part behind these calls.
#pragma once

#include <cstdint>

#include "lexicon/answer_cache.h"
#include "lexicon/compressed_format.h"
#include "lexicon/word_tree.h"

namespace orth {

struct CompressedLexicon;

// Asks the processor for the memory at address, to be read soon; a hint that changes nothing.
inline void fetchSoon(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// 'i' when the word (of length characters, its strlen) is in the lexicon, ORTH_NOT_FOUND_ERR
// otherwise (a segment that cannot be loaded or is malformed counts as not holding the word).
int16_t findCompressedWord(CompressedLexicon& lexicon, const char* word, int32_t length, bool caseSensitive);

// The lexicon's answer cache (answer_cache.h), read in place before findCompressedWord is called;
// null when the lexicon keeps none (it has a cache budget).
const AnswerCache* answerCacheOf(const CompressedLexicon& lexicon);

// ---- walks over the segment index ------------------------------------------------------------

// The number of segments, and their keys packed (packedKey) in index order, ascending.
uint32_t segmentCount(const CompressedLexicon& lexicon);
const uint32_t* segmentKeys(const CompressedLexicon& lexicon);
// The index position of a key, or -1 when no segment has it.
int32_t findSegment(const CompressedLexicon& lexicon, const SegmentKey& key);

// Whether every segment once read stays (no cache budget), and whether one is read now.
bool keepsEverySegment(const CompressedLexicon& lexicon);
bool segmentPresent(const CompressedLexicon& lexicon, uint32_t index);

// Makes the segment present, evicting least recently used segments to stay within a budget.
// 0, or a negative result after its log line.
int16_t loadSegmentAt(CompressedLexicon& lexicon, uint32_t index);

// The words of a present segment decoded once, for walks that visit every word (suggestions
// score a few hundred segments whole for every misspelling). Word i starts at text + offset[i]
// and is NUL-terminated; it is length[i] bytes long and shares its first shared[i] bytes with
// word i - 1 (0 for the first); ascii[i] is 1 when none of its bytes lies above 0x7F. The nodes
// are the words as a trie (word_tree.h), null when they make none. A segment with a fault holds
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

// The present segment's decoded words, made at the first call and kept with the segment. Only
// without a cache budget, where a segment once read stays: with one, and when memory runs short,
// null, and the walk decodes the segment with visitSegmentWords instead.
const SegmentWords* segmentWordsAt(CompressedLexicon& lexicon, uint32_t index);

// Each segment's decoded words by index, null until made (segmentWordsAt fills it in); a walk
// over the index reads them without the lexicon's records between. Made at the first call; null
// with a cache budget or when memory runs short.
const SegmentWords* const* decodedWordsTable(CompressedLexicon& lexicon);

// Called for every decoded word of a segment in order, with the word, its length and the number
// of leading bytes it shares with the word before it (0 for the first), in one buffer that the
// walk rewrites from that point on. A positive result goes on, 0 stops the walk as a match, a
// negative one stops it as no match.
using SegmentWordVisitor = int (*)(const char* word, int32_t length, int32_t shared, void* visitorData);
// Walks a present segment's words; 1 when the visitor stopped it as a match, else 0 (a
// malformed segment stops the walk at its first fault).
int visitSegmentWords(CompressedLexicon& lexicon, uint32_t index, SegmentWordVisitor visitor, void* visitorData);

// The index's keys of three bytes by their first two: the group begins at index `first` and
// ends where the next begins; its keys' third bytes, as bits: bit b - 'A' for a base letter b,
// bit 26 for a byte without one, kThirdAboveAscii when one lies above 0x7F. A key of two bytes
// with those two comes first in its group; one of a single byte makes a group of its own.
struct KeyGroup {
    uint32_t first;
    uint32_t thirdBytes;
};
constexpr uint32_t kThirdAboveAscii = 1u << 31;
// The key groups and one more whose first is segmentCount, made at the first call; null when
// memory runs short.
const KeyGroup* keyGroupsOf(CompressedLexicon& lexicon, uint32_t& groupCount);

// ---- what a layer above keeps with the lexicon ----------------------------------------------

// A record that a layer above makes for a lexicon (the likely ranking's index of its words) and
// that is released with the lexicon, through its own function.
struct LexiconExtra {
    void (*release)(LexiconExtra* self);
};
// The record kept with the lexicon, or null.
LexiconExtra* lexiconExtra(CompressedLexicon& lexicon);
// Keeps extra with the lexicon unless another was kept meanwhile (two calls may make one at
// once); returns the one kept, and the caller releases its own when that is not it.
LexiconExtra* keepLexiconExtra(CompressedLexicon& lexicon, LexiconExtra* extra);
// The file the lexicon was opened from, and its language.
const char* compressedLexiconPath(const CompressedLexicon& lexicon);
int16_t compressedLexiconLanguage(const CompressedLexicon& lexicon);

}  // namespace orth
