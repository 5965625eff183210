// ORTH_SuggestLikely: the likeliest corrections first. The candidates are those of ORTH_Suggest's
// search and every dictionary word within one edit of the word (two for words of four letters
// or more) that the deletion index finds; each is ranked by how common it is less how unlikely
// the slip from it to the word is (suggest/error_model.h). A change that a user lexicon
// prescribes for the word comes before them all, and the list gets the word's case and
// possessive ending as ORTH_Suggest's does.
#include <algorithm>
#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "engine/scanner.h"
#include "engine/session.h"
#include "lexicon/compressed_access.h"
#include "lexicon/language.h"
#include "orth.h"
#include "suggest/candidates.h"
#include "suggest/delete_index.h"
#include "suggest/error_model.h"
#include "suggest/phonetic.h"
#include "suggest/similarity.h"
#include "suggest/suggest.h"
#include "suggest/suggestion_list.h"

namespace orth {

namespace {

// A word the user keeps in a lexicon of their own counts as a common word.
constexpr int32_t kUserWordClass = 30;
// Two words offered together are rarer than the rarer of them.
constexpr int32_t kSplitPenalty = 10;
// Spellings that sound as the word does (by the phonetic code) are the likelier slips.
constexpr int32_t kSoundsAlike = 10;
// Capitals the word does not have: a proper name's first one, or an abbreviation's.
constexpr int32_t kCapitalised = 4;
constexpr int32_t kCapitals = 12;
// A word found by its sound: a cost for sounding alike, and a step for each edit between the codes.
// A sound-alike longer or shorter than the word by more letters is no likely slip.
constexpr int32_t kLongestStretch = 3;
constexpr int32_t kSoundBase = 110;
constexpr int32_t kSoundStep = 30;
constexpr int32_t kNoCost = 1 << 20;
// The defined search is asked for at least this many candidates.
constexpr int32_t kDefinedCandidates = 16;

struct Candidate {
    char word[kSuggestionWordSize];
    int32_t score;  // frequency class less the error's cost
    int32_t cost;
    bool change;  // the replacement a user lexicon prescribes
};

struct Candidates {
    Candidate* items = nullptr;
    int32_t count = 0, capacity = 0;
    bool failed = false;

    Candidate* add() {
        if (count == capacity) {
            const int32_t grown = capacity ? capacity * 2 : 64;
            auto* larger = allocateArray<Candidate>(static_cast<size_t>(grown));
            if (!larger) {
                failed = true;
                return nullptr;
            }
            if (count) std::memcpy(larger, items, sizeof(Candidate) * static_cast<size_t>(count));
            release(items);
            items = larger;
            capacity = grown;
        }
        return &items[count++];
    }
    ~Candidates() { release(items); }
};

struct Ids {
    uint32_t* items = nullptr;
    uint32_t count = 0, capacity = 0;
    bool failed = false;
    bool add(uint32_t id) {
        if (count == capacity) {
            const uint32_t grown = capacity ? capacity * 2 : 256;
            auto* larger = allocateArray<uint32_t>(grown);
            if (!larger) return !(failed = true);
            if (count) std::memcpy(larger, items, sizeof(uint32_t) * count);
            release(items);
            items = larger;
            capacity = grown;
        }
        items[count++] = id;
        return true;
    }
    ~Ids() { release(items); }
};

struct Likely {
    Likely(const char* word_, uint32_t options_, const LexiconList& lexicons_)
        : word(word_), options(options_), lexicons(lexicons_) {}
    const char* word;  // the caller's word, as given
    uint32_t options;
    const LexiconList& lexicons;
    char w[kWordBufferSize];  // without its possessive ending
    int32_t length = 0;
    char typed[kWordBufferSize];  // w in lower case
    char folded[kWordBufferSize];
    char code[kWordBufferSize];  // the phonetic code of typed, for English
    bool english = false;
    Keyboard keyboard = Keyboard::Qwerty;
    const DeleteIndex* indexes[8] = {};
    int32_t indexCount = 0;
    Candidates candidates;
    int32_t nearest = 99;  // the fewest edits between the word and a word of the index

    bool on(uint32_t bit) const { return (options & bit) != 0; }

    bool excluded(const char* spelling) const {
        for (int32_t i = lexicons.count - 1; i >= 0; --i) {
            const LexiconSlot& slot = lexicons.slots[i];
            if (slot.kind == CompressedLexiconKind || slot.kind == FreeSlot) continue;
            if (findInLexicon(slot, spelling, true, nullptr, 0) == ORTH_EXCLUDE_ACTION) return true;
        }
        return false;
    }

    bool inUserLexicon(const char* spelling) const {
        for (int32_t i = lexicons.count - 1; i >= 0; --i) {
            const LexiconSlot& slot = lexicons.slots[i];
            if (slot.kind == CompressedLexiconKind || slot.kind == FreeSlot) continue;
            if (findInLexicon(slot, spelling, true, nullptr, 0) >= 0) return true;
        }
        return false;
    }

    int32_t classOfSpelling(const char* spelling) const {
        int32_t best = 0;
        for (int32_t k = 0; k < indexCount; ++k)
            best = std::max<int32_t>(best, frequencyClassOf(indexes[k]->frequencies, spelling));
        return best;
    }

    // How unlikely the slip from the spelling to the typed word is.
    int32_t costOf(const char* spelling) const {
        char lower[kWordBufferSize];
        int32_t m = 0;
        for (; spelling[m] && m < kWordBufferSize - 1; ++m) lower[m] = toLower(spelling[m]);
        lower[m] = '\0';
        int32_t cost = channelCost(typed, length, lower, m, keyboard);
        int32_t capitals = 0;
        for (int32_t i = 0; i < m; ++i) capitals += isUpper(spelling[i]) && (i >= length || !isUpper(w[i]));
        if (capitals) cost += capitals == 1 && isUpper(spelling[0]) ? kCapitalised : kCapitals;
        if (english && cost > 0) {
            char other[kWordBufferSize];
            phoneticCode(lower, other);
            if (std::strcmp(other, code) == 0) cost = std::max(0, cost - kSoundsAlike);
        }
        return cost;
    }

    void add(const char* spelling, int32_t frequencyClass, bool change, int32_t soundCost = kNoCost) {
        if (!change && (std::strcmp(spelling, w) == 0 || excluded(spelling))) return;
        Candidate* c = candidates.add();
        if (!c) return;
        std::strncpy(c->word, spelling, kSuggestionWordSize - 1);
        c->word[kSuggestionWordSize - 1] = '\0';
        c->change = change;
        c->cost = change ? 0 : std::min(costOf(c->word), soundCost);
        c->score = frequencyClass - c->cost;
    }

    void changes() {
        char other[kSuggestionWordSize];
        for (int32_t i = lexicons.count - 1; i >= 0; --i) {
            const LexiconSlot& slot = lexicons.slots[i];
            if (slot.kind == CompressedLexiconKind || slot.kind == FreeSlot) continue;
            for (const char* asked : {word, static_cast<const char*>(w)}) {
                other[0] = '\0';
                const int16_t action = findInLexicon(slot, asked, true, other, sizeof other);
                const bool isChange =
                    action == ORTH_AUTO_CHANGE_ACTION || action == ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION ||
                    action == ORTH_CONDITIONAL_CHANGE_ACTION || action == ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION;
                if (isChange && other[0]) {
                    add(other, 0, true);
                    break;
                }
                if (asked == w || std::strcmp(word, w) == 0) break;
            }
        }
    }

    // ORTH_Suggest's candidates (without their last pass), or only those of the scored walks of
    // the lexicons that are not main dictionaries.
    void defined(int16_t depth, int32_t maximum) { fromList(depth, maximum, false); }
    void userWords(int16_t depth, int32_t maximum) { fromList(depth, maximum, true); }

    void fromList(int16_t depth, int32_t maximum, bool userOnly) {
        const int32_t capacity = std::max(maximum, kDefinedCandidates);
        SuggestionList list{allocateArray<Suggestion>(static_cast<size_t>(capacity)), 0, capacity};
        if (!list.entries) {
            candidates.failed = true;
            return;
        }
        if (!userOnly) {
            suggestCandidates(word, depth, lexicons, options, list);
        } else {
            for (int32_t i = lexicons.count - 1; i >= 0; --i) {
                const LexiconSlot& slot = lexicons.slots[i];
                if (slot.kind == CompressedLexiconKind || holdsNoWords(slot)) continue;
                enumerateScored(slot, word, depth, typographicalScore, list);
            }
        }
        for (int32_t i = 0; i < list.count; ++i) {
            const char* s = list.entries[i].word;
            int32_t frequencyClass;
            if (const char* space = std::strchr(s, ' ')) {
                char left[kSuggestionWordSize];
                const size_t k = static_cast<size_t>(space - s);
                std::memcpy(left, s, k);
                left[k] = '\0';
                frequencyClass = std::min(classOfSpelling(left), classOfSpelling(space + 1)) - kSplitPenalty;
            } else {
                frequencyClass = classOfSpelling(s);
                if (inUserLexicon(s)) frequencyClass = std::max(frequencyClass, kUserWordClass);
            }
            add(s, frequencyClass, false);
        }
        release(list.entries);
    }

    // The words within `limit` edits of the word's folded spelling, and for English those whose
    // phonetic code lies within a few edits of the word's.
    void nearWords() {
        const int32_t n = foldWord(w, folded);
        const int limit = n <= 3 ? 1 : 2;
        const int32_t codeLength = static_cast<int32_t>(std::strlen(code));
        const int soundLimit = codeLength <= 3 ? 0 : codeLength <= 5 ? 1 : 2;
        for (int32_t k = 0; k < indexCount; ++k) {
            const DeleteIndex& index = *indexes[k];
            Ids ids;
            forEachNear(index.spellings, folded, n, limit, [&](uint32_t id) { return ids.add(id); });
            const bool bySound = english && index.soundsAlike && codeLength > 0;
            if (bySound)
                forEachNear(index.sounds, code, codeLength, std::min(soundLimit, 1),
                            [&](uint32_t id) { return ids.add(id); });
            if (ids.failed) candidates.failed = true;
            std::sort(ids.items, ids.items + ids.count);
            const uint32_t distinct = static_cast<uint32_t>(std::unique(ids.items, ids.items + ids.count) - ids.items);
            char f[kWordBufferSize];
            for (uint32_t i = 0; i < distinct; ++i) {
                const char* s = indexWord(index, ids.items[i]);
                const int32_t m = foldWord(s, f);
                if (m - n > kLongestStretch || n - m > kLongestStretch) continue;
                const int32_t d = editDistance(folded, n, f, m, limit);
                int32_t soundCost = kNoCost;
                if (bySound) {
                    const char* other = indexCode(index, ids.items[i]);
                    const int32_t cd =
                        editDistance(code, codeLength, other, static_cast<int32_t>(std::strlen(other)), soundLimit);
                    if (cd <= soundLimit) soundCost = kSoundBase + kSoundStep * cd;
                }
                if (d > limit && soundCost == kNoCost) continue;
                if (d <= limit) nearest = std::min(nearest, d);
                add(s, index.wordClass[ids.items[i]], false, soundCost);
            }
        }
    }

    void prepare() {
        length = normalizeWord(word, options, w);
        for (int32_t i = 0; i <= length; ++i) typed[i] = toLower(w[i]);
        for (int32_t i = lexicons.count - 1; i >= 0 && indexCount < 8; --i) {
            const LexiconSlot& slot = lexicons.slots[i];
            if (slot.kind != CompressedLexiconKind) continue;
            if (const DeleteIndex* index = deleteIndexOf(*static_cast<CompressedLexicon*>(slot.record)))
                indexes[indexCount++] = index;
        }
        const int16_t language = indexCount ? indexes[0]->languageId : kAmericanEnglish;
        keyboard = keyboardOf(language);
        english = language == kAmericanEnglish || language == languageIdOf('b', 'r');
        code[0] = '\0';
        if (english) phoneticCode(typed, code);
    }
};

bool likelierFirst(const Candidate& a, const Candidate& b) {
    if (a.change != b.change) return a.change;
    if (a.change) return false;  // the changes keep the order the lexicons gave them (see below)
    if (a.score != b.score) return a.score > b.score;
    if (a.cost != b.cost) return a.cost < b.cost;
    return std::strcmp(a.word, b.word) < 0;
}

// The ranked suggestions into list (capacity `maximum`), with the word's case and ending;
// false when memory ran short.
bool suggestLikely(const char* word, int16_t depth, const LexiconList& lexicons, uint32_t options, int32_t maximum,
                   SuggestionList& list) {
    Likely s(word, options, lexicons);
    s.prepare();
    if (s.length == 0 || maximum <= 0) return true;
    s.changes();
    if (s.on(ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT)) s.nearWords();

    // The defined search reads the whole dictionary for words that lie further away; when one
    // lies within an edit, those are seldom the likelier, and the user's own lexicons alone are
    // read.
    if (s.nearest > 1 || !s.on(ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT))
        s.defined(depth, maximum);
    else
        s.userWords(depth, maximum);
    if (s.candidates.failed) return false;
    const Candidate* c = s.candidates.items;
    const int32_t n = s.candidates.count;
    // Only the first few places are wanted: their candidates are put in order, the rest only
    // when telling apart spellings that differ in case used those up.
    auto* order = allocateArray<int32_t>(static_cast<size_t>(n));
    if (!order) return false;
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    auto before = [c](int32_t a, int32_t b) {
        if (likelierFirst(c[a], c[b])) return true;
        return !likelierFirst(c[b], c[a]) && a < b;  // arrival order among equals
    };
    int32_t sorted = std::min(n, list.capacity * 4);
    std::partial_sort(order, order + sorted, order + n, before);
    int32_t best = 0;
    bool anyChange = false;
    for (int32_t i = 0; i < sorted; ++i) {
        if (c[order[i]].change) {
            anyChange = true;
            continue;
        }
        best = c[order[i]].score;
        break;
    }
    // Scores: 100 for the likeliest, one less for each tenth of a power of ten it is less
    // likely by; a prescribed change has 100 and the others then at most 99.
    for (int32_t i = 0; i < n && !list.full(); ++i) {
        if (i == sorted) {
            std::sort(order + sorted, order + n, before);
            sorted = n;
        }
        const Candidate& k = c[order[i]];
        // Of the spellings that differ in case alone, the likeliest speaks for them all.
        bool taken = false;
        for (int32_t j = 0; j < list.count && !taken; ++j) taken = compareNoCase(list.entries[j].word, k.word) == 0;
        if (taken) continue;
        int32_t score = k.change ? 100 : 100 - (best - k.score);
        if (!k.change && anyChange) score = std::min(score, 99);
        score = std::clamp(score, 1, 100);
        insertSuggestion(list, k.word, static_cast<int16_t>(score));
    }
    release(order);
    return true;
}

}  // namespace

}  // namespace orth

using namespace orth;

extern "C" ORTH_API int16_t ORTH_CALL ORTH_SuggestLikely(int16_t sid, const char* word, int16_t depth,
                                                         char* suggestions, int32_t size, int16_t* scores,
                                                         int16_t maximum) {
    CallFrame f("ORTH_SuggestLikely", LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    if (!suggestions) size = 0;
    if (size > 0) suggestions[0] = '\0';
    // Room beyond the maximum: giving the candidates the word's case can make two of them one.
    const int32_t room = maximum > 0 ? maximum + 8 : 0;
    SuggestionList list{allocateArray<Suggestion>(room > 1 ? static_cast<size_t>(room) : 1), 0, room};
    if (!list.entries) {
        writeLog("ORTH_SuggestLikely: out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    LexiconList lexicons;
    if (!f.lexiconList(lexicons)) {
        writeLog("ORTH_SuggestLikely: out of memory");
        release(list.entries);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    const uint32_t options = f.options;
    f.leave();
    const char* w = word ? word : "";
    const bool made = suggestLikely(w, depth, lexicons, options, maximum, list);
    if (made) {
        restoreCaseAndEnding(w, options, lexicons, list);
        // Case can make two entries that stand apart one spelling; the first of them stays.
        for (int32_t i = 1; i < list.count; ++i) {
            bool seen = false;
            for (int32_t j = 0; j < i && !seen; ++j)
                seen = std::strcmp(list.entries[j].word, list.entries[i].word) == 0;
            if (!seen) continue;
            std::memmove(&list.entries[i], &list.entries[i + 1],
                         sizeof(Suggestion) * static_cast<size_t>(list.count - i - 1));
            --list.count;
            --i;
        }
    }
    releaseLexiconList(lexicons);
    if (!made) {
        release(list.entries);
        writeLog("ORTH_SuggestLikely: out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    if (list.count > maximum) list.count = maximum;
    const int16_t r = copySuggestions(list, "ORTH_SuggestLikely", suggestions, size, scores);
    release(list.entries);
    return r;
}
