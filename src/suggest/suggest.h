// The stages of ORTH_Suggest, for the other suggestion calls that build on its search.
#pragma once

#include <cstdint>

#include "lexicon/lexicon.h"
#include "suggest/suggestion_list.h"

namespace orth {

// The typing edits, the scored scans and the splits, ranked by their similarity scores; each
// candidate keeps the spelling it was found in.
void suggestCandidates(const char* word, int16_t depth, const LexiconList& lexicons, uint32_t options,
                       SuggestionList& list);

// The last pass: every entry gets the case and the possessive ending of the caller's word, and
// an entry that then equals the one before it goes.
void restoreCaseAndEnding(const char* word, uint32_t options, const LexiconList& lexicons, SuggestionList& list);

// Writes the list out as ORTH_Suggest does: each word with its NUL, one more NUL at the end,
// scores[i] for each; ORTH_BUFFER_TOO_SMALL_ERR (logged as "<caller>: buffer too small") when
// the buffer cannot hold them all and the closing NUL.
int16_t copySuggestions(const SuggestionList& list, const char* caller, char* suggestions, int32_t size,
                        int16_t* scores);

}  // namespace orth
