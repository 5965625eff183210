/*
 * Selects the code that serves a slot from the slot's kind. Look-ups and closing go through the
 * operations table that lexiconOps returns, while the emptiness test reads the in-memory records
 * directly.
 */
#include <cstring>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon.h"
#include "lexicon/memory_lexicon.h"
#include "lexicon/text_lexicon.h"
#include "orth.h"

namespace orth {

const LexiconOps* lexiconOps(int32_t kind) {
    switch (kind) {
        // Each kind's operations join here as the kind is built.
        case MemoryLexiconKind:
            return &memoryLexiconOps;
        case TextLexiconKind:
            return &textLexiconOps;
        case CompressedLexiconKind:
            return &kCompressedLexiconOps;
        default:
            return nullptr;
    }
}

int16_t findInLexicon(const LexiconSlot& slot, const char* word, bool caseSensitive, char* otherWord,
                      int16_t otherWordSize) {
    // Passing a length selects the inline overload, which calls the compressed dictionary directly
    // and sends other kinds to findInLexiconByKind.
    return findInLexicon(slot, word, static_cast<int32_t>(strlen(word)), caseSensitive, otherWord, otherWordSize);
}

int16_t findInLexiconByKind(const LexiconSlot& slot, const char* word, bool caseSensitive, char* otherWord,
                            int16_t otherWordSize) {
    const LexiconOps* ops = lexiconOps(slot.kind);
    if (!ops || !ops->find) return ORTH_NOT_SUPPORTED_ERR;
    return ops->find(slot.record, word, caseSensitive, otherWord, otherWordSize);
}

bool holdsNoWords(const LexiconSlot& slot) {
    switch (slot.kind) {
        case FreeSlot:
            return true;
        case MemoryLexiconKind:
            return static_cast<const MemoryLexicon*>(slot.record)->size() == 0;
        case TextLexiconKind:
            return static_cast<const TextLexicon*>(slot.record)->words.size() == 0;
        default:
            // A compressed lexicon lands here unexamined, so false means only that a look-up is
            // still worth making.
            return false;
    }
}

// A free slot has no operations, so closing it again releases nothing. The kind must be read
// before it is reset, since it selects the close operation.
void closeLexicon(LexiconSlot& slot) {
    const LexiconOps* ops = lexiconOps(slot.kind);
    if (ops && ops->close) ops->close(slot.record);
    slot.kind = FreeSlot;
    slot.record = nullptr;
}

}  // namespace orth
