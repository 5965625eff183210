/*
 * Passes a request for suggestions to the function that the lexicon kind's operation table holds
 * for it, together with the slot's untyped record.
 */
#include "suggest/candidates.h"

#include "orth.h"

namespace orth {

int16_t enumeratePattern(const LexiconSlot& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list) {
    const LexiconOps* ops = lexiconOps(lexicon.kind);
    // A kind can have a table and still leave this entry null, so both are tested before the call.
    if (!ops || !ops->suggestPattern) return ORTH_NOT_SUPPORTED_ERR;
    return ops->suggestPattern(lexicon.record, pattern, caseSensitive, list);
}

int16_t enumerateScored(const LexiconSlot& lexicon, const char* word, int16_t depth, ScoreFunction score,
                        SuggestionList& list) {
    const LexiconOps* ops = lexiconOps(lexicon.kind);
    if (!ops || !ops->suggestScored) return ORTH_NOT_SUPPORTED_ERR;
    return ops->suggestScored(lexicon.record, word, depth, score, list);
}

}  // namespace orth
