// Candidates from a compressed lexicon: walks over its segment index, reading a segment only
// when its key can lead to a candidate.
#include "lexicon/compressed_lexicon.h"
#include "orth.h"
#include "suggest/candidates.h"

namespace orth {

namespace {

// A key of fewer than three characters is a whole word of one or two letters.
bool isShortKey(const SegmentKey& key) { return key.bytes[2] == 0; }

// The key as a string (the short keys are NUL-padded already).
void keyText(const SegmentKey& key, char* text) {
    for (int k = 0; k < kSegmentKeySize; ++k) text[k] = static_cast<char>(key.bytes[k]);
    text[kSegmentKeySize] = 0;
}

struct PatternSearch {
    const char* rest;  // the pattern from its fourth character on
    bool caseSensitive;
    SuggestionList* list;
};

int visitPattern(const char*, const char* word, void* data) {
    auto& search = *static_cast<PatternSearch*>(data);
    const char* rest = word + kSegmentKeySize;
    int16_t m = search.caseSensitive ? matchPattern(search.rest, rest) : matchPatternIgnoreCase(search.rest, rest);
    if (m > 0) insertSuggestion(*search.list, word, m);
    if (search.caseSensitive) {
        // The words are sorted: once one passes the pattern at a fixed character, all later
        // ones do too.
        int k = 0;
        while (search.rest[k] && search.rest[k] == rest[k]) ++k;
        if (search.rest[k] != '?' && static_cast<unsigned char>(rest[k]) > static_cast<unsigned char>(search.rest[k]))
            return -1;
    }
    return 1;
}

int16_t walkSegment(CompressedLexicon& lexicon, SegmentDescriptor& segment, const char* pattern, bool caseSensitive,
                    SuggestionList& list) {
    if (int16_t e = loadSegment(lexicon, segment); e < 0) return e;
    PatternSearch search{pattern + kSegmentKeySize, caseSensitive, &list};
    decodeSegment(lexicon, segment, nullptr, visitPattern, &search);
    return 0;
}

struct ScoredSearch {
    Scorer* score;
    SuggestionList* list;
};

int visitScored(const char* word, int32_t length, int32_t shared, void* data) {
    auto& search = *static_cast<ScoredSearch*>(data);
    if (int16_t s = search.score->next(word, length, shared, search.list->floor()); s > 0)
        insertSuggestion(*search.list, word, s);
    return 1;
}

}  // namespace

int16_t segmentPatternWalk(CompressedLexicon& lexicon, const char* pattern, bool caseSensitive, SuggestionList& list) {
    // The pattern holds one '?'; when it lies beyond the key, the key is fixed.
    int keyLength = 0;
    bool wildKey = false;
    for (; keyLength < kSegmentKeySize && pattern[keyLength]; ++keyLength) wildKey |= pattern[keyLength] == '?';
    if (caseSensitive && !wildKey && keyLength == kSegmentKeySize) {
        int32_t index = findSegment(lexicon, segmentKeyOf(pattern));
        if (index < 0) return 0;
        return walkSegment(lexicon, *lexicon.segments[index], pattern, caseSensitive, list);
    }
    for (uint32_t i = 0; i < lexicon.segmentCount; ++i) {
        SegmentDescriptor& segment = *lexicon.segments[i];
        const unsigned char* key = segment.key.bytes;
        if (isShortKey(segment.key)) {
            char text[kSegmentKeySize + 1];
            keyText(segment.key, text);
            int16_t m = caseSensitive ? matchPattern(pattern, text) : matchPatternIgnoreCase(pattern, text);
            if (m > 0) insertSuggestion(list, text, 100);
            continue;
        }
        // Keys are compared exactly, '?' matching any byte, whatever the case sensitivity.
        int k = 0;
        while (k < kSegmentKeySize && (pattern[k] == '?' ? true : static_cast<unsigned char>(pattern[k]) == key[k]))
            ++k;
        if (k == kSegmentKeySize) {
            if (int16_t e = walkSegment(lexicon, segment, pattern, caseSensitive, list); e < 0) return e;
        } else if (caseSensitive) {
            // The first byte where they differ ('?' counts as differing from any other byte).
            int d = 0;
            while (static_cast<unsigned char>(pattern[d]) == key[d]) ++d;
            if (pattern[d] != '?' && key[d] > static_cast<unsigned char>(pattern[d])) return 0;
        }
        if (list.full()) return 0;
    }
    return 0;
}

int16_t segmentScoredWalk(CompressedLexicon& lexicon, const char* word, int16_t depth, ScoreFunction score,
                          SuggestionList& list) {
    // Keys are scored against the word's first three characters; a segment whose key scores
    // below the threshold is never read.
    char prefix[kSegmentKeySize + 1] = {};
    int32_t prefixLength = 0;
    for (; prefixLength < kSegmentKeySize && word[prefixLength]; ++prefixLength) prefix[prefixLength] = word[prefixLength];
    Scorer wordScore(score, word);
    int threshold = 100 - depth;
    ScoredSearch search{&wordScore, &list};
    for (uint32_t i = 0; i < lexicon.segmentCount; ++i) {
        SegmentDescriptor& segment = *lexicon.segments[i];
        char text[kSegmentKeySize + 1];
        keyText(segment.key, text);
        if (isShortKey(segment.key)) {
            if (int16_t s = wordScore(text); s > 0) insertSuggestion(list, text, s);
            continue;
        }
        // Three characters against three: scored directly, which costs less than following
        // what neighbouring keys share.
        const int16_t keyScore = score == typographicalScore
                                     ? typographicalScoreOfLengths(prefix, prefixLength, text, kSegmentKeySize)
                                     : score(prefix, text);
        if (keyScore < threshold) continue;
        if (int16_t e = loadSegment(lexicon, segment); e < 0) return e;
        wordScore.restart();
        if (const SegmentWords* words = segmentWords(lexicon, segment))
            wordScore.scoreSorted(words->text, words->offset, words->length, words->shared, words->ascii, words->count,
                                  list);
        else
            decodeSegmentWords(lexicon, segment, visitScored, &search);
    }
    return 0;
}

int16_t compressedSuggestPattern(void* record, const char* pattern, bool caseSensitive, SuggestionList& list) {
    return segmentPatternWalk(*static_cast<CompressedLexicon*>(record), pattern, caseSensitive, list);
}

int16_t compressedSuggestScored(void* record, const char* word, int16_t depth, ScoreFunction score,
                                SuggestionList& list) {
    return segmentScoredWalk(*static_cast<CompressedLexicon*>(record), word, depth, score, list);
}

}  // namespace orth
