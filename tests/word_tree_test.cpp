// A run of sorted words as a tree of their bytes: a node for each byte a word does not share
// with the word before it, in the words' order, each knowing where the words below it end and
// how long they are.
#include "lexicon/word_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorted_run.h"

using namespace orth;

namespace {

// A node as "bytes:shortest-longest>end", with "*" for a word's end and "^" for a word below
// with a byte above 0x7F, "~" when its lengths are not those of the node above it, "<" when more
// than one node lies right below it.
std::string describe(const std::vector<WordNode>& nodes) {
    std::string out, path;
    for (const WordNode& n : nodes) {
        path.resize(n.depth - 1);
        path += static_cast<char>(n.byte);
        out += path + ":" + std::to_string(n.shortest) + "-" + std::to_string(n.longest) + ">" +
               std::to_string(n.end & kNodeIndex) + (n.end & kNodeEndsWord ? "*" : "") +
               (n.end & kNodeNotPlain ? "^" : "") + (n.end & kNodeNarrows ? "~" : "") +
               (n.end & kNodeBranches ? "<" : "") + " ";
    }
    return out;
}

}  // namespace

TEST(WordTree, HasANodeForEachByteAWordAddsWithTheWordsBelowIt) {
    const orthtest::SortedRun run({"ab", "abc", "abd\xE9", "b"});
    EXPECT_EQ(describe(run.nodes), "a:2-4>5^~ ab:2-4>5*^< abc:3-3>3*~ abd:4-4>5^~ abd\xE9:4-4>5*^ b:1-1>6*~ ");
}

TEST(WordTree, RunsThatMakeNoTreeHaveNoNodes) {
    const std::string longest(kWordTreeDepth, 'a');
    EXPECT_EQ(orthtest::SortedRun({"a", longest}).nodes.size(), static_cast<size_t>(kWordTreeDepth));
    EXPECT_TRUE(orthtest::SortedRun({"a", longest + "a"}).nodes.empty());
    // A word again, or one before a word it begins.
    EXPECT_TRUE(orthtest::SortedRun({"ab", "ab"}).nodes.empty());
    EXPECT_TRUE(orthtest::SortedRun({"abc", "ab"}).nodes.empty());
}
