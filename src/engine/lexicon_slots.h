// A session's lexicon slots as the call frame validates and copies them; what a slot's record
// is and does belongs to the lexicon layer (lexicon/lexicon.h).
#pragma once

#include <cstdint>

namespace orth {

enum LexiconKind : int32_t {
    FreeSlot = 0,
    MemoryLexiconKind = 2,
    TextLexiconKind = 3,
    CompressedLexiconKind = 6,
};

// One entry of a session's lexicon table. The record of the kind is allocated apart from the
// slot, so the table may grow and move while lexicons are open.
struct LexiconSlot {
    int32_t kind;
    void* record;
};

// A call's private copy of the session's slots, in id order (free slots included).
struct LexiconList {
    LexiconSlot* slots;
    int32_t count;
};

}  // namespace orth
