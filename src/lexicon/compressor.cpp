#include "lexicon/compressor.h"

namespace orth {

void releaseCompressor(void*) {
    // No compression can be started yet.
}

}  // namespace orth
