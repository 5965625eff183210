// UTF-8 to Windows-1252 and back, one engine byte per source character.
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli.h"

namespace cli {
namespace {

bool hasBom(std::string_view s) { return s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF"; }

}  // namespace

bool toCp1252(std::string_view in, std::string& out, size_t* badOffset, size_t* unheld) {
    out.clear();
    const size_t skip = hasBom(in) ? 3 : 0;
    if (appendCp1252(in.substr(skip), out, badOffset, unheld)) return true;
    if (badOffset) *badOffset += skip;
    return false;
}

bool appendCp1252(std::string_view in, std::string& out, size_t* badOffset, size_t* unheld, bool fallback) {
    // The library's conversion, which hosts use too; it never writes more bytes than it reads.
    const size_t had = out.size();
    out.resize(had + in.size() + 1);
    int32_t missing = 0, invalid = -1;
    const int32_t n =
        ORTH_FromUtf8(in.data(), static_cast<int32_t>(in.size()), out.data() + had, static_cast<int32_t>(in.size() + 1),
                      fallback ? ORTH_UTF8_CP1252_FALLBACK : 0, &missing, &invalid);
    if (n == ORTH_BAD_FORMAT_ERR && invalid > 0) {
        // out keeps the conversion of what came before the invalid sequence.
        out.resize(had);
        appendCp1252(in.substr(0, static_cast<size_t>(invalid)), out, nullptr, unheld);
        if (badOffset) *badOffset = static_cast<size_t>(invalid);
        return false;
    }
    out.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
    if (unheld) *unheld = static_cast<size_t>(missing);
    if (badOffset && invalid >= 0) *badOffset = static_cast<size_t>(invalid);
    return n >= 0 && (fallback || invalid < 0);
}

void appendUtf8(std::string& out, std::string_view in) {
    const size_t had = out.size();
    out.resize(had + in.size() * 3 + 1);
    const int32_t n = ORTH_ToUtf8(in.data(), static_cast<int32_t>(in.size()), out.data() + had,
                                  static_cast<int32_t>(in.size() * 3 + 1));
    out.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
}

std::string toUtf8(std::string_view in) {
    std::string out;
    appendUtf8(out, in);
    return out;
}

Walker::Walker(std::string_view utf8) : text_(utf8) {
    if (hasBom(text_)) pos_ = 3;
}

void Walker::rebase(std::string_view utf8, size_t dropped) {
    text_ = utf8;
    pos_ -= dropped;
    dropped_ += dropped;
}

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
                const uint64_t breaks = ~(((other & kLow) + kLow) | other | kLow);
                if (breaks) {
                    line += static_cast<size_t>(std::popcount(breaks));
                    // The last break is byte k; the bytes after it are columns 1 to 7 - k.
                    const int k = (63 - std::countl_zero(breaks)) / 8;
                    column = static_cast<size_t>(8 - k);
                } else {
                    column += 8;
                }
                pos += 8;
                index += 8;
            }
            if (index >= characterIndex || pos >= size) break;
        }
        const unsigned char c = s[pos];
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        pos += utf8Length(c);
        ++index;
    }
    pos_ = pos;
    index_ = index;
    line_ = line;
    column_ = column;
}

std::string_view Walker::take(size_t n) const {
    size_t end = pos_;
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    for (size_t k = 0; k < n && end < text_.size(); ++k) end += utf8Length(s[end]);
    if (end > text_.size()) end = text_.size();
    return text_.substr(pos_, end - pos_);
}

}  // namespace cli
