// Candidates from a memory lexicon: a walk over its entries in their stored byte order.
#include <cstring>

#include "lexicon/memory_lexicon.h"
#include "orth.h"
#include "suggest/candidates.h"

namespace orth {

int16_t memoryPatternWalk(const MemoryLexicon& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list) {
    // Case-sensitively the part before the wildcard is a fixed prefix; once the sorted entries
    // have passed it no later entry can match.
    const char* wildcard = std::strchr(pattern, '?');
    size_t fixed = wildcard ? static_cast<size_t>(wildcard - pattern) : std::strlen(pattern);
    for (const LexEntry& entry : lexicon) {
        if (caseSensitive && std::strncmp(pattern, entry.word, fixed) < 0) break;
        if (entry.action == ORTH_EXCLUDE_ACTION) {
            removeSuggestion(list, entry.word);
        } else if (entry.action == ORTH_IGNORE_ACTION) {
            int16_t m = caseSensitive ? matchPattern(pattern, entry.word) : matchPatternIgnoreCase(pattern, entry.word);
            if (m > 0) insertSuggestion(list, entry.word, m);
        }
    }
    return 0;
}

int16_t memoryScoredWalk(const MemoryLexicon& lexicon, const char* word, int16_t, ScoreFunction score,
                         SuggestionList& list) {
    Scorer scorer(score, word);
    for (const LexEntry& entry : lexicon) {
        switch (entry.action) {
            case ORTH_AUTO_CHANGE_ACTION:
            case ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION:
            case ORTH_CONDITIONAL_CHANGE_ACTION:
            case ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION:
                // The replacement the user prescribed for exactly this misspelling is always
                // offered, in place of any copy a scan found before.
                if (entry.otherWord && entry.otherWord[0] && std::strcmp(entry.word, word) == 0) {
                    removeSuggestion(list, entry.otherWord);
                    insertSuggestion(list, entry.otherWord, 99);
                }
                break;
            case ORTH_EXCLUDE_ACTION:
                removeSuggestion(list, entry.word);
                break;
            case ORTH_IGNORE_ACTION:
                if (int16_t s = scorer(entry.word, list.floor()); s > 0) insertSuggestion(list, entry.word, s);
                break;
            default:
                break;
        }
    }
    return 0;
}

}  // namespace orth
