// UTF-8 to the engine's code page (Windows-1252) and back, for hosts whose text is UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth {

// What a UTF-8 conversion found besides the bytes it wrote.
struct Utf8Findings {
    size_t unheld = 0;            // characters Windows-1252 lacks, each written as kUnheldChar
    ptrdiff_t firstInvalid = -1;  // byte offset of the first sequence that is not UTF-8
};

constexpr unsigned char kUnheldChar = 0x81;

// Converts n bytes of UTF-8 into out (room bytes), one byte per character, and returns how many
// were written, or -1 when out is too small, or -2 at the first invalid sequence (unless
// cp1252Fallback, which takes each byte of such a sequence as a Windows-1252 character).
ptrdiff_t fromUtf8(const char* in, size_t n, char* out, size_t room, bool cp1252Fallback, Utf8Findings& found);

// Windows-1252 to UTF-8: returns the bytes written, or -1 when out is too small. The code
// page's five unassigned bytes become U+FFFD.
ptrdiff_t toUtf8(const char* in, size_t n, char* out, size_t room);

}  // namespace orth
