// UTF-8 to Windows-1252 and back, one engine byte per source character.
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli.h"

namespace cli {
namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF keep their value; the rest is looked up in kHigh, whose index plus 0x80
// is the byte. U+20AC stands at index 0 and gives 0x80, while U+0081 is in neither range nor table
// and gives kUnheld.
unsigned char fromCodePoint(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp && cp != 0) return static_cast<unsigned char>(0x80 + i);
    return kUnheld;
}

// Three bytes are the longest form needed: appendUtf8 passes single byte values, kHigh entries or
// U+FFFD, all below 0x10000.
void putCodePoint(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool hasBom(std::string_view s) { return s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF"; }

}  // namespace

bool toCp1252(std::string_view in, std::string& out, size_t* badOffset, size_t* unheld) {
    out.clear();
    out.reserve(in.size());
    const size_t skip = hasBom(in) ? 3 : 0;
    if (appendCp1252(in.substr(skip), out, badOffset, unheld)) return true;
    // The callee counted from behind the byte-order mark, so its three bytes are added back to
    // give an offset into the caller's text.
    if (badOffset) *badOffset += skip;
    return false;
}

// On failure, out keeps what was converted before the bad sequence and *unheld is left unwritten.
bool appendCp1252(std::string_view in, std::string& out, size_t* badOffset, size_t* unheld) {
    size_t i = 0;
    size_t missing = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    while (i < n) {
        // Runs of ASCII are copied as they are: the common case, kept cheap.
        size_t j = i;
        for (uint64_t chunk; j + 8 <= n; j += 8) {
            // Copied rather than read through a cast pointer, since s + j may have any alignment.
            // A chunk with a high bit set is left to the byte loop below, which finds where the
            // ASCII run ends.
            std::memcpy(&chunk, s + j, 8);
            if (chunk & 0x8080808080808080u) break;
        }
        while (j < n && s[j] < 0x80) ++j;
        if (j > i) {
            out.append(in.data() + i, j - i);
            i = j;
            if (i == n) break;
        }
        unsigned char c = s[i];
        uint32_t cp;
        size_t len;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the
        // error with stray continuation bytes and 0xF5 upwards. That is why the overlong test
        // further down needs no two-byte case.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07;
        } else {
            if (badOffset) *badOffset = i;
            return false;
        }
        // A sequence cut off by the end of the input counts as invalid, so a caller that converts
        // in pieces has to cut between characters.
        if (i + len > n) {
            if (badOffset) *badOffset = i;
            return false;
        }
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                if (badOffset) *badOffset = i;
                return false;
            }
            // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (badOffset) *badOffset = i;
            return false;
        }
        unsigned char b = fromCodePoint(cp);
        if (b == kUnheld) ++missing;
        out += static_cast<char>(b);
        i += len;
    }
    if (unheld) *unheld = missing;
    return true;
}

void appendUtf8(std::string& out, std::string_view in) {
    for (unsigned char c : in) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xA0) {
            putCodePoint(out, c);
        } else {
            uint16_t cp = kHigh[c - 0x80];
            putCodePoint(out, cp ? cp : 0xFFFD);
        }
    }
}

std::string toUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size() + in.size() / 4);
    appendUtf8(out, in);
    return out;
}

Walker::Walker(std::string_view utf8) : text_(utf8) {
    if (hasBom(text_)) pos_ = 3;
}

// What pos_ loses dropped_ gains, so offset() stays the same, as do index, line and column. With
// pos_ 100 and 80 bytes dropped, pos_ becomes 20 and offset() is still 100. A larger drop than
// pos_ would wrap around.
void Walker::rebase(std::string_view utf8, size_t dropped) {
    text_ = utf8;
    pos_ -= dropped;
    dropped_ += dropped;
}

// Moves forward only; an index at or behind the current one changes nothing. If the text runs out
// first, the walker stops at its end and can go on after rebase supplies more.
void Walker::advanceTo(size_t characterIndex) {
    // The walk is kept in locals, which the byte loads cannot alias, and stored once at the end.
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t size = text_.size();
    size_t pos = pos_, index = index_, line = line_, column = column_;
    while (index < characterIndex && pos < size) {
#if defined(__SSE2__)
        // Sixteen bytes at once when they are all ASCII: the common case.
        while (characterIndex - index >= 16 && size - pos >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos));
            if (_mm_movemask_epi8(chunk)) break;
            const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
            if (breaks) {
                // With the last break at byte 5, countl_zero is 26 and k is 5. Bytes 6 to 15 take
                // columns 1 to 10, so the next character is at column 11.
                line += static_cast<size_t>(std::popcount(breaks));
                // The last break is byte k; the bytes after it are columns 1 to 15 - k.
                column = static_cast<size_t>(16 - (31 - std::countl_zero(breaks)));
            } else {
                column += 16;
            }
            pos += 16;
            index += 16;
        }
#endif
        // Eight bytes at once when they are all ASCII.
        if (std::endian::native == std::endian::little) {
            constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu, kHighBits = 0x8080808080808080u;
            while (characterIndex - index >= 8 && size - pos >= 8) {
                uint64_t chunk;
                std::memcpy(&chunk, s + pos, 8);
                if (chunk & kHighBits) break;
                // The high bit of each byte that is a line break.
                const uint64_t other = chunk ^ (0x0101010101010101u * '\n');
                // A line break is zero in other. Adding 0x7F to the low seven bits sets the high
                // bit unless they are all zero, and the sum is at most 0xFE, so no carry reaches
                // the next byte. A break ends as 0x80, 'a' (0x6B after the xor) as 0.
                const uint64_t breaks = ~(((other & kLow) + kLow) | other | kLow);
                if (breaks) {
                    line += static_cast<size_t>(std::popcount(breaks));
                    // The last break is byte k; the bytes after it are columns 1 to 7 - k.
                    const int k = (63 - std::countl_zero(breaks)) / 8;
                    // The highest set bit marks the last break only in little-endian order, hence
                    // the check around this loop. A break at byte 2 sets bit 23, so k is 2 and the
                    // next column is 6.
                    column = static_cast<size_t>(8 - k);
                } else {
                    column += 8;
                }
                pos += 8;
                index += 8;
            }
            // The block loops may have reached the target or the end exactly; without this test
            // the single step would go one character too far or read past the text.
            if (index >= characterIndex || pos >= size) break;
        }
        const unsigned char c = s[pos];
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        // A character of several bytes still adds just one to index and column, which keeps both
        // in step with the 1252 text.
        pos += utf8Length(c);
        ++index;
    }
    pos_ = pos;
    index_ = index;
    line_ = line;
    column_ = column;
}

// Leaves the walker where it is. The result is a view into the current text, shorter than n
// characters when the text ends first.
std::string_view Walker::take(size_t n) const {
    size_t end = pos_;
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    for (size_t k = 0; k < n && end < text_.size(); ++k) end += utf8Length(s[end]);
    if (end > text_.size()) end = text_.size();
    return text_.substr(pos_, end - pos_);
}

}  // namespace cli
