// The worked compressed lexicon (words at, cat, catalog, catalogs, cats, do, dog, dogs; language
// "am"; simple suffixes s and ing) and helpers to build variants of it byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "lexicon/compressed_lexicon.h"
#include "support.h"

namespace orthtest {

inline std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string section(uint32_t id, const std::string& body) {
    return be32(id) + be32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string hexBytes(const char* hex) {
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ' || *p == '|') {
            ++p;
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return out;
}

const std::string kLanguageSection = hexBytes("00 00 00 01 | 00 00 00 04 | 00 00 61 6D");
const std::string kSizeSection = hexBytes("00 00 00 02 | 00 00 00 04 | 00 00 00 01");
const std::string kWorkedSuffixes =
    hexBytes("00 00 00 03 | 00 00 00 0E | 00 00 00 06 | 73 00 69 6E 67 00 | 00 00 00 00");
const std::string kWorkedData =
    hexBytes("00 00 00 05 | 00 00 00 14 | 00 00 | 00 00 00 61 6C 6F 67 00 04 02 00 02 | 00 00 | 00 00 00 02");
const std::string kWorkedIndex = hexBytes(
    "00 00 00 04 | 00 00 00 30 | 00 00 00 04 | 61 74 00 00 00 00 00 00 00 00 02 | 63 61 74 00 00 00 02 00 00 00 0C "
    "| 64 6F 00 00 00 00 0E 00 00 00 02 | 64 6F 67 00 00 00 10 00 00 00 04");
const std::string kWorkedFile =
    hexBytes("57 00 05 01") + kLanguageSection + kSizeSection + kWorkedSuffixes + kWorkedData + kWorkedIndex;

// Opens a file through the reader itself and closes it at the end of the test.
class Reader {
public:
    Reader(const std::string& path, int32_t budget = 0) {
        result_ = orth::openCompressedLexicon(slot_, path.c_str(), budget);
    }
    ~Reader() {
        if (result_ == 0) orth::closeCompressedLexicon(slot_.record);
    }
    int16_t result() const { return result_; }
    orth::CompressedLexicon& lex() { return *static_cast<orth::CompressedLexicon*>(slot_.record); }
    int16_t find(const char* word, bool caseSensitive) { return orth::findCompressedWord(lex(), word, caseSensitive); }
    // The keys of the segments in the cache, in index order.
    std::string present() {
        std::string keys;
        for (uint32_t i = 0; i < lex().segmentCount; ++i)
            if (lex().segments[i]->data) {
                if (!keys.empty()) keys += ',';
                keys += std::string(reinterpret_cast<const char*>(lex().segments[i]->key.bytes),
                                    strnlen(reinterpret_cast<const char*>(lex().segments[i]->key.bytes), 3));
            }
        return keys;
    }

private:
    orth::LexiconSlot slot_{orth::FreeSlot, nullptr};
    int16_t result_;
};

// Writes the words (in byte order, one to a CR LF line) to listPath and compresses them into
// clxPath through the exported calls, language "am", with the suffixes of the file at
// suffixPath (none without one).
template <class Words>
void compressWords(const Words& words, const std::string& listPath, const std::string& clxPath,
                   const char* suffixPath = nullptr) {
    std::string text;
    for (const std::string& w : words) text += w + "\r\n";
    writeBytes(listPath, text);
    Session s;
    int32_t lines = 0;
    ASSERT_EQ(ORTH_CompressLexInit(s, clxPath.c_str(), suffixPath, 0x616D, nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexFile(s, listPath.c_str(), &lines), 0);
    ASSERT_EQ(ORTH_CompressLexEnd(s), 0);
}

}  // namespace orthtest
