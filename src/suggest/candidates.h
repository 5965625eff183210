// Suggestion candidates from the lexicons: the stored words that match a pattern with one '?'
// (typing edits), and every stored word scored against the misspelled word. Each lexicon kind
// contributes through the walks of its store (candidates.cpp holds the table by kind); excluded words leave the list as
// a walk meets them.
#pragma once

#include <cstdint>

#include "lexicon/lexicon.h"
#include "suggest/similarity.h"
#include "suggest/suggestion_list.h"

namespace orth {

struct MemoryLexicon;
struct CompressedLexicon;

// 0, or the negative result of reading a segment (the candidates found before it stay);
// ORTH_NOT_SUPPORTED_ERR for a free slot or a kind without candidates.
int16_t enumeratePattern(const LexiconSlot& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list);
int16_t enumerateScored(const LexiconSlot& lexicon, const char* word, int16_t depth, ScoreFunction score,
                        SuggestionList& list);

// The walks of the two stores (a text lexicon walks the memory lexicon it keeps its words in).
int16_t memoryPatternWalk(const MemoryLexicon& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list);
int16_t memoryScoredWalk(const MemoryLexicon& lexicon, const char* word, int16_t depth, ScoreFunction score,
                         SuggestionList& list);
int16_t segmentPatternWalk(CompressedLexicon& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list);
int16_t segmentScoredWalk(CompressedLexicon& lexicon, const char* word, int16_t depth, ScoreFunction score,
                          SuggestionList& list);

}  // namespace orth
