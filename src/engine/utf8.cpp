// UTF-8 to Windows-1252 and back. Each character of the UTF-8 text becomes one engine byte, so
// that positions in the conversion count characters of the original, which is what editors and
// the tool report. The typographic apostrophe U+2019 is 0x92 in the code page; the modifier
// letter apostrophe U+02BC, which some keyboards type for it, becomes 0x92 as well, so that both
// are the apostrophe the checker knows.
#include "engine/utf8.h"

#include <cstring>

#include "orth.h"

namespace orth {
namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr uint32_t kModifierApostrophe = 0x02BC;

// The code-page byte of a code point, or 0 when the code page lacks it.
unsigned char byteOf(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    if (cp == kModifierApostrophe) return 0x92;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp && cp != 0) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// The length of the valid UTF-8 sequence at s (n bytes left) and its code point, or 0.
size_t decode(const unsigned char* s, size_t n, uint32_t& cp) {
    const unsigned char c = s[0];
    size_t len;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07;
    } else {
        return 0;
    }
    if (len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

ptrdiff_t fromUtf8(const char* in, size_t n, char* out, size_t room, bool cp1252Fallback, Utf8Findings& found) {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    size_t i = 0, o = 0;
    while (i < n) {
        // Runs of ASCII are copied as they are: the common case, kept cheap.
        size_t j = i;
        for (uint64_t chunk; j + 8 <= n; j += 8) {
            std::memcpy(&chunk, s + j, 8);
            if (chunk & 0x8080808080808080u) break;
        }
        while (j < n && s[j] < 0x80) ++j;
        if (j > i) {
            if (j - i > room - o) return -1;
            std::memcpy(out + o, in + i, j - i);
            o += j - i;
            i = j;
            if (i == n) break;
        }
        if (o == room) return -1;
        uint32_t cp = 0;
        const size_t len = decode(s + i, n - i, cp);
        if (len == 0) {
            if (found.firstInvalid < 0) found.firstInvalid = static_cast<ptrdiff_t>(i);
            if (!cp1252Fallback) return -2;
            out[o++] = static_cast<char>(s[i++]);
            continue;
        }
        unsigned char b = byteOf(cp);
        if (b == 0) {
            b = kUnheldChar;
            ++found.unheld;
        }
        out[o++] = static_cast<char>(b);
        i += len;
    }
    return static_cast<ptrdiff_t>(o);
}

ptrdiff_t toUtf8(const char* in, size_t n, char* out, size_t room) {
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp = c;
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
        const size_t len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
        if (len > room - o) return -1;
        if (len == 1) {
            out[o++] = static_cast<char>(cp);
        } else if (len == 2) {
            out[o++] = static_cast<char>(0xC0 | (cp >> 6));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out[o++] = static_cast<char>(0xE0 | (cp >> 12));
            out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return static_cast<ptrdiff_t>(o);
}

}  // namespace orth

// The exported calls touch nothing but the caller's buffers: no session, no lock.
namespace {

// The input's length: -1 means up to its NUL.
bool inputLength(const char* in, int32_t length, size_t& n) {
    if (!in || length < -1) return false;
    n = length == -1 ? std::strlen(in) : static_cast<size_t>(length);
    return true;
}

int32_t finish(ptrdiff_t written, char* out) {
    if (written < 0) {
        out[0] = 0;
        return ORTH_BUFFER_TOO_SMALL_ERR;
    }
    out[written] = 0;
    return static_cast<int32_t>(written);
}

}  // namespace

extern "C" ORTH_API int32_t ORTH_CALL ORTH_FromUtf8(const char* utf8, int32_t length, char* text, int32_t textSize,
                                                    uint32_t flags, int32_t* unheld, int32_t* firstInvalid) {
    if (unheld) *unheld = 0;
    if (firstInvalid) *firstInvalid = -1;
    if (!text || textSize < 1) return ORTH_BUFFER_TOO_SMALL_ERR;
    text[0] = 0;
    size_t n;
    if (!inputLength(utf8, length, n)) return ORTH_BAD_FORMAT_ERR;
    orth::Utf8Findings found;
    const ptrdiff_t written =
        orth::fromUtf8(utf8, n, text, static_cast<size_t>(textSize) - 1, flags & ORTH_UTF8_CP1252_FALLBACK, found);
    if (unheld) *unheld = static_cast<int32_t>(found.unheld);
    if (firstInvalid) *firstInvalid = static_cast<int32_t>(found.firstInvalid);
    if (written == -2) {
        text[0] = 0;
        return ORTH_BAD_FORMAT_ERR;
    }
    return finish(written, text);
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_ToUtf8(const char* text, int32_t length, char* utf8, int32_t utf8Size) {
    if (!utf8 || utf8Size < 1) return ORTH_BUFFER_TOO_SMALL_ERR;
    utf8[0] = 0;
    size_t n;
    if (!inputLength(text, length, n)) return ORTH_BAD_FORMAT_ERR;
    return finish(orth::toUtf8(text, n, utf8, static_cast<size_t>(utf8Size) - 1), utf8);
}
