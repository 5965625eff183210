// UTF-8 to Windows-1252 and back, one engine byte per source character.
#include <array>
#include <bit>
#include <cstring>
#include <vector>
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

namespace {

// Room for a conversion, kept from call to call: growing a string to convert into would clear
// every byte of it first, which costs as much as the conversion of a piece of ASCII. One for each
// thread, since files are checked side by side (-j).
char* scratch(size_t size) {
    thread_local std::vector<char> room;
    if (room.size() < size) room.resize(size);
    return room.data();
}

}  // namespace

bool appendCp1252(std::string_view in, std::string& out, size_t* badOffset, size_t* unheld, bool fallback) {
    // The library's conversion, which hosts use too; it never writes more bytes than it reads.
    char* room = scratch(in.size() + 1);
    int32_t missing = 0, invalid = -1;
    const int32_t n =
        ORTH_FromUtf8(in.data(), static_cast<int32_t>(in.size()), room, static_cast<int32_t>(in.size() + 1),
                      fallback ? ORTH_UTF8_CP1252_FALLBACK : 0, &missing, &invalid);
    if (n == ORTH_BAD_FORMAT_ERR && invalid > 0) {
        // out keeps the conversion of what came before the invalid sequence.
        appendCp1252(in.substr(0, static_cast<size_t>(invalid)), out, nullptr, unheld);
        if (badOffset) *badOffset = static_cast<size_t>(invalid);
        return false;
    }
    if (n > 0) out.append(room, static_cast<size_t>(n));
    if (unheld) *unheld = static_cast<size_t>(missing);
    if (badOffset && invalid >= 0) *badOffset = static_cast<size_t>(invalid);
    return n >= 0 && (fallback || invalid < 0);
}

void appendUtf8(std::string& out, std::string_view in) {
    char* room = scratch(in.size() * 3 + 1);
    const int32_t n =
        ORTH_ToUtf8(in.data(), static_cast<int32_t>(in.size()), room, static_cast<int32_t>(in.size() * 3 + 1));
    if (n > 0) out.append(room, static_cast<size_t>(n));
}

std::string toUtf8(std::string_view in) {
    std::string out;
    appendUtf8(out, in);
    return out;
}

size_t sequenceLength(const unsigned char* s, size_t n) { return utf8CharLength(reinterpret_cast<const char*>(s), n); }

uint32_t codePointAt(const unsigned char* s, size_t len) {
    if (len == 1) return s[0];
    uint32_t cp = s[0] & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[k] & 0x3F);
    return cp;
}

std::string validUtf8(std::string_view bytes) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = sequenceLength(s + i, bytes.size() - i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

bool parseEncoding(std::string_view name, Encoding& encoding) {
    std::string n;
    for (char c : name) n += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (n == "auto") {
        encoding = Encoding::Auto;
    } else if (n == "utf-8" || n == "utf8") {
        encoding = Encoding::Utf8;
    } else if (n == "cp1252" || n == "windows-1252") {
        encoding = Encoding::Cp1252;
    } else if (n == "latin1" || n == "latin-1" || n == "iso-8859-1") {
        encoding = Encoding::Latin1;
    } else {
        return false;
    }
    return true;
}

bool letterOutsideCp1252(uint32_t cp) {
    // Latin Extended, IPA, combining marks, Greek, Cyrillic and the other alphabets up to the
    // general punctuation; the scripts from U+2C00 on but for the CJK punctuation; not the
    // symbols, arrows, dingbats, emoji, variation selectors or the byte-order mark.
    if (cp >= 0x0100 && cp < 0x2000) return true;
    if (cp >= 0x2C00 && cp < 0xD800) return !(cp >= 0x2E00 && cp < 0x2E80) && !(cp >= 0x3000 && cp < 0x3040);
    if (cp >= 0xF900 && cp < 0xFE00) return true;
    return (cp >= 0x10000 && cp < 0x1F000) || cp >= 0x20000;
}

namespace {

constexpr bool asciiAlnum(unsigned u) { return (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z'); }

constexpr std::array<bool, 256> kWordByte = [] {
    std::array<bool, 256> table{};
    for (unsigned u = 0; u < 256; ++u)
        table[u] = asciiAlnum(u) || (u >= 0xC0 && u != 0xD7 && u != 0xF7) || u == kUnheld || u == 0x83 || u == 0x8A ||
                   u == 0x8C || u == 0x8E || u == 0x9A || u == 0x9C || u == 0x9E || u == 0x9F;
    return table;
}();

bool apostrophe(char c) { return c == '\'' || c == '\x92'; }

}  // namespace

bool toolWordByte(char c) { return kWordByte[static_cast<unsigned char>(c)]; }

void markUnheldSymbols(std::string& text, size_t from, std::string_view original, char filler) {
    const auto* s = reinterpret_cast<const unsigned char*>(original.data());
    for (size_t b = 0, t = from; b < original.size() && t < text.size(); ++t) {
        const size_t len = sequenceLength(s + b, original.size() - b);
        if (static_cast<unsigned char>(text[t]) == kUnheld && len && !letterOutsideCp1252(codePointAt(s + b, len)))
            text[t] = filler;
        b += len ? len : 1;
    }
}

std::vector<std::pair<size_t, size_t>> unheldWords(std::string_view text, size_t from) {
    std::vector<std::pair<size_t, size_t>> words;
    // An apostrophe belongs to the word when letters stand on both sides of it.
    auto inWord = [&](size_t i) {
        return toolWordByte(text[i]) || (apostrophe(text[i]) && i > 0 && i + 1 < text.size() &&
                                         toolWordByte(text[i - 1]) && toolWordByte(text[i + 1]));
    };
    for (size_t at = text.find(static_cast<char>(kUnheld), from); at != std::string_view::npos;
         at = text.find(static_cast<char>(kUnheld), at)) {
        size_t a = at, b = at;
        while (a > 0 && inWord(a - 1)) --a;
        while (b < text.size() && inWord(b)) ++b;
        words.push_back({a, b});
        at = b;
    }
    return words;
}

Walker::Walker(std::string_view original, bool singleByte) : text_(original), singleByte_(singleByte) {
    // Editors do not count a byte-order mark as part of the first line.
    if (!singleByte && hasBom(text_)) pos_ = lineStart_ = 3;
}

void Walker::rebase(std::string_view original, size_t dropped) {
    text_ = original;
    pos_ -= dropped;
    dropped_ += dropped;
}

size_t Walker::lengthAt(size_t pos) const {
    if (singleByte_) return 1;
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t len = sequenceLength(s + pos, text_.size() - pos);
    return len ? len : 1;  // a byte read as Windows-1252
}

void Walker::advanceTo(size_t characterIndex) {
    // The walk is kept in locals, which the byte loads cannot alias, and stored once at the end.
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t size = text_.size();
    size_t pos = pos_, index = index_, line = line_, column = column_, lineStart = lineStart_;
    const size_t dropped = dropped_;  // line starts are offsets in the whole text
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
                const int k = 31 - std::countl_zero(breaks);
                column = static_cast<size_t>(16 - k);
                lineStart = dropped + pos + static_cast<size_t>(k) + 1;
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
                    lineStart = dropped + pos + static_cast<size_t>(k) + 1;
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
            lineStart = dropped + pos + 1;
        } else {
            ++column;
        }
        pos += c < 0x80 ? 1 : lengthAt(pos);
        ++index;
    }
    pos_ = pos;
    index_ = index;
    line_ = line;
    column_ = column;
    lineStart_ = lineStart;
}

std::string_view Walker::take(size_t n) const {
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    size_t end = pos_;
    // An ASCII byte is one character whatever the text's encoding: most words are all ASCII.
    for (size_t k = 0; k < n && end < text_.size(); ++k) end += s[end] < 0x80 ? 1 : lengthAt(end);
    if (end > text_.size()) end = text_.size();
    return text_.substr(pos_, end - pos_);
}

}  // namespace cli
