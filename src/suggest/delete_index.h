// The words of a main dictionary by their deletions, so that the words one or two edits away
// from a misspelling are found by looking up the misspelling's own deletions instead of
// scoring every word. Each word is entered under its folded spelling (lower case, accents off)
// and under every spelling with one of its letters deleted; a misspelling looks up itself and
// its spellings with one or two letters deleted. A word and a misspelling meet there whenever
// one substitution, insertion, omission or swap of neighbours lies between them, and for the
// two-edit pairs in which the misspelling has the extra letters. Keys are hashed, and a bucket
// may hold words of other keys: the caller checks the distance of every word it gets.
//
// Memory: four bytes for each word and each of its distinct deletions, and four for each
// bucket, about as many as the entries; built when a lexicon is first asked for its likeliest
// corrections.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/frequency_file.h"

namespace orth {

// The folded form of a character: lower case, without its accent; other bytes as they are.
char foldChar(char c);
// Folds word into out (a 64-byte buffer, at most 63 characters); returns the length.
int32_t foldWord(const char* word, char* out);

struct DeleteIndex {
    LexiconExtra extra;  // first: the lexicon releases the index through it
    char* text;          // the words, each with its NUL
    uint32_t* wordStart;
    uint8_t* wordClass;  // of each word, from the frequency file (0 where it has none)
    uint32_t wordCount;
    uint32_t* bucketStart;  // bucketMask + 2 entries: where each bucket's ids begin
    uint32_t* ids;
    uint32_t bucketMask;
    FrequencyTable frequencies;  // empty when the dictionary has no frequency file
    bool hasFrequencies;
    int16_t languageId;
    size_t bytes;  // held by the index
};

inline const char* indexWord(const DeleteIndex& index, uint32_t id) { return index.text + index.wordStart[id]; }

// The index of a lexicon, made at the first call and kept with the lexicon until it closes;
// null when it cannot be made (memory short, a segment that cannot be read). The frequency file
// is the dictionary's path with the extension ".frq".
const DeleteIndex* deleteIndexOf(CompressedLexicon& lexicon);

// Makes an index of the words of a lexicon, with frequencies (which it takes over; may be
// empty); null when memory runs short.
DeleteIndex* buildDeleteIndex(CompressedLexicon& lexicon, FrequencyTable frequencies);
void releaseDeleteIndex(LexiconExtra* index);

// Calls visit(id) for every word whose key a deletion of the folded misspelling (at most
// maxDeletions letters, 0 to 2) hashes with; an id may come more than once. visit returns
// false to stop. The misspelling is folded already.
template <class Visit>
void forEachNear(const DeleteIndex& index, const char* folded, int32_t length, int maxDeletions, Visit visit);

// --- the look-up's parts, for forEachNear ---
uint32_t deletionHash(const char* s, int32_t n);
// The distinct deletions of s (0 to maxDeletions letters) as hashes into hashes (room for
// 1 + n + n(n-1)/2); returns their number.
int32_t deletionHashes(const char* s, int32_t n, int maxDeletions, uint32_t* hashes);

template <class Visit>
void forEachNear(const DeleteIndex& index, const char* folded, int32_t length, int maxDeletions, Visit visit) {
    uint32_t hashes[1 + 63 + 63 * 62 / 2];
    const int32_t n = deletionHashes(folded, length, maxDeletions, hashes);
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t b = hashes[k] & index.bucketMask;
        for (uint32_t i = index.bucketStart[b]; i < index.bucketStart[b + 1]; ++i)
            if (!visit(index.ids[i])) return;
    }
}

}  // namespace orth

namespace orth {
// The frequency class of a word as the index's file gives it: the exact spelling, else its
// lower-case form for a capitalised word, or its capitalised form for a lower-case one.
uint8_t frequencyClassOf(const FrequencyTable& table, const char* word);
}  // namespace orth
