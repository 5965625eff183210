// Candidates from a compressed lexicon: walks over its segment index, reading a segment only
// when its key can lead to a candidate.
#include <algorithm>
#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "lexicon/compressed_access.h"
#include "orth.h"
#include "suggest/candidates.h"

namespace orth {

namespace {

// A key of fewer than three characters is a whole word of one or two letters.
bool isShortKey(uint32_t packed) { return (packed & 0xFF) == 0; }

// A key packed as the index packs it, as a string (the short keys are NUL-padded already).
void keyText(uint32_t packed, char* text) {
    for (int k = 0; k < kSegmentKeySize; ++k) text[k] = static_cast<char>(packed >> (8 * (kSegmentKeySize - 1 - k)));
    text[kSegmentKeySize] = 0;
}

struct PatternSearch {
    const char* rest;  // the pattern from its fourth character on
    bool caseSensitive;
    SuggestionList* list;
};

// Whether a word's rest (its bytes after the key) passes the pattern's at a fixed character:
// the words are sorted, so then all later ones do too.
bool pastPattern(const char* rest, const char* wordRest) {
    int k = 0;
    while (rest[k] && rest[k] == wordRest[k]) ++k;
    return rest[k] != '?' && static_cast<unsigned char>(wordRest[k]) > static_cast<unsigned char>(rest[k]);
}

// A word of the segment goes to the list when it matches the pattern.
void offer(const PatternSearch& search, const char* word) {
    const char* rest = word + kSegmentKeySize;
    const int16_t m =
        search.caseSensitive ? matchPattern(search.rest, rest) : matchPatternIgnoreCase(search.rest, rest);
    if (m > 0) insertSuggestion(*search.list, word, m);
}

int visitPattern(const char* word, int32_t, int32_t, void* data) {
    auto& search = *static_cast<PatternSearch*>(data);
    offer(search, word);
    return search.caseSensitive && pastPattern(search.rest, word + kSegmentKeySize) ? -1 : 1;
}

// visitPattern over decoded words, without visiting those that cannot match: only a word of the
// pattern's length can, and case-sensitively only one of the run whose rests begin with the
// pattern's rest up to its first '?'. The walk of visitPattern stops where that run ends, or
// within it at a word with a '?' in that place that passes the pattern after it.
void walkWords(const SegmentWords& words, const PatternSearch& search) {
    const char* const pattern = search.rest;
    const uint32_t length = kSegmentKeySize + static_cast<uint32_t>(std::strlen(pattern));
    const auto restOf = [&](uint32_t i) { return words.text + words.offset[i] + kSegmentKeySize; };
    const auto visit = [&](uint32_t i) {
        if (words.length[i] == length) offer(search, words.text + words.offset[i]);
    };
    if (!search.caseSensitive) {
        for (uint32_t i = 0; i < words.count; ++i) visit(i);
        return;
    }
    uint32_t fixed = 0;
    while (pattern[fixed] && pattern[fixed] != '?') ++fixed;
    // The first word whose rest is not below the fixed bytes (every word holds the key).
    uint32_t i = 0, high = words.count;
    while (i < high) {
        const uint32_t middle = i + (high - i) / 2;
        const uint32_t n = words.length[middle] - kSegmentKeySize;
        const int c = std::memcmp(restOf(middle), pattern, n < fixed ? n : fixed);
        if (c < 0 || (c == 0 && n < fixed))
            i = middle + 1;
        else
            high = middle;
    }
    if (i == words.count || words.length[i] < kSegmentKeySize + fixed || std::memcmp(restOf(i), pattern, fixed) != 0)
        return;
    // The run goes on while a word shares the key and the fixed bytes with the one before it.
    for (const uint32_t first = i; i < words.count && (i == first || words.shared[i] >= kSegmentKeySize + fixed); ++i) {
        visit(i);
        if (pattern[fixed] == '?' && restOf(i)[fixed] == '?' && pastPattern(pattern, restOf(i))) return;
    }
}

int16_t walkSegment(CompressedLexicon& lexicon, uint32_t index, const char* pattern, bool caseSensitive,
                    SuggestionList& list) {
    if (int16_t e = loadSegmentAt(lexicon, index); e < 0) return e;
    PatternSearch search{pattern + kSegmentKeySize, caseSensitive, &list};
    if (const SegmentWords* words = segmentWordsAt(lexicon, index))
        walkWords(*words, search);
    else
        visitSegmentWords(lexicon, index, visitPattern, &search);
    return 0;
}

// The index position of the first key of three characters at or above a packed key (the short
// keys are words of their own, which the walk over the index never stops at).
uint32_t firstLongKeyFrom(const CompressedLexicon& lexicon, uint32_t packed) {
    const uint32_t* keys = segmentKeys(lexicon);
    const uint32_t count = segmentCount(lexicon);
    uint32_t at = static_cast<uint32_t>(std::lower_bound(keys, keys + count, packed) - keys);
    while (at < count && isShortKey(keys[at])) ++at;
    return at;
}

// The walk over the whole index below, for a pattern of three characters or more while the list
// has room: no short key has its length, so only the three-character keys that match can add to
// the list, and they are those with the pattern's bytes and any byte where its '?' is. They are
// looked up one by one, in index order, up to where the whole walk would stop: case-sensitively,
// at the first key that passes the pattern at a fixed byte ('?' in a key can equal the pattern's
// '?' byte for byte and carry the comparison on).
int16_t walkMatchingKeys(CompressedLexicon& lexicon, const char* pattern, int wild, bool caseSensitive,
                         SuggestionList& list) {
    // The pattern's first three bytes, 0 where the '?' is.
    uint32_t packed = 0;
    for (int k = 0; k < kSegmentKeySize; ++k)
        packed = packed << 8 | (k == wild ? 0u : static_cast<unsigned char>(pattern[k]));
    const uint32_t* keys = segmentKeys(lexicon);
    const uint32_t count = segmentCount(lexicon);
    uint32_t stop = count;
    if (caseSensitive) {
        const uint32_t q = '?';
        if (wild == 0) {
            const uint32_t at = firstLongKeyFrom(lexicon, (q << 16 | packed) + 1);
            if (at < stop && (keys[at] >> 16) == q) stop = at;
        } else if (wild == 1) {
            stop = firstLongKeyFrom(lexicon, (packed & 0xFF0000) + 0x10000);
            const uint32_t at = firstLongKeyFrom(lexicon, (packed | q << 8) + 1);
            if (at < stop && (keys[at] >> 8) == (packed >> 8 | q)) stop = at;
        } else {
            stop = firstLongKeyFrom(lexicon, (packed & 0xFFFF00) + 0x100);
        }
    }
    if (wild == 1 || wild == 2) {
        // The keys that can match lie together in the index, among those with the pattern's
        // first byte (and second, for a '?' in third place): they are read there in order.
        const uint32_t low = wild == 1 ? packed & 0xFF0000 : packed & 0xFFFF00;
        const uint32_t beyond = low + (wild == 1 ? 0x10000u : 0x100u);
        uint32_t at = static_cast<uint32_t>(std::lower_bound(keys, keys + count, low) - keys);
        const uint32_t end =
            std::min(stop, static_cast<uint32_t>(std::lower_bound(keys + at, keys + count, beyond) - keys));
        for (; at < end; ++at) {
            const uint32_t key = keys[at];
            if (isShortKey(key)) continue;  // a pattern this long never matches a short key
            if (wild == 1 && (key & 0xFF) != (packed & 0xFF)) continue;
            if (int16_t e = walkSegment(lexicon, at, pattern, caseSensitive, list); e < 0) return e;
            if (list.full()) return 0;
        }
        return 0;
    }
    // A '?' in first place leaves the keys spread over the index: each is looked up. Beyond the
    // key there is one.
    const uint32_t last = wild == 0 ? 255 : 0;
    for (uint32_t c = 0; c <= last; ++c) {
        const uint32_t key = packed | c << 16;
        const SegmentKey k{{static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 8),
                            static_cast<unsigned char>(key)}};
        const int32_t index = findSegment(lexicon, k);
        if (index < 0) continue;
        if (static_cast<uint32_t>(index) >= stop) break;
        if (int16_t e = walkSegment(lexicon, static_cast<uint32_t>(index), pattern, caseSensitive, list); e < 0)
            return e;
        if (list.full()) return 0;
    }
    return 0;
}

struct ScoredSearch {
    Scorer* score;
    SuggestionList* list;
    int atLeast;
};

int visitScored(const char* word, int32_t length, int32_t shared, void* data) {
    auto& search = *static_cast<ScoredSearch*>(data);
    const int floor = search.list->floor(search.atLeast);
    if (int16_t s = search.score->next(word, length, shared, floor); s > floor) insertSuggestion(*search.list, word, s);
    return 1;
}

// Which segments a scored walk reads: those whose key scores at least the threshold against the
// word's first three characters.
struct KeyFilter {
    char prefix[kSegmentKeySize + 1] = {};
    int threshold;
    ScoreFunction score;
    KeyScorer keyScorer;
    bool everyKey;
    KeyFilter(const char* word, int16_t depth, ScoreFunction function)
        : threshold(100 - depth),
          score(function),
          keyScorer(prefixOf(word, prefix), threshold),
          // No key scores below 0, so at a threshold of 0 or less every segment is read.
          everyKey(threshold <= 0 && (function == typographicalScore || function == phoneticScore)) {}
    static const char* prefixOf(const char* word, char* prefix) {
        for (int k = 0; k < kSegmentKeySize && word[k]; ++k) prefix[k] = word[k];
        return prefix;
    }
    // Whether the groups can be judged whole (see KeyScorer::reachesNone).
    bool byGroups() const { return !everyKey && score == typographicalScore; }
    bool reads(uint32_t packed) const {
        if (everyKey) return true;
        if (score == typographicalScore) return keyScorer.reaches(packed);
        char text[kSegmentKeySize + 1];
        keyText(packed, text);
        return score(prefix, text) >= threshold;
    }
    // The places from `from` up to `to` that a walk over the index visits, written to `out` in
    // order: the short keys, and the segments it reads. Returns how many.
    uint32_t visits(const uint32_t* keys, uint32_t from, uint32_t to, uint32_t* out) const {
        uint32_t n = 0;
        if (everyKey || score != typographicalScore) {
            for (uint32_t at = from; at < to; ++at)
                if ((keys[at] & 0xFF) == 0 || reads(keys[at])) out[n++] = at;
            return n;
        }
        for (uint32_t at = from; at < to; ++at) {
            const uint32_t packed = keys[at];
            out[n] = at;
            n += (packed & 0xFF) == 0 || keyScorer.reaches(packed);
        }
        return n;
    }
};

void scoreWords(const SegmentWords& words, Scorer& wordScore, SuggestionList& list, int atLeast) {
    wordScore.restart();
    if (words.nodes && wordScore.scoreTree(words.nodes, words.nodeCount, list, atLeast)) return;
    int floor = list.floor(atLeast);
    for (uint32_t i = 0; i < words.count; ++i) {
        const char* word = words.text + words.offset[i];
        if (int16_t s = wordScore.next(word, words.length[i], words.shared[i], floor, words.ascii[i]); s > floor) {
            insertSuggestion(list, word, s);
            floor = list.floor(atLeast);
        }
    }
}

// Scores the words of one segment; a word must also score above atLeast to be given to the list.
int16_t scoreSegment(CompressedLexicon& lexicon, uint32_t index, Scorer& wordScore, SuggestionList& list, int atLeast) {
    if (int16_t e = loadSegmentAt(lexicon, index); e < 0) return e;
    if (const SegmentWords* words = segmentWordsAt(lexicon, index)) {
        scoreWords(*words, wordScore, list, atLeast);
    } else {
        wordScore.restart();
        ScoredSearch search{&wordScore, &list, atLeast};
        visitSegmentWords(lexicon, index, visitScored, &search);
    }
    return 0;
}

// One place the walk visits: a short key, a word of one or two letters that is often too short
// to beat a full list, or a segment.
int16_t visit(CompressedLexicon& lexicon, const uint32_t* keys, const SegmentWords* const* decoded, uint32_t at,
              Scorer& wordScore, SuggestionList& list, int atLeast) {
    const uint32_t packed = keys[at];
    if (!isShortKey(packed)) {
        if (const SegmentWords* words = decoded ? decoded[at] : nullptr) {
            // Decoded, so present: nothing to load.
            scoreWords(*words, wordScore, list, atLeast);
            return 0;
        }
        return scoreSegment(lexicon, at, wordScore, list, atLeast);
    }
    const int32_t length = (packed & 0xFF00) ? 2 : 1;
    const int floor = list.floor(atLeast);
    if ((packed & 0x808000) == 0 && wordScore.outOfReach(length, floor)) return 0;
    char text[kSegmentKeySize + 1];
    keyText(packed, text);
    if (int16_t s = wordScore(text, floor); s > floor) insertSuggestion(list, text, s);
    return 0;
}

// The segments a scored walk reads lie apart in memory, each reached through a chain of loads:
// the record of its decoded words, then the nodes after it. So that the walk does not wait on
// every link, each record is asked for while the segments before it are scored, two visits
// ahead (a place without a record has nothing to ask for); the nodes that follow the record's
// first line come in as the walk reads them (asking for more of them ahead only slows it).
constexpr uint32_t kRecordAhead = 2;

void fetchRecord(const SegmentWords* words) {
    if (words) fetchSoon(words);
}

// The walk goes through the index a stretch at a time: first it finds the places in the stretch
// it visits, in one quick pass over the keys, then it visits them.
constexpr uint32_t kStretch = 1024;

// The places a walk over the index visits, from the group at `g` on, written to `out` in order
// (at most kStretch, and none at `end` or beyond): the short keys, and the segments whose keys
// the filter reads, of whole groups. Returns how many, and moves g past the groups taken.
uint32_t groupVisits(const KeyFilter& filter, const uint32_t* keys, const KeyGroup* groups, uint32_t groupCount,
                     uint32_t end, uint32_t& g, uint32_t* out) {
    uint32_t n = 0;
    // No group holds more than 256 keys.
    for (; g < groupCount && groups[g].first < end && n + 256 <= kStretch; ++g) {
        const uint32_t first = groups[g].first, last = std::min(groups[g + 1].first, end);
        const KeyScorer& keys3 = filter.keyScorer;
        if (!(groups[g].thirdBytes & kThirdAboveAscii) && keys3.reachesNone(keys[first] >> 8)) {
            out[n] = first;
            n += (keys[first] & 0xFF) == 0;
            // Only the keys whose third byte has the base letter of the word's second character
            // are left to judge one by one: in ASCII, that letter in either case.
            const unsigned char b = keys3.secondBase();
            if (!b || !(groups[g].thirdBytes & baseBit(static_cast<char>(b)))) continue;
            for (const uint32_t third : {static_cast<uint32_t>(b), static_cast<uint32_t>(b) | 0x20}) {
                const uint32_t key = (keys[first] & 0xFFFF00) | third;
                const uint32_t* at = std::lower_bound(keys + first, keys + last, key);
                if (at != keys + last && *at == key && keys3.reaches(key)) out[n++] = static_cast<uint32_t>(at - keys);
            }
            continue;
        }
        for (uint32_t at = first; at < last; ++at) {
            const uint32_t packed = keys[at];
            out[n] = at;
            n += (packed & 0xFF) == 0 || filter.keyScorer.reaches(packed);
        }
    }
    return n;
}

// The walk over the index up to the segment at `end`, refusing every candidate that scores
// atLeast or less; a segment that cannot be read ends it, its index left in failedAt.
int16_t scoredWalk(CompressedLexicon& lexicon, const char* word, const KeyFilter& filter, SuggestionList& list,
                   int atLeast, uint32_t end, uint32_t& failedAt) {
    Scorer wordScore(filter.score, word);
    const uint32_t* keys = segmentKeys(lexicon);
    // Without the table (a budget, or no memory for it) the walk loads each segment it visits.
    const SegmentWords* const* words = decodedWordsTable(lexicon);
    uint32_t visits[kStretch];
    // A stretch is whole groups of keys, or, for a filter that cannot judge them, a fixed count.
    uint32_t groupCount = 0;
    const KeyGroup* groups = filter.byGroups() ? keyGroupsOf(lexicon, groupCount) : nullptr;
    for (uint32_t from = 0, g = 0;;) {
        uint32_t n;
        if (groups) {
            if (g >= groupCount || groups[g].first >= end) break;
            n = groupVisits(filter, keys, groups, groupCount, end, g, visits);
        } else {
            if (from >= end) break;
            n = filter.visits(keys, from, end - from < kStretch ? end : from + kStretch, visits);
            from += kStretch;
        }
        for (uint32_t v = 0; v < n && v < kRecordAhead && words; ++v) fetchRecord(words[visits[v]]);
        for (uint32_t v = 0; v < n; ++v) {
            if (words && v + kRecordAhead < n) fetchRecord(words[visits[v + kRecordAhead]]);
            if (int16_t e = visit(lexicon, keys, words, visits[v], wordScore, list, atLeast); e < 0) {
                failedAt = visits[v];
                return e;
            }
        }
    }
    return 0;
}

// The most suggestions for which the walk below first looks ahead.
constexpr int32_t kAheadCapacity = 64;

// A floor that the walk's list will reach, found ahead of it: the list as it stands, with the
// words of the segment keyed by the word's own first three characters offered to a copy of it.
// 0 when that copy does not fill. Only a lexicon that keeps every segment it reads, and only a
// segment read already: the walk reads in its own order, and reads nothing twice.
int floorAhead(CompressedLexicon& lexicon, const char* word, const KeyFilter& filter, const SuggestionList& list,
               Suggestion* room) {
    if (list.capacity <= 0 || list.capacity > kAheadCapacity || !keepsEverySegment(lexicon) || !word[0] || !word[1] ||
        !word[2])
        return 0;
    const int32_t index = findSegment(lexicon, segmentKeyOf(word));
    if (index < 0 || !segmentPresent(lexicon, static_cast<uint32_t>(index)) ||
        !filter.reads(segmentKeys(lexicon)[index]))
        return 0;
    std::memcpy(room, list.entries, static_cast<size_t>(list.count) * sizeof(Suggestion));
    SuggestionList ahead{room, list.count, list.capacity};
    Scorer wordScore(filter.score, word);
    if (scoreSegment(lexicon, static_cast<uint32_t>(index), wordScore, ahead, -1) < 0 || !ahead.full()) return 0;
    return ahead.floor();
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
        return walkSegment(lexicon, static_cast<uint32_t>(index), pattern, caseSensitive, list);
    }
    int wild = -1, wildcards = 0, length = 0;
    for (; pattern[length]; ++length)
        if (pattern[length] == '?') {
            if (wild < 0 && length < kSegmentKeySize) wild = length;
            ++wildcards;
        }
    if (length >= kSegmentKeySize && wildcards == 1 && !list.full())
        return walkMatchingKeys(lexicon, pattern, wild, caseSensitive, list);
    const uint32_t* keys = segmentKeys(lexicon);
    for (uint32_t i = 0; i < segmentCount(lexicon); ++i) {
        char text[kSegmentKeySize + 1];
        keyText(keys[i], text);
        const auto* key = reinterpret_cast<const unsigned char*>(text);
        if (isShortKey(keys[i])) {
            int16_t m = caseSensitive ? matchPattern(pattern, text) : matchPatternIgnoreCase(pattern, text);
            if (m > 0) insertSuggestion(list, text, 100);
            continue;
        }
        // Keys are compared exactly, '?' matching any byte, whatever the case sensitivity.
        int k = 0;
        while (k < kSegmentKeySize && (pattern[k] == '?' ? true : static_cast<unsigned char>(pattern[k]) == key[k]))
            ++k;
        if (k == kSegmentKeySize) {
            if (int16_t e = walkSegment(lexicon, i, pattern, caseSensitive, list); e < 0) return e;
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
    const KeyFilter filter(word, depth, score);
    // The segment of the word's own first three characters holds most of its closest words:
    // scored first, into a copy of the list, it gives a floor the list will end at or above, and
    // the walk then rejects every word below it from the start. An entry already in the list
    // below that floor whose word the walk would offer above it, and a segment that cannot be
    // read, are left to the full walk. Invariant: the list equals the full walk's. Enforced by
    // ScoredWalk.BoundedWalkBuildsTheListsOfTheFullWalk and
    // ScoredWalk.ListsThatStartWithEntriesEndAsEveryWordMakesThem.
    Suggestion ahead[kAheadCapacity];
    const int bound = floorAhead(lexicon, word, filter, list, ahead);
    bool pruned = bound > 1;
    for (int32_t i = 0; pruned && i < list.count; ++i)
        pruned = list.entries[i].score >= bound || score(word, list.entries[i].word) < bound;
    const uint32_t count = segmentCount(lexicon);
    uint32_t failedAt = count;
    if (!pruned) return scoredWalk(lexicon, word, filter, list, -1, count, failedAt);
    Suggestion* const before = ahead;  // the copy has served
    const int32_t entries = list.count;
    std::memcpy(before, list.entries, static_cast<size_t>(entries) * sizeof(Suggestion));
    const int16_t e = scoredWalk(lexicon, word, filter, list, bound - 1, count, failedAt);
    if (e == 0) return 0;
    // The full walk reads the same segments in the same order and stops at the same one, which
    // is not tried again; the segments before it stay, as nothing leaves the cache.
    std::memcpy(list.entries, before, static_cast<size_t>(entries) * sizeof(Suggestion));
    list.count = entries;
    scoredWalk(lexicon, word, filter, list, -1, failedAt, failedAt);
    return e;
}

}  // namespace orth
