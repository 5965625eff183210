// Lexicon slots and the dispatch of lexicon operations by kind.
#pragma once

#include <cstdint>

#include "engine/lexicon_slots.h"

namespace orth {

// The operations of one lexicon kind (the suggestion layer keeps its own table by kind,
// suggest/candidates.cpp). A null entry means the kind does not support the
// operation (the dispatch answers ORTH_NOT_SUPPORTED_ERR). Words arrive already normalised.
struct LexiconOps {
    // Opening a file of the kind (ORTH_OpenLex, after the kind was detected) and creating a new
    // one (ORTH_CreateLex); each fills slot.record and leaves slot.kind to the caller.
    int16_t (*open)(LexiconSlot& slot, const char* path, int32_t cacheBudget);
    int16_t (*create)(LexiconSlot& slot, const char* path, int16_t languageId);
    int16_t (*add)(void* record, const char* word, int16_t action, const char* otherWord);
    int16_t (*remove)(void* record, const char* word);
    // The entry's action (a positive character code), or ORTH_NOT_FOUND_ERR. When `otherWord`
    // is not null the kinds that keep other words copy it there (cut to otherWordSize - 1).
    int16_t (*find)(void* record, const char* word, bool caseSensitive, char* otherWord, int16_t otherWordSize);
    int16_t (*clear)(void* record);
    void (*close)(void* record);  // releases the record
    int32_t (*list)(void* record, char* buffer, int32_t bufferSize);
    int32_t (*listSize)(void* record);
    int16_t (*language)(void* record);
};

// The operations of a kind, or null for FreeSlot and kinds this system does not open.
const LexiconOps* lexiconOps(int32_t kind);

// Looks a word up in one slot through its kind; a free slot or a kind without `find` answers
// a negative code, so walks over a lexicon list simply go on.
int16_t findInLexicon(const LexiconSlot& slot, const char* word, bool caseSensitive, char* otherWord,
                      int16_t otherWordSize);
int16_t findInLexiconByKind(const LexiconSlot& slot, const char* word, bool caseSensitive, char* otherWord,
                            int16_t otherWordSize);

struct CompressedLexicon;
int16_t findCompressedWord(CompressedLexicon& lexicon, const char* word, int32_t length, bool caseSensitive);

// The same for a word of length characters; the main dictionary, asked for every word of a text,
// is called directly.
inline int16_t findInLexicon(const LexiconSlot& slot, const char* word, int32_t length, bool caseSensitive,
                             char* otherWord, int16_t otherWordSize) {
    if (slot.kind == CompressedLexiconKind)
        return findCompressedWord(*static_cast<CompressedLexicon*>(slot.record), word, length, caseSensitive);
    return findInLexiconByKind(slot, word, caseSensitive, otherWord, otherWordSize);
}

// Whether no look-up can find anything in the slot: a free one, or a lexicon whose words are in
// memory (a text lexicon's included) without an entry.
bool holdsNoWords(const LexiconSlot& slot);

// Runs the close operation of the slot's kind and frees the slot.
void closeLexicon(LexiconSlot& slot);

// What the file at `path` is, judged by its first bytes alone: CompressedLexiconKind,
// TextLexiconKind (any file that is not recognised, an empty one included), or
// ORTH_FILE_OPEN_ERR / ORTH_NOT_SUPPORTED_ERR (a lexicon of a kind this engine does not read).
int32_t detectLexiconKind(const char* path);

}  // namespace orth
