// The walk of Scorer over a trie of sorted words (word_tree.h): the comparison's steps over a
// node's bytes are shared by every word below the node, and a whole subtrie is pruned where the
// bound says none of its words, whatever its length, can beat the list's floor any more.
//
// Invariant: the list ends as scoring every word in turn would leave it. Enforced by
// Scorer.ScoresASortedRunAsEveryWordOneByOne, Scorer.ScoresADictionaryRunAsEveryWordOneByOne and
// ScoredWalk.BoundedWalkBuildsTheListsOfTheFullWalk.
#include "lexicon/word_tree.h"
#include "suggest/score_step.h"
#include "suggest/similarity.h"
#include "suggest/suggestion_list.h"

namespace orth {

using namespace scoring;

bool Scorer::scoreTree(const WordNode* nodes, uint32_t count, SuggestionList& list, int atLeast) {
    if (!typographical_ || !incremental_) return false;
    // stateAt[d]: the comparison after the steps that read no byte of the candidate beyond its
    // first d, which the nodes below depth d share.
    ScoreState stateAt[kWordTreeDepth + 1];
    stateAt[0] = 0;
    // The bytes of the nodes on the way to the one visited: the candidate, as far as it is known.
    char path[kWordTreeDepth + 2];
    const char* const word = word_;
    const int32_t wordLength = wordLength_;
    const bool plainWord = wordAscii_;
    int floor = list.floor(atLeast);
    // Whether no word of a length from shortest to longest can score above the floor from state
    // s, by the bound of compare(): the rest of the candidate of the length that gains most is
    // as long as the rest of the word, or as near it as the lengths allow (beyond it every byte
    // is worth 50, which at a floor of 50 or more gains nothing), or the longest for a lower floor.
    const auto beyondReach = [wordLength](ScoreState s, int32_t shortest, int32_t longest, int32_t c) {
        const int32_t y = yOf(s);
        const int32_t rx = wordLength - xOf(s);
        int32_t ry = longest - y;
        if (c > 50) {
            const int32_t low = shortest - y;
            ry = rx < low ? low : (rx < ry ? rx : ry);
        }
        return !canStillReach(s, rx, ry, c);
    };
    int32_t c = floor + 1;
    // onlyBase[d]: the base letter a node at depth d must have to be visited (kEvery: any), set
    // by the node above it; see below.
    constexpr uint8_t kEvery = 0xFF;
    uint8_t onlyBase[kWordTreeDepth + 2];
    onlyBase[1] = kEvery;
    // nextFor[d]: the base letter below which nodes at depth d come to nextState[d] by their
    // first step, all the others (kEvery: none do).
    uint8_t nextFor[kWordTreeDepth + 2];
    ScoreState nextState[kWordTreeDepth + 2];
    nextFor[1] = kEvery;
    uint32_t k = 0;
    while (k < count) {
        const WordNode node = nodes[k];
        const int32_t depth = node.depth;
        if (onlyBase[depth] != kEvery && baseIndex(static_cast<char>(node.byte)) != onlyBase[depth]) {
            k = node.end & kNodeIndex;
            continue;
        }
        path[depth - 1] = static_cast<char>(node.byte);
        ScoreState s = stateAt[depth - 1];
        // Only in ASCII is no position worth more than 100, which the bound relies on.
        const bool bounded = plainWord && !(node.end & kNodeNotPlain);
        bool out;
        if (nextFor[depth] != kEvery && baseIndex(static_cast<char>(node.byte)) != nextFor[depth]) {
            s = nextState[depth];
            out = bounded && beyondReach(s, node.shortest, node.longest, c);
        } else {
            // The node above was tested from the same state for the same words and more.
            out = bounded && (node.end & kNodeNarrows) && beyondReach(s, node.shortest, node.longest, c);
        }
        // The steps that read no byte below the node: a step at candidate offset j reads j + 1.
        while (!out && yOf(s) + 1 < depth && xOf(s) < wordLength) {
            const char* x = word + xOf(s);
            const char* y = path + yOf(s);
            if (*x == *y) {
                s += kMatch;
            } else {
                s += stepApartBy(x, y);
                out = bounded && beyondReach(s, node.shortest, node.longest, c);
            }
        }
        if (out) {
            k = node.end & kNodeIndex;
            continue;
        }
        stateAt[depth] = s;
        onlyBase[depth + 1] = kEvery;
        nextFor[depth + 1] = kEvery;
        if (bounded && (node.end & kNodeForks) && yOf(s) == depth - 1 && xOf(s) < wordLength) {
            // The next step pairs this node's byte with the word's character and reads the byte of
            // a node below only to look for a swap or a skip (after the same letter, not at all):
            // every node below whose byte lacks the character's base letter comes to the state of
            // the step with no byte below, whose NUL has no letter. When the letters differ and
            // none of the words can beat the floor from there, only the nodes with it are visited.
            const char* x = word + xOf(s);
            const char* y = path + yOf(s);
            path[depth] = 0;
            const ScoreState next = s + stepAt(x, y);
            const uint8_t bx = baseIndex(*x);
            const uint8_t letter = bx ? bx : kEvery - 1;
            if (baseIndex(*y) == bx) {
                nextState[depth + 1] = next;
                nextFor[depth + 1] = kEvery - 1;
            } else if (beyondReach(next, node.shortest, node.longest, c)) {
                onlyBase[depth + 1] = letter;
            } else {
                nextState[depth + 1] = next;
                nextFor[depth + 1] = letter;
            }
        }
        if (node.end & kNodeEndsWord) {
            path[depth] = 0;
            while (xOf(s) < wordLength && yOf(s) < depth) {
                const char* x = word + xOf(s);
                const char* y = path + yOf(s);
                s += stepAt(x, y);
            }
            const int32_t wordLeft = wordLength - xOf(s), candidateLeft = depth - yOf(s);
            if (finalReaches(s, wordLeft, candidateLeft, c)) {
                // A word that does not sound alike scores 0 by the phonetic score.
                if (!phonetic_ || soundsLikeWord(path)) {
                    insertSuggestion(list, path, finalScore(s, wordLeft, candidateLeft));
                    floor = list.floor(atLeast);
                    c = floor + 1;
                }
            }
        }
        ++k;
    }
    // The states are the tree's, which a candidate given to next() shares nothing with.
    restart();
    return true;
}

}  // namespace orth
