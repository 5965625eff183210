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

#include "lexicon/compressed_access.h"
#include "lexicon/frequency_file.h"

namespace orth {

// The folded form of a character: lower case, without its accent; other bytes as they are.
char foldChar(char c);
// Folds word into out (a 64-byte buffer, at most 63 characters); returns the length.
int32_t foldWord(const char* word, char* out);

// Word ids by the hash of a key: bucket b's ids lie from start[b] to start[b + 1].
struct Buckets {
    uint32_t* start;  // mask + 2 entries
    uint32_t* ids;
    uint32_t mask;
    size_t entries;
    size_t bytes() const { return start ? sizeof(uint32_t) * (size_t{mask} + 2 + entries) : 0; }
};

struct DeleteIndex {
    LexiconExtra extra;  // first: the lexicon releases the index through it
    char* text;          // the words, each with its NUL
    uint32_t* wordStart;
    uint8_t* wordClass;  // of each word, from the frequency file (0 where it has none)
    uint32_t wordCount;
    Buckets spellings;  // by the folded spelling and its deletions
    // By the phonetic code and its deletions, for English dictionaries (the code's rules are
    // English): the sound-alikes that lie more than two edits away, such as axeptable.
    Buckets sounds;
    char* codeText;  // with sounds: each word's phonetic code, with its NUL
    uint32_t* codeStart;
    bool soundsAlike;
    FrequencyTable frequencies;  // empty when the dictionary has no frequency file
    bool hasFrequencies;
    int16_t languageId;
    size_t bytes;  // held by the index
};

inline const char* indexWord(const DeleteIndex& index, uint32_t id) { return index.text + index.wordStart[id]; }
inline const char* indexCode(const DeleteIndex& index, uint32_t id) { return index.codeText + index.codeStart[id]; }

// The index of a lexicon, made at the first call and kept with the lexicon until it closes;
// null when it cannot be made (memory short, a segment that cannot be read). The frequency file
// is the dictionary's path with the extension ".frq".
const DeleteIndex* deleteIndexOf(CompressedLexicon& lexicon);

// Makes an index of the words of a lexicon, with frequencies (which it takes over; may be
// empty); null when memory runs short.
DeleteIndex* buildDeleteIndex(CompressedLexicon& lexicon, FrequencyTable frequencies);
void releaseDeleteIndex(LexiconExtra* index);

// Calls visit(id) for every word whose key a deletion of the key (at most maxDeletions letters,
// 0 to 2) hashes with in the table; an id may come more than once. visit returns false to stop.
template <class Visit>
void forEachNear(const Buckets& table, const char* key, int32_t length, int maxDeletions, Visit visit);

// Whether a language's words are coded by the English phonetic code.
bool soundsLikeEnglish(int16_t languageId);
// The phonetic code of a word (lower-cased into lower first; both 64-byte buffers); its length.
int32_t phoneticCodeOf(const char* word, char* lower, char* code);

// --- the look-up's parts, for forEachNear ---
uint32_t deletionHash(const char* s, int32_t n);
// The distinct deletions of s (0 to maxDeletions letters) as hashes into hashes (room for
// 1 + n + n(n-1)/2); returns their number.
int32_t deletionHashes(const char* s, int32_t n, int maxDeletions, uint32_t* hashes);

template <class Visit>
void forEachNear(const Buckets& table, const char* key, int32_t length, int maxDeletions, Visit visit) {
    uint32_t hashes[1 + 63 + 63 * 62 / 2];
    const int32_t n = deletionHashes(key, length, maxDeletions, hashes);
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t b = hashes[k] & table.mask;
        for (uint32_t i = table.start[b]; i < table.start[b + 1]; ++i)
            if (!visit(table.ids[i])) return;
    }
}

}  // namespace orth

namespace orth {
// The frequency class of a word as the index's file gives it: the exact spelling, else its
// lower-case form for a capitalised word, or its capitalised form for a lower-case one.
uint8_t frequencyClassOf(const FrequencyTable& table, const char* word);
}  // namespace orth
