#pragma once

namespace orth {
// Releases the state of a compression in progress (the abort of the compressor); the pointer
// is the session's compressor field.
void releaseCompressor(void* state);
}  // namespace orth
