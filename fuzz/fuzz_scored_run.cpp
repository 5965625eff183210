// A sorted run of words scored as a segment's decoded words are, as a tree whose branches the walk
// passes over once none of their words can reach the list, against the list that inserting every
// word with its score makes. The two lists must agree entry for entry; a difference aborts.
//
// Input: one byte choosing the list's capacity (and the typographical or phonetic score), one choosing the score of the
// entries it starts full of (or none), then the misspelled word and the run's words, one per line (sorted and made
// unique here; longer lines are cut to 63 bytes).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/sorted_run.h"
#include "suggest/similarity.h"
#include "twin_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const int32_t kCapacities[] = {1, 2, 3, 4, 8, 16};
    // Scores at which a dictionary's walk finds its list full, around the floors where refusals
    // leave ranges of lengths within reach.
    static const int16_t kBefore[] = {0, 50, 60, 70, 75, 77, 80, 83, 85, 88, 90, 95};
    const int32_t capacity = kCapacities[data[0] % std::size(kCapacities)];
    const orth::ScoreFunction score =
        data[0] / std::size(kCapacities) % 2 ? orth::phoneticScore : orth::typographicalScore;
    const int16_t before = kBefore[data[1] % std::size(kBefore)];
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 2; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            lines.push_back(line.substr(0, 63));
            line.clear();
        } else if (data[i] != 0) {
            line += static_cast<char>(data[i]);
        }
    }
    if (lines.size() < 2 || lines[0].empty()) return 0;
    const std::string word = lines[0];
    std::vector<std::string> words(lines.begin() + 1, lines.end());
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());
    std::sort(words.begin(), words.end());  // in unsigned byte order, as a segment holds them
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (words.empty()) return 0;

    const orthtest::SortedRun run(words);
    if (run.nodes.empty()) return 0;  // a word longer than a tree holds

    TwinLists lists(capacity, before);
    orth::Scorer scorer(score, word.c_str());
    if (!scorer.scoreTree(run.nodes.data(), static_cast<uint32_t>(run.nodes.size()), lists.walked)) return 0;
    for (const std::string& w : words)
        if (int16_t s = score(word.c_str(), w.c_str()); s > 0) orth::insertSuggestion(lists.each, w.c_str(), s);
    lists.expectSame("word " + word + ", capacity " + std::to_string(capacity) + ", full at " + std::to_string(before));
    return 0;
}
