// Sorted words as a trie of their bytes, for walks that score every word of a run and would
// rather prune a whole subtrie at once than reject each word in it.
#pragma once

#include <cstdint>

namespace orth {

// Node k stands for the first `depth` bytes of a word, `byte` the last of them. The nodes come in
// the order of the words, each before the nodes below it, so the words that begin with a node's
// bytes take the nodes from it up to (not including) the one at its `end` index.
struct WordNode {
    uint8_t byte;
    uint8_t depth;
    uint8_t shortest, longest;  // the lengths of the words that begin with the node's bytes
    uint32_t end;               // the index in bits 0..28, and the flags below
};
constexpr uint32_t kNodeEndsWord = 1u << 31;  // the node's bytes are a word
constexpr uint32_t kNodeNotPlain = 1u << 30;  // some word that begins with them has a byte above 0x7F
constexpr uint32_t kNodeNarrows = 1u << 29;   // the shortest or longest is not that of the node above
constexpr uint32_t kNodeBranches = 1u << 28;  // more than one node lies right below it (the trie branches)
constexpr uint32_t kNodeIndex = kNodeBranches - 1;
// The deepest a tree goes: a run with a longer word has none.
constexpr int32_t kWordTreeDepth = 63;

// The nodes of a run of words laid out as a segment's decoded words are (word i at text +
// offset[i], length[i] bytes, sharing shared[i] with word i - 1, ascii[i] 1 when it has no byte
// above 0x7F): one for each byte a word does not share with the word before it. 0 when the run makes no tree: a word
// longer than kWordTreeDepth, or one no longer than what it shares (a word again, or out of order).
uint32_t wordTreeSize(const uint8_t* length, const uint8_t* shared, uint32_t count);
// Writes the wordTreeSize() nodes of a run that makes a tree.
void buildWordTree(const char* text, const uint32_t* offset, const uint8_t* length, const uint8_t* shared,
                   const uint8_t* ascii, uint32_t count, WordNode* nodes);

}  // namespace orth
