// The size limits every layer shares: they are observable behaviour (a host's buffers are made
// to them) and are kept exactly.
#pragma once

#include <cstdint>

namespace orth {

// A word buffer: 63 characters and the NUL. No word is scanned, checked or stored longer.
constexpr int32_t kWordBufferSize = 64;
// A path buffer: 515 characters and the NUL.
constexpr int32_t kPathBufferSize = 516;

}  // namespace orth
