// A real dictionary through the compressor and back: every word found in both case modes,
// words that are not in the list not found.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clx_fixture.h"
#include "engine/char_table.h"
#include "support.h"

using namespace orthtest;

namespace {

// The optimised native build checks every word; the slower builds (sanitizers, Wine) a sample,
// with case-insensitive look-ups, which decode whole segments, rarer still.
#if defined(NDEBUG) && !defined(_WIN32)
constexpr size_t kStride = 1, kInsensitiveStride = 1;
#else
constexpr size_t kStride = 4, kInsensitiveStride = 32;
#endif

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int cp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] && high[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 line into 1252; false when a character has no 1252 byte.
bool toCp1252(const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) + 1 > utf8.size()) return false;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        int b = cp1252(cp);
        if (b < 0) return false;
        out += static_cast<char>(b);
        i += 1 + extra;
    }
    return true;
}

// What the compressor takes: letters, digits, punctuation and the space.
bool compressible(const std::string& w) {
    if (w.empty() || w.size() > 63) return false;
    for (char c : w)
        if (!(orth::classOf(c) & (orth::CC_LETTER | orth::CC_DIGIT | orth::CC_PUNCT | orth::CC_SPACE)) ||
            static_cast<unsigned char>(c) < 31)
            return false;
    return true;
}

std::string upper(std::string w) {
    for (char& c : w) c = orth::toUpper(c);
    return w;
}

}  // namespace

TEST(CompressedRoundTrip, LargeEnglishDictionaryIsFoundWordForWord) {
    const std::string source = "/usr/share/dict/american-english-large";
    std::string text = readBytes(source);
    if (text.empty()) GTEST_SKIP() << source << " is not installed";
    std::vector<std::string> words;
    size_t unconvertible = 0, refused = 0;
    std::string line, word;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') {
            line += text[i];
            continue;
        }
        if (!line.empty()) {
            if (!toCp1252(line, word))
                ++unconvertible;
            else if (!compressible(word))
                ++refused;
            else
                words.push_back(word);
        }
        line.clear();
    }
    // Sorting pointers keeps the slower builds quick; strcmp orders bytes as unsigned, like the
    // lexicon.
    std::vector<const char*> sorted;
    for (const std::string& w : words) sorted.push_back(w.c_str());
    auto less = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    std::sort(sorted.begin(), sorted.end(), less);
    sorted.erase(
        std::unique(sorted.begin(), sorted.end(), [](const char* a, const char* b) { return !std::strcmp(a, b); }),
        sorted.end());
    ASSERT_GT(sorted.size(), 100000u);

    TempDir dir;
    std::string list = dir.file("words.txt"), out = dir.file("words.clx");
    std::string listText;
    for (const char* w : sorted) (listText += w) += "\r\n";
    // No word holds the multiplication sign, so a word with one added is never in the list.
    ASSERT_EQ(listText.find('\xD7'), std::string::npos);
    writeBytes(list, listText);
    // Compressed with and without common English endings; the look-ups use the first.
    std::string suffixes = dir.file("suffixes.txt"), plain = dir.file("plain.clx");
    writeBytes(suffixes,
               "'s\r\ns\r\ned\r\ning\r\nes\r\nly\r\ner\r\ners\r\nness\r\nion\r\nions\r\nings\r\n"
               "est\r\ner's\r\nity\r\nism\r\nist\r\nists\r\nable\r\nment\r\nments\r\n");
    for (const auto& [path, suffixPath] : {std::pair{out, suffixes.c_str()}, std::pair{plain, (const char*)nullptr}}) {
        Session s;
        int32_t lines = 0;
        ASSERT_EQ(ORTH_CompressLexInit(s, path.c_str(), suffixPath, 0x616D, nullptr), 0);
        ASSERT_EQ(ORTH_CompressLexFile(s, list.c_str(), &lines), 0);
        EXPECT_EQ(lines, static_cast<int32_t>(sorted.size()));
        ASSERT_EQ(ORTH_CompressLexEnd(s), 0);
    }
    size_t clxSize = readBytes(out).size(), plainSize = readBytes(plain).size();
    std::printf(
        "[   INFO   ] %zu words (%zu without 1252 form, %zu refused): list %zu bytes, .clx %zu bytes "
        "(%.1f%%) with 21 suffixes, %zu bytes (%.1f%%) without\n",
        sorted.size(), unconvertible, refused, listText.size(), clxSize, 100.0 * clxSize / listText.size(), plainSize,
        100.0 * plainSize / listText.size());

    Reader r(out);
    ASSERT_EQ(r.result(), 0);
    size_t failures = 0;
    for (size_t i = 0; i < sorted.size(); i += kStride) {
        const std::string w = sorted[i], capitals = upper(w);
        bool ok =
            r.find(w.c_str(), true) == ORTH_IGNORE_ACTION && r.find((w + "\xD7").c_str(), true) == ORTH_NOT_FOUND_ERR;
        if (!std::binary_search(sorted.begin(), sorted.end(), capitals.c_str(), less))
            ok = ok && r.find(capitals.c_str(), true) == ORTH_NOT_FOUND_ERR;
        if (i % kInsensitiveStride == 0)
            ok = ok && r.find(w.c_str(), false) == ORTH_IGNORE_ACTION &&
                 r.find(capitals.c_str(), false) == ORTH_IGNORE_ACTION &&
                 r.find((capitals + "\xD7").c_str(), false) == ORTH_NOT_FOUND_ERR;
        if (!ok && ++failures <= 10) ADD_FAILURE() << "word " << w;
    }
    EXPECT_EQ(failures, 0u);
}
