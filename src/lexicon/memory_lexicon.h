// The in-memory word store of every updatable lexicon: a temporary lexicon is one, and a text
// lexicon keeps its words in one. Entries are kept sorted by byte order of the word (no case
// folding, no locale), with no two entries of the same word.
#pragma once

#include <cstdint>

#include "engine/slot_table.h"
#include "lexicon/lexicon.h"

namespace orth {

struct LexEntry {
    char* word;       // owned copy, case kept
    char* otherWord;  // owned copy, or null when the entry has none
    int16_t action;   // an action character; a text lexicon file may bring any byte
};

// Plain data with member functions, so that it can live inside a record that was allocated
// raw (a TextLexicon embeds one): `create` must run before anything else, `destroy` last.
struct MemoryLexicon {
    SlotTable entries;  // LexEntry, ascending by byte order of the word
    int16_t languageId = 0;
    // The entries' words (their own copies) by a hash of their bytes, open addressing at most
    // half full: a case-sensitive find of a word the lexicon lacks, which most words of a text
    // checked against a user dictionary are, takes one probe instead of a binary search. Null
    // for a few entries, or when it could not be had; finds then search the entries alone.
    const char** wordSet = nullptr;
    // In the same allocation: beside each word its hash's top byte, at which most probes of
    // another word stop; then, for a find that ignores case, eight bits a place, each word's bit
    // set by a hash of its lower-case bytes, so that a clear bit tells that no entry matches in
    // any case (a deleted entry's bit stays until the set grows).
    uint8_t* wordTags = nullptr;
    uint8_t* foldedBits = nullptr;
    uint32_t wordSetMask = 0;  // its size less one, a power of two less one

    // An empty lexicon with room for `initialCapacity` entries; -12 when that cannot be had.
    int16_t create(int32_t initialCapacity, int16_t language);
    // Releases every entry and the array; the lexicon is empty and may be created again.
    void destroy();

    // Inserts the word, or replaces the entry of exactly the same word (its position stays).
    // Both strings are copied; `otherWord` may be null. 0, or -12 with the lexicon unchanged.
    int16_t addWord(const char* word, int16_t action, const char* otherWord);
    // The entry's action, or -3. Case-insensitive matching takes the first entry in byte order
    // (Apple before apple). When `otherWordOut` is not null it receives the other word (or an
    // empty string), cut to otherWordSize - 1 bytes; a size below 1 leaves it untouched.
    int16_t findWord(const char* word, bool caseSensitive, char* otherWordOut, int16_t otherWordSize) const;
    // Removes the entry whose word equals `word` byte for byte; 0, or -3.
    int16_t deleteWord(const char* word);
    // Removes every entry; the array keeps its capacity. Returns 0.
    int16_t clearWords();

    // Writes "word TAB action otherWord NUL" per entry and a final NUL; the number of entries,
    // or -8 (entries written so far stay in the buffer, without the final NUL).
    int32_t listWords(char* buffer, int32_t bufferSize) const;
    // The bytes listWords writes, terminators included.
    int32_t listSize() const;

    // Reading the sorted entries, for loaders, savers and candidate walks. Pointers stay valid
    // until the next add, delete, clear or destroy.
    int32_t size() const { return entries.count; }
    const LexEntry& operator[](int32_t index) const { return *entries.at<LexEntry>(index); }
    const LexEntry* begin() const { return reinterpret_cast<const LexEntry*>(entries.storage); }
    const LexEntry* end() const { return begin() + entries.count; }
    // Index of the first entry whose word is not less than `word` in byte order (size() when
    // there is none): where a word is or would go, and where a prefix walk starts.
    int32_t lowerBound(const char* word) const;

private:
    bool inWordSet(const char* word) const;
    bool mayHoldIgnoringCase(const char* word) const;
    uint32_t foldedBitOf(const char* word) const;
    void setWord(const char* word);
    void indexNewWord(const char* word);
    void unindexWord(const char* word);
};

// The operations of MemoryLexiconKind; the slot's record is a MemoryLexicon.
extern const LexiconOps memoryLexiconOps;

}  // namespace orth
