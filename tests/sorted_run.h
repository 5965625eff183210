// A run of words laid out as a segment's decoded words are (SegmentWords), for the tests and the
// fuzz target that score such runs: each word's offset into one text, its length, what it shares
// with the word before and whether it is plain ASCII, and the run as a tree of its bytes (none
// when it makes none).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/word_tree.h"

namespace orthtest {

struct SortedRun {
    std::string text;
    std::vector<uint32_t> offset;
    std::vector<uint8_t> length, shared, ascii;
    std::vector<orth::WordNode> nodes;

    // words: sorted in byte order, no two the same, none longer than 255 bytes.
    explicit SortedRun(const std::vector<std::string>& words) {
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            uint8_t n = 0;
            while (i > 0 && n < w.size() && words[i - 1][n] == w[n]) ++n;
            offset.push_back(static_cast<uint32_t>(text.size()));
            length.push_back(static_cast<uint8_t>(w.size()));
            shared.push_back(n);
            ascii.push_back(
                std::all_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
            text += w;
            text += '\0';
        }
        nodes.resize(orth::wordTreeSize(length.data(), shared.data(), count()));
        if (!nodes.empty())
            orth::buildWordTree(text.data(), offset.data(), length.data(), shared.data(), ascii.data(), count(),
                                nodes.data());
    }
    uint32_t count() const { return static_cast<uint32_t>(offset.size()); }
};

}  // namespace orthtest
