#include "suggest/candidates.h"

#include "lexicon/compressed_access.h"
#include "lexicon/memory_lexicon.h"
#include "lexicon/text_lexicon.h"
#include "orth.h"

namespace orth {

namespace {

// The candidate walks of one lexicon kind, on a slot's record.
struct CandidateWalks {
    int16_t (*pattern)(void* record, const char* pattern, bool caseSensitive, SuggestionList& list);
    int16_t (*scored)(void* record, const char* word, int16_t depth, ScoreFunction score, SuggestionList& list);
};

const MemoryLexicon& memoryOf(void* record) { return *static_cast<const MemoryLexicon*>(record); }
// A text lexicon keeps its words in a memory lexicon, and suggestions walk them there, as finds do.
const MemoryLexicon& textWordsOf(void* record) { return static_cast<const TextLexicon*>(record)->words; }

constexpr CandidateWalks kMemoryWalks = {
    [](void* record, const char* pattern, bool caseSensitive, SuggestionList& list) {
        return memoryPatternWalk(memoryOf(record), pattern, caseSensitive, list);
    },
    [](void* record, const char* word, int16_t depth, ScoreFunction score, SuggestionList& list) {
        return memoryScoredWalk(memoryOf(record), word, depth, score, list);
    },
};

constexpr CandidateWalks kTextWalks = {
    [](void* record, const char* pattern, bool caseSensitive, SuggestionList& list) {
        return memoryPatternWalk(textWordsOf(record), pattern, caseSensitive, list);
    },
    [](void* record, const char* word, int16_t depth, ScoreFunction score, SuggestionList& list) {
        return memoryScoredWalk(textWordsOf(record), word, depth, score, list);
    },
};

constexpr CandidateWalks kSegmentWalks = {
    [](void* record, const char* pattern, bool caseSensitive, SuggestionList& list) {
        return segmentPatternWalk(*static_cast<CompressedLexicon*>(record), pattern, caseSensitive, list);
    },
    [](void* record, const char* word, int16_t depth, ScoreFunction score, SuggestionList& list) {
        return segmentScoredWalk(*static_cast<CompressedLexicon*>(record), word, depth, score, list);
    },
};

// The walks of a kind, or null for a free slot and kinds without candidates.
const CandidateWalks* walksOf(int32_t kind) {
    switch (kind) {
        case MemoryLexiconKind:
            return &kMemoryWalks;
        case TextLexiconKind:
            return &kTextWalks;
        case CompressedLexiconKind:
            return &kSegmentWalks;
        default:
            return nullptr;
    }
}

}  // namespace

int16_t enumeratePattern(const LexiconSlot& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list) {
    const CandidateWalks* walks = walksOf(lexicon.kind);
    if (!walks) return ORTH_NOT_SUPPORTED_ERR;
    return walks->pattern(lexicon.record, pattern, caseSensitive, list);
}

int16_t enumerateScored(const LexiconSlot& lexicon, const char* word, int16_t depth, ScoreFunction score,
                        SuggestionList& list) {
    const CandidateWalks* walks = walksOf(lexicon.kind);
    if (!walks) return ORTH_NOT_SUPPORTED_ERR;
    return walks->scored(lexicon.record, word, depth, score, list);
}

}  // namespace orth
