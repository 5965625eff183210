// Compressed lexicon files of any content, opened with a budget taken from the input and then
// asked for words taken from the input, case-sensitively and not, and walked segment by segment.
//
// Input: one byte choosing the cache budget, two bytes (big-endian) giving the length of the
// file, the file's bytes, then the words to look up, one per line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log.h"
#include "lexicon/compressed_lexicon.h"
#include "platform/platform.h"

namespace {

std::string scratchPath() {
    char name[64];
    std::snprintf(name, sizeof name, "/tmp/fuzz-clx-%u.clx", static_cast<unsigned>(orth::platform::processId()));
    return name;
}

int32_t budgetOf(uint8_t choice) {
    if (choice < 64) return 0;                     // no limit
    if (choice < 128) return choice - 64;          // tighter than most segments
    if (choice < 192) return (choice - 128) * 16;  // a few segments at a time
    if (choice < 255) return (choice - 191) * 4096;
    return -1;
}

// The words a decoding walk visits, with what each shares with the one before.
int collectWords(const char* word, int32_t length, int32_t shared, void* data) {
    auto& out = *static_cast<std::string*>(data);
    out += std::to_string(shared) + ":" + std::string(word, static_cast<size_t>(length)) + "\n";
    return 1;
}

int countWords(const char*, const char*, void* data) {
    auto* left = static_cast<int*>(data);
    return --*left > 0 ? 1 : 0;  // stops some walks early
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t budget = budgetOf(data[0]);
    size_t fileLength = (size_t{data[1]} << 8) | data[2];
    data += 3;
    size -= 3;
    if (fileLength > size) fileLength = size;
    static const std::string path = scratchPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, fileLength, f);
        std::fclose(f);
    } else {
        return 0;
    }
    orth::LexiconSlot slot{orth::FreeSlot, nullptr};
    if (orth::openCompressedLexicon(slot, path.c_str(), budget) != 0) return 0;
    auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);

    // Look-ups of each line of the rest, cut to the 63 bytes a normalised word can have.
    const char* rest = reinterpret_cast<const char*>(data + fileLength);
    size_t restLength = size - fileLength;
    for (size_t start = 0; start <= restLength;) {
        const char* nl = static_cast<const char*>(std::memchr(rest + start, '\n', restLength - start));
        size_t end = nl ? static_cast<size_t>(nl - rest) : restLength;
        char word[64];
        size_t n = end - start < 63 ? end - start : 63;
        std::memcpy(word, rest + start, n);
        word[n] = '\0';
        orth::findCompressedWord(lex, word, true);
        orth::findCompressedWord(lex, word, false);
        start = end + 1;
    }
    // Every segment once through a visitor, as the suggestion walk does.
    for (uint32_t i = 0; i < lex.segmentCount; ++i) {
        if (orth::loadSegment(lex, *lex.segments[i]) != 0) continue;
        int left = 1 + static_cast<int>(i % 7);
        orth::decodeSegment(lex, *lex.segments[i], "", countWords, &left);
        orth::decodeSegment(lex, *lex.segments[i], "zzzz", nullptr, nullptr);
        // The words kept decoded are those a decoding walk visits, faults and all.
        if (const orth::SegmentWords* kept = orth::segmentWords(lex, *lex.segments[i])) {
            std::string walked, listed;
            orth::decodeSegmentWords(lex, *lex.segments[i], collectWords, &walked);
            for (uint32_t w = 0; w < kept->count; ++w) {
                // A key of a damaged file may hold a NUL, so the words are taken by length.
                const char* word = kept->text + kept->offset[w];
                const size_t length = kept->length[w];
                bool ascii = true;
                for (size_t c = 0; c < length; ++c) ascii &= static_cast<unsigned char>(word[c]) < 0x80;
                if (word[length] != '\0' || ascii != (kept->ascii[w] != 0)) __builtin_trap();
                listed += std::to_string(kept->shared[w]) + ":" + std::string(word, length) + "\n";
            }
            if (walked != listed) __builtin_trap();
            // The tree spells the same words, each node's branch within its parent's.
            if (kept->nodes) {
                std::string path, spelled;
                std::vector<uint32_t> ends;
                for (uint32_t k = 0; k < kept->nodeCount; ++k) {
                    const orth::WordNode& node = kept->nodes[k];
                    const uint32_t end = node.end & orth::kNodeIndex;
                    if (node.depth < 1 || node.depth > path.size() + 1 || end <= k || end > kept->nodeCount)
                        __builtin_trap();
                    ends.resize(node.depth - 1);
                    if (!ends.empty() && end > ends.back()) __builtin_trap();
                    ends.push_back(end);
                    path.resize(node.depth - 1);
                    path += static_cast<char>(node.byte);
                    if (node.end & orth::kNodeEndsWord) spelled += path + "\n";
                }
                std::string words;
                for (uint32_t w = 0; w < kept->count; ++w)
                    words += std::string(kept->text + kept->offset[w], kept->length[w]) + "\n";
                if (spelled != words) __builtin_trap();
            }
        }
    }
    orth::closeCompressedLexicon(slot.record);
    return 0;
}
