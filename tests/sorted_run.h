// A run of words laid out as a segment's decoded words are (SegmentWords), for the tests and the
// fuzz target that score such runs: each word's offset into one text, its length, what it shares
// with the word before, whether it is plain ASCII and its byte where it leaves the word before,
// the byte arrays ended by the padding zeros a segment's run has.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"

namespace orthtest {

struct SortedRun {
    std::string text;
    std::vector<uint32_t> offset;
    std::vector<uint8_t> length, shared, ascii, branch;

    // words: sorted in byte order, no two the same, none longer than 255 bytes.
    explicit SortedRun(const std::vector<std::string>& words) {
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            uint8_t n = 0;
            while (i > 0 && n < w.size() && words[i - 1][n] == w[n]) ++n;
            offset.push_back(static_cast<uint32_t>(text.size()));
            length.push_back(static_cast<uint8_t>(w.size()));
            shared.push_back(n);
            ascii.push_back(std::all_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
            branch.push_back(static_cast<uint8_t>(n < w.size() ? w[n] : 0));
            text += w;
            text += '\0';
        }
        for (size_t i = 0; i < orth::kSegmentWordsPadding; ++i) {
            length.push_back(0);
            shared.push_back(0);
            ascii.push_back(0);
            branch.push_back(0);
        }
    }
    uint32_t count() const { return static_cast<uint32_t>(offset.size()); }
};

}  // namespace orthtest
