#include "suggest/suggestion_list.h"

#include <cstring>

namespace orth {

namespace {

// Entries hold at most 63 characters, so a longer word is compared as it would be stored.
bool sameSpelling(const char* stored, const char* word) {
    int i = 0;
    for (; i < kWordBufferSize - 1 && word[i]; ++i)
        if (stored[i] != word[i]) return false;
    return stored[i] == 0;
}

}  // namespace

void insertSuggestion(SuggestionList& list, const char* word, int16_t score) {
    if (list.capacity <= 0) return;
    // When the list is full, one comparison with the last entry decides most candidates.
    if (list.full() && score <= list.entries[list.count - 1].score) return;
    int32_t position = 0;
    while (position < list.count && list.entries[position].score >= score) ++position;
    for (int32_t i = 0; i < list.count; ++i)
        if (sameSpelling(list.entries[i].word, word)) return;
    int32_t last = list.full() ? list.count - 1 : list.count;
    std::memmove(&list.entries[position + 1], &list.entries[position],
                 static_cast<size_t>(last - position) * sizeof(Suggestion));
    Suggestion& entry = list.entries[position];
    int n = 0;
    for (; n < kWordBufferSize - 1 && word[n]; ++n) entry.word[n] = word[n];
    entry.word[n] = 0;
    entry.score = score;
    if (!list.full()) ++list.count;
}

void removeSuggestion(SuggestionList& list, const char* word) {
    for (int32_t i = 0; i < list.count; ++i) {
        if (std::strcmp(list.entries[i].word, word) == 0) {
            std::memmove(&list.entries[i], &list.entries[i + 1],
                         static_cast<size_t>(list.count - i - 1) * sizeof(Suggestion));
            --list.count;
            return;
        }
    }
}

}  // namespace orth
