// A text block: a buffer registered with a session, with the cursor of the word being worked on.
#pragma once

#include <cstdint>

namespace orth {

struct BlockRecord {
    char* text;    // NUL-terminated; null marks a free slot
    int32_t size;  // bytes available for the text, NUL included
    int32_t cursor;
    int16_t owned;         // 1 when text is the engine's copy
    int16_t splitPending;  // the reported word ended at a hyphen or apostrophe it was split at
};

// Releases what the block owns and marks the slot free.
void releaseBlock(BlockRecord& block);

}  // namespace orth
