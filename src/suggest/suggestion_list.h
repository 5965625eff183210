// The ranked list that every stage of a suggestion call feeds.
#pragma once

#include <cstdint>

#include "engine/limits.h"

namespace orth {

// An entry holds a word of a word buffer's size (engine/limits.h); kSuggestionWordSize is the
// former name of the same limit, kept until no caller uses it.
constexpr int kSuggestionWordSize = kWordBufferSize;

struct Suggestion {
    char word[kWordBufferSize];
    int16_t score;
};

// Entries 0 .. count-1 are in use, best first; equal scores stay in arrival order. A capacity
// of 0 or less never stores anything.
struct SuggestionList {
    Suggestion* entries;
    int32_t count;
    int32_t capacity;

    bool full() const { return count >= capacity; }
    // The score a candidate must beat to be taken: scores of 0 or less never are, and a full
    // list takes only what beats its last entry.
    int floor() const {
        if (capacity <= 0) return 0x7FFF;
        return full() ? entries[count - 1].score : 0;
    }
    // The same for a walk that also rejects every score of atLeast or less.
    int floor(int atLeast) const {
        const int f = floor();
        return f > atLeast ? f : atLeast;
    }
};

// Ranked insertion: rejected when the list is full and the score does not beat the last entry,
// or when an entry already has the same spelling (the earlier arrival keeps its place).
void insertSuggestion(SuggestionList& list, const char* word, int16_t score);
// Removes the first entry spelled exactly `word`, if any.
void removeSuggestion(SuggestionList& list, const char* word);

}  // namespace orth
