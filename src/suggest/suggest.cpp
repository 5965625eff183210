// ORTH_Suggest: replacements for a word, ranked by score. Candidates come from typing edits
// confirmed by the checker or by one-wildcard patterns, then from scans that score the lexicons'
// words, then from splitting the word in two; a last pass gives them the word's case and ending.
#include "suggest/suggest.h"

#include <cstring>
#include <utility>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/checker.h"
#include "engine/log.h"
#include "engine/scanner.h"
#include "engine/session.h"
#include "orth.h"
#include "suggest/candidates.h"
#include "suggest/similarity.h"
#include "suggest/suggestion_list.h"

namespace orth {

namespace {

// The scans score the word as given, ending included, so they can offer a stored possessive
// ("tech's" for "teh's"); giving that the word's ending again would make "tech's'".
bool hasPossessiveEnding(const char* candidate) {
    const size_t n = std::strlen(candidate);
    if (n == 0) return false;
    if (isApostrophe(candidate[n - 1])) return true;
    return n >= 2 && isApostrophe(candidate[n - 2]) && (candidate[n - 1] == 's' || candidate[n - 1] == 'S');
}

struct Search {
    const char* word;         // the caller's word, as given
    char w[kWordBufferSize];  // the word without its possessive ending, at most 63 characters
    int32_t length;
    int16_t depth;
    uint32_t options;
    const LexiconList& lexicons;
    SuggestionList& list;

    bool on(uint32_t bit) const { return (options & bit) != 0; }

    // True when the checker has nothing to report about text, read as one word or as a text.
    bool correct(const char* text, bool singleWord) const {
        char reported[kWordBufferSize];
        int32_t cursor = 0;
        const uint32_t o = singleWord ? options | ORTH_SINGLE_WORD_OPT : options;
        return checkText(text, lexicons, o, cursor, reported, sizeof reported, nullptr, 0) == ORTH_CHECK_END_OF_TEXT;
    }

    // Every lexicon is asked from the last slot to the first, so that an exclusion in a later
    // slot cannot take out what an earlier slot offers after it.
    void patternInEachLexicon(const char* pattern) const {
        const bool caseSensitive = on(ORTH_CASE_SENSITIVE_OPT);
        for (int32_t i = lexicons.count - 1; i >= 0; --i)
            enumeratePattern(lexicons.slots[i], pattern, caseSensitive, list);
    }

    void scan(bool compressedToo) const {
        for (int32_t i = lexicons.count - 1; i >= 0; --i) {
            const LexiconSlot& slot = lexicons.slots[i];
            if (!compressedToo && slot.kind == CompressedLexiconKind) continue;
            if (on(ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT)) enumerateScored(slot, word, depth, typographicalScore, list);
            if (on(ORTH_PHONETIC_SUGGESTIONS_OPT)) enumerateScored(slot, word, depth, phoneticScore, list);
        }
    }

    void edits();
    void scans() const;
    void splits() const;
    void finish() const;
};

void Search::edits() {
    char edit[kWordBufferSize];
    std::memcpy(edit, w, static_cast<size_t>(length) + 1);
    const int32_t L = length;
    if (depth >= 10) {
        if (!list.full()) {
            for (int32_t i = 1; i < L; ++i) {
                std::swap(edit[i - 1], edit[i]);
                if (correct(edit, true)) insertSuggestion(list, edit, 100);
                std::swap(edit[i - 1], edit[i]);
            }
        }
        if (!list.full() && L > 1) {
            for (int32_t i = 0; i < L; ++i) {
                std::memcpy(edit, w, static_cast<size_t>(i));
                std::memcpy(edit + i, w + i + 1, static_cast<size_t>(L - i));
                if (correct(edit, true)) insertSuggestion(list, edit, 100);
            }
            std::memcpy(edit, w, static_cast<size_t>(L) + 1);
        }
    }
    if (depth >= 30) {
        if (!list.full()) {
            for (int32_t i = 0; i < L; ++i) {
                edit[i] = '?';
                patternInEachLexicon(edit);
                edit[i] = w[i];
            }
        }
        // A pattern holds at most 63 characters, so a word of 63 gets no insertions.
        if (!list.full() && L <= kWordBufferSize - 2) {
            for (int32_t i = 0; i <= L; ++i) {
                std::memcpy(edit, w, static_cast<size_t>(i));
                edit[i] = '?';
                std::memcpy(edit + i + 1, w + i, static_cast<size_t>(L - i) + 1);
                patternInEachLexicon(edit);
            }
        }
    }
    if (list.count == 0) return;
    // Every edit arrived with 100; the rescored list is put in order once. Insertion sort: no
    // allocation, and the same order in every build.
    for (int32_t i = 0; i < list.count; ++i) list.entries[i].score = typographicalScore(w, list.entries[i].word);
    for (int32_t i = 1; i < list.count; ++i) {
        Suggestion moving = list.entries[i];
        int32_t j = i;
        for (; j > 0 && list.entries[j - 1].score < moving.score; --j) list.entries[j] = list.entries[j - 1];
        list.entries[j] = moving;
    }
}

void Search::scans() const {
    // At shallow depths the large compressed dictionaries are read only when the user's own
    // lexicons offer nothing, or when sound-alikes are wanted.
    if (depth <= 30) {
        if (list.count == 0) scan(false);
        if (list.count > 0 && !on(ORTH_PHONETIC_SUGGESTIONS_OPT)) return;
    }
    scan(true);
}

void Search::splits() const {
    char left[kWordBufferSize], right[kWordBufferSize];
    char candidate[kWordBufferSize + 2];  // left, a space and right: at most 64 characters
    for (int32_t k = 2; k + 2 <= length; ++k) {
        std::memcpy(left, w, static_cast<size_t>(k));
        left[k] = '\0';
        std::memcpy(right, w + k, static_cast<size_t>(length - k) + 1);
        if (!correct(left, false) || !correct(right, false)) continue;
        std::memcpy(candidate, left, static_cast<size_t>(k));
        candidate[k] = ' ';
        std::memcpy(candidate + k + 1, right, static_cast<size_t>(length - k) + 1);
        insertSuggestion(list, candidate, typographicalScore(word, candidate));
    }
}

void Search::finish() const {
    const bool keepAccents = on(ORTH_ALLOW_ACCENTED_CAPS_OPT);
    for (int32_t i = 0; i < list.count;) {
        char* entry = list.entries[i].word;
        matchCase(word, keepAccents, entry);
        if (on(ORTH_STRIP_POSSESSIVES_OPT) && !hasPossessiveEnding(entry))
            restorePossessive(word, entry, kSuggestionWordSize);
        if (i > 0 && std::strcmp(entry, list.entries[i - 1].word) == 0) {
            // The first entry of that spelling goes; whatever moves into place i is done next.
            char spelling[kSuggestionWordSize];
            std::memcpy(spelling, entry, sizeof spelling);
            removeSuggestion(list, spelling);
            continue;
        }
        ++i;
    }
}

}  // namespace

// The first three stages, on the lexicon list in slot order (free slots included: they yield
// nothing); the candidates keep the spelling they were found in.
void suggestCandidates(const char* word, int16_t depth, const LexiconList& lexicons, uint32_t options,
                       SuggestionList& list) {
    Search s{word, {}, 0, depth, options, lexicons, list};
    s.length = normalizeWord(word, options, s.w);
    if (s.length == 0) return;
    if (s.on(ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT)) s.edits();
    s.scans();
    if (s.on(ORTH_SUGGEST_SPLIT_WORDS_OPT)) s.splits();
}

void restoreCaseAndEnding(const char* word, uint32_t options, const LexiconList& lexicons, SuggestionList& list) {
    const Search s{word, {}, 0, 0, options, lexicons, list};
    s.finish();
}

int16_t copySuggestions(const SuggestionList& list, const char* caller, char* suggestions, int32_t size,
                        int16_t* scores) {
    int32_t total = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const int32_t n = static_cast<int32_t>(std::strlen(list.entries[i].word));
        if (total + n + 1 >= size) {
            writeLog("%s: buffer too small", caller);
            return ORTH_BUFFER_TOO_SMALL_ERR;
        }
        std::memcpy(suggestions + total, list.entries[i].word, static_cast<size_t>(n) + 1);
        if (scores) scores[i] = list.entries[i].score;
        total += n + 1;
    }
    if (total < size) suggestions[total] = '\0';
    return 0;
}

}  // namespace orth

using namespace orth;

extern "C" ORTH_API int16_t ORTH_CALL ORTH_Suggest(int16_t sid, const char* word, int16_t depth, char* suggestions,
                                                   int32_t size, int16_t* scores, int16_t maximum) {
    CallFrame f("ORTH_Suggest", LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    if (!suggestions) size = 0;  // nowhere to write: only an empty list succeeds
    if (size > 0) suggestions[0] = '\0';
    SuggestionList list{allocateArray<Suggestion>(maximum > 1 ? static_cast<size_t>(maximum) : 1), 0, maximum};
    if (!list.entries) {
        writeLog("ORTH_Suggest: out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    LexiconList lexicons;
    if (!f.lexiconList(lexicons)) {
        writeLog("ORTH_Suggest: Out of memory");
        release(list.entries);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    const uint32_t options = f.options;
    f.leave();
    const char* w = word ? word : "";
    suggestCandidates(w, depth, lexicons, options, list);
    restoreCaseAndEnding(w, options, lexicons, list);
    releaseLexiconList(lexicons);
    const int16_t r = copySuggestions(list, "ORTH_Suggest", suggestions, size, scores);
    release(list.entries);
    return r;
}
