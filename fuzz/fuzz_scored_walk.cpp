// The scored walk of a compressed lexicon — its key filter, the floor it finds ahead in the
// word's own segment, its pass overs — against every word the filter reads inserted one by one
// in index order. The two lists must agree entry for entry; a difference aborts.
//
// Input: one byte choosing the list's capacity, one the depth, one the score of the entries the
// list starts full of (or none) and, by its top bit, the phonetic score in place of the
// typographical one; then the misspelled word and the lexicon's words, one per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "orth.h"
#include "scratch.h"
#include "suggest/candidates.h"
#include "twin_lists.h"

namespace {

std::string scratch(const char* name) { return scratchFile("walk", name); }

// Every word of the lexicon in index order, with its segment's packed key (a word of one or two
// bytes is a key of its own).
struct Stored {
    std::string word;
    uint32_t key;
};

bool storedWords(orth::CompressedLexicon& lex, std::vector<Stored>& out) {
    for (uint32_t i = 0; i < lex.segmentCount; ++i) {
        const uint32_t packed = lex.keys[i];
        if ((packed & 0xFF) == 0) {
            const char text[3] = {static_cast<char>(packed >> 16), static_cast<char>(packed >> 8), 0};
            out.push_back({text, packed});
            continue;
        }
        orth::SegmentDescriptor& d = *lex.segments[i];
        if (orth::loadSegment(lex, d) != 0) return false;
        const orth::SegmentWords* words = orth::segmentWords(lex, d);
        if (!words) return false;
        for (uint32_t k = 0; k < words->count; ++k) out.push_back({words->text + words->offset[k], packed});
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const int32_t kCapacities[] = {1, 2, 3, 4, 8, 16, 40};
    static const int16_t kDepths[] = {30, 40, 50, 60, 75, 100};
    static const int16_t kBefore[] = {0, 50, 60, 70, 75, 77, 80, 83, 85, 88, 90, 95};
    const int32_t capacity = kCapacities[data[0] % std::size(kCapacities)];
    const int16_t depth = kDepths[data[1] % std::size(kDepths)];
    const int16_t before = kBefore[(data[2] & 0x7F) % std::size(kBefore)];
    const orth::ScoreFunction score = data[2] & 0x80 ? orth::phoneticScore : orth::typographicalScore;
    data += 3;
    size -= 3;
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    if (!end || end == data || end - data > 63) return 0;
    const std::string word(reinterpret_cast<const char*>(data), static_cast<size_t>(end - data));
    if (word.find('\0') != std::string::npos) return 0;

    static const std::string out = scratch("walk.clx"), list = scratch("walk.txt");
    const int16_t sid = ORTH_OpenSession();
    const bool compressed = compressWordList(sid, end + 1, size - static_cast<size_t>(end + 1 - data), list, out);
    ORTH_CloseSession(sid);
    if (!compressed) return 0;
    orth::LexiconSlot slot{orth::FreeSlot, nullptr};
    if (orth::openCompressedLexicon(slot, out.c_str(), 0) != 0) return 0;
    auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);

    TwinLists lists(capacity, before);
    std::vector<Stored> stored;
    // The walk first: it is the one to meet the segments undecoded.
    const int16_t walk = orth::segmentScoredWalk(lex, word.c_str(), depth, score, lists.walked);
    if (walk == 0 && storedWords(lex, stored)) {
        // The filter reads a segment when its key scores at least 100 - depth against the word's
        // first three characters.
        char prefix[4] = {};
        for (size_t k = 0; k < 3 && k < word.size(); ++k) prefix[k] = word[k];
        for (const Stored& s : stored) {
            if (s.key & 0xFF) {
                const char key[4] = {static_cast<char>(s.key >> 16), static_cast<char>(s.key >> 8),
                                     static_cast<char>(s.key), 0};
                if (score(prefix, key) < 100 - depth) continue;
            }
            if (int16_t v = score(word.c_str(), s.word.c_str()); v > 0)
                orth::insertSuggestion(lists.each, s.word.c_str(), v);
        }
        lists.expectSame("word " + word + ", depth " + std::to_string(depth) + ", capacity " +
                         std::to_string(capacity) + ", full at " + std::to_string(before) +
                         (score == orth::phoneticScore ? ", phonetic" : ", typographical"));
    }
    orth::closeCompressedLexicon(slot.record);
    return 0;
}
