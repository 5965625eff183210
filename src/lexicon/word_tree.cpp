#include "lexicon/word_tree.h"

namespace orth {

uint32_t wordTreeSize(const uint8_t* length, const uint8_t* shared, uint32_t count) {
    uint32_t nodes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (length[i] > kWordTreeDepth || length[i] <= shared[i] || (i == 0 && shared[i] != 0) ||
            (i > 0 && shared[i] > length[i - 1]))
            return 0;
        nodes += length[i] - shared[i];
        if (nodes > kNodeIndex) return 0;
    }
    return nodes;
}

void buildWordTree(const char* text, const uint32_t* offset, const uint8_t* length, const uint8_t* shared,
                   const uint8_t* ascii, uint32_t count, WordNode* nodes) {
    // The nodes of the word being laid out, by depth: those of the words before it that it
    // shares, then its own. A node is complete once a word leaves it, and passes what it holds
    // to the node above.
    uint32_t open[kWordTreeDepth + 1];
    int32_t depth = 0;
    uint32_t at = 0;
    const auto close = [&](int32_t to) {
        for (; depth > to; --depth) {
            WordNode& node = nodes[open[depth]];
            node.end |= at;
            if (depth == 1) continue;
            WordNode& above = nodes[open[depth - 1]];
            if (node.shortest < above.shortest) above.shortest = node.shortest;
            if (node.longest > above.longest) above.longest = node.longest;
            above.end |= node.end & kNodeNotPlain;
        }
    };
    for (uint32_t i = 0; i < count; ++i) {
        close(shared[i]);
        const char* word = text + offset[i];
        for (int32_t d = shared[i] + 1; d <= length[i]; ++d) {
            WordNode& node = nodes[at];
            node = WordNode{static_cast<uint8_t>(word[d - 1]), static_cast<uint8_t>(d), 0xFF, 0, 0};
            if (d == length[i]) {
                node.shortest = node.longest = length[i];
                node.end = kNodeEndsWord | (ascii[i] ? 0 : kNodeNotPlain);
            }
            open[d] = at++;
            depth = d;
        }
    }
    close(0);
    // Whether a node's lengths differ from those of the node above it (the last one at the depth
    // above, on the way to it): a walk tests a node's words again only then.
    uint32_t above[kWordTreeDepth + 1];
    for (uint32_t k = 0, n = at; k < n; ++k) {
        WordNode& node = nodes[k];
        above[node.depth] = k;
        if (node.depth == 1) {
            node.end |= kNodeNarrows;
            continue;
        }
        WordNode& up = nodes[above[node.depth - 1]];
        if (node.shortest != up.shortest || node.longest != up.longest) node.end |= kNodeNarrows;
        // A node right below that is not the first: the first comes next to the one above.
        if (above[node.depth - 1] + 1 != k) up.end |= kNodeBranches;
    }
}

}  // namespace orth
