// The compressor on arbitrary suffix files and word lists: nothing may crash or read out of
// bounds, and when a list is taken whole, the file that End writes must open and hold every word
// of the list, in both case modes, and no word that was not in it.
//
// Input: one byte giving the length of the suffix file (0 for none), the suffix file's bytes,
// then the word list's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "orth.h"
#include "scratch.h"

namespace {

std::string scratch(const char* name) { return scratchFile("compressor", name); }

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void check(bool ok, const char* what, const std::string& word = "") {
    if (!ok) {
        std::fprintf(stderr, "compressor fuzz: %s %s\n", what, word.c_str());
        std::abort();
    }
}

// The words of a list that the compressor took whole: lines end at LF (a CR before it belongs to
// the line end), a last line needs none, empty lines and lines beginning with '#' are skipped.
std::vector<std::string> wordsOf(const uint8_t* data, size_t size) {
    std::vector<std::string> words;
    std::string line;
    auto take = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') words.push_back(line);
        line.clear();
    };
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            take();
        else
            line += static_cast<char>(data[i]);
    }
    if (!line.empty()) take();
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t suffixLength = data[0];
    ++data;
    --size;
    if (suffixLength > size) suffixLength = size;
    static const std::string out = scratch("out.clx"), suffixes = scratch("suffixes.txt"), list = scratch("list.txt");
    writeFile(suffixes, data, suffixLength);
    writeFile(list, data + suffixLength, size - suffixLength);

    int16_t sid = ORTH_OpenSession();
    int32_t suffixLines = 0, lineNumber = 0;
    check(ORTH_CompressLexInit(sid, out.c_str(), suffixLength ? suffixes.c_str() : nullptr, 0x616D, &suffixLines) == 0,
          "init failed");
    int16_t file = ORTH_CompressLexFile(sid, list.c_str(), &lineNumber);
    int16_t end = ORTH_CompressLexEnd(sid);
    ORTH_CloseSession(sid);
    check(end == 0, "end failed");
    if (file != 0) return 0;

    std::vector<std::string> words = wordsOf(data + suffixLength, size - suffixLength);
    orth::LexiconSlot slot{orth::FreeSlot, nullptr};
    int16_t opened = orth::openCompressedLexicon(slot, out.c_str(), 0);
    if (words.empty()) {
        // no segment at all: the file is refused as holding none
        check(opened == ORTH_BAD_FORMAT_ERR, "an empty lexicon opened");
        return 0;
    }
    check(opened == 0, "the written file does not open");
    auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);
    for (const std::string& w : words) {
        check(orth::findCompressedWord(lex, w.c_str(), true) == ORTH_IGNORE_ACTION, "word not found:", w);
        check(orth::findCompressedWord(lex, w.c_str(), false) == ORTH_IGNORE_ACTION,
              "word not found ignoring case:", w);
        // a control byte is in no word the compressor takes
        const std::string absent = w.substr(0, 62) + "\x01";
        check(orth::findCompressedWord(lex, absent.c_str(), true) == ORTH_NOT_FOUND_ERR, "absent word found:", w);
    }
    orth::closeCompressedLexicon(slot.record);
    return 0;
}
