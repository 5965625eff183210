// A segment's words decoded once, as a trie, for walks that visit every word; the table of them
// by index and the key groups, which walks over the index read.
#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "lexicon/compressed_lexicon.h"

namespace orth {

namespace {

// The first walk counts the words and their bytes, the second lays them out.
struct WordCount {
    uint32_t words = 0;
    size_t bytes = 0;
    size_t nodes = 0;  // room for the tree, if the words make one
};

int countWord(const char*, int32_t length, int32_t shared, void* data) {
    auto& count = *static_cast<WordCount*>(data);
    ++count.words;
    count.bytes += static_cast<size_t>(length) + 1;
    if (length > shared) count.nodes += static_cast<size_t>(length - shared);
    return 1;
}

struct WordLayout {
    SegmentWords& words;
    uint32_t* offset;
    uint8_t *length, *shared, *ascii;
    char* text;
    size_t at;
};

int layOutWord(const char* word, int32_t length, int32_t shared, void* data) {
    auto& out = *static_cast<WordLayout*>(data);
    const uint32_t n = out.words.count;
    bool plain = true;
    for (int32_t i = 0; i < length; ++i) plain &= static_cast<unsigned char>(word[i]) < 0x80;
    out.offset[n] = static_cast<uint32_t>(out.at);
    out.length[n] = static_cast<uint8_t>(length);
    out.shared[n] = static_cast<uint8_t>(shared);
    out.ascii[n] = plain;
    std::memcpy(out.text + out.at, word, static_cast<size_t>(length) + 1);
    out.at += static_cast<size_t>(length) + 1;
    out.words.count = n + 1;
    return 1;
}

}  // namespace

const SegmentWords* segmentWords(const CompressedLexicon& lex, SegmentDescriptor& d) {
    if (d.words || !d.data || lex.cacheBudget > 0) return d.words;
    WordCount count;
    decodeSegmentWords(lex, d, countWord, &count);
    const uint32_t n = count.words;
    const size_t size =
        sizeof(SegmentWords) + count.nodes * sizeof(WordNode) + n * sizeof(uint32_t) + n * 3 + count.bytes;
    auto* block = static_cast<unsigned char*>(allocate(size));
    if (!block) return nullptr;
    auto* words = reinterpret_cast<SegmentWords*>(block);
    // The nodes first: a scored walk reads nothing else, and asks for the block's first bytes
    // ahead of its visit.
    auto* nodes = reinterpret_cast<WordNode*>(block + sizeof(SegmentWords));
    auto* offset = reinterpret_cast<uint32_t*>(nodes + count.nodes);
    auto* length = reinterpret_cast<uint8_t*>(offset + n);
    uint8_t* shared = length + n;
    uint8_t* ascii = shared + n;
    char* text = reinterpret_cast<char*>(ascii + n);
    *words = SegmentWords{0, 0, nullptr, static_cast<uint32_t>(size), offset, length, shared, ascii, text};
    WordLayout layout{*words, offset, length, shared, ascii, text, 0};
    decodeSegmentWords(lex, d, layOutWord, &layout);
    // A fault leaves fewer words than were counted, and so fewer nodes.
    const uint32_t nodeCount = wordTreeSize(length, shared, words->count);
    if (nodeCount > 0 && nodeCount <= count.nodes) {
        buildWordTree(text, offset, length, shared, ascii, words->count, nodes);
        words->nodes = nodes;
        words->nodeCount = nodeCount;
    }
    d.words = words;
    return words;
}

const SegmentWords* segmentWordsAt(CompressedLexicon& lex, uint32_t index) {
    const SegmentWords* words = segmentWords(lex, *lex.segments[index]);
    if (lex.wordsByIndex) lex.wordsByIndex[index] = words;
    return words;
}

int visitSegmentWords(CompressedLexicon& lex, uint32_t index, SegmentWordVisitor visitor, void* visitorData) {
    return decodeSegmentWords(lex, *lex.segments[index], visitor, visitorData);
}

const SegmentWords* const* decodedWordsTable(CompressedLexicon& lex) {
    if (lex.cacheBudget <= 0 && !lex.wordsByIndex)
        lex.wordsByIndex = static_cast<const SegmentWords**>(allocateZeroed(lex.segmentCount * sizeof(SegmentWords*)));
    return lex.wordsByIndex;
}

const KeyGroup* keyGroupsOf(CompressedLexicon& lex, uint32_t& groupCount) {
    groupCount = lex.keyGroupCount;
    if (lex.keyGroups) return lex.keyGroups;
    const uint32_t* keys = lex.keys;
    uint32_t count = 0;
    for (uint32_t at = 0; at < lex.segmentCount; ++at) count += at == 0 || (keys[at] >> 8) != (keys[at - 1] >> 8);
    auto* groups = static_cast<KeyGroup*>(allocate((count + 1) * sizeof(KeyGroup)));
    if (!groups) return nullptr;
    uint32_t g = 0;
    for (uint32_t at = 0; at < lex.segmentCount; ++at) {
        if (at == 0 || (keys[at] >> 8) != (keys[at - 1] >> 8)) groups[g++] = KeyGroup{at, 0};
        const unsigned char third = static_cast<unsigned char>(keys[at]);
        if (!third) continue;
        groups[g - 1].thirdBytes |= baseBit(static_cast<char>(third)) | (third > 0x7F ? kThirdAboveAscii : 0);
    }
    groups[g] = KeyGroup{lex.segmentCount, 0};
    lex.keyGroups = groups;
    lex.keyGroupCount = count;
    groupCount = count;
    return groups;
}

}  // namespace orth
