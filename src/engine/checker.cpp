#include "engine/checker.h"

#include <cstring>

#include "engine/char_table.h"
#include "engine/scanner.h"
#include "lexicon/compressed_access.h"
#include "orth.h"

namespace orth {

namespace {

constexpr uint32_t kSplitAtSeparators = ORTH_SPLIT_HYPHENATED_WORDS_OPT | ORTH_SPLIT_CONTRACTED_WORDS_OPT;

// What one top-level word check shares with the checks of its parts.
//
// Splitting a word in two (ORTH_SPLIT_WORDS_OPT) checks both halves with the whole checker, and
// the halves split again; followed literally that is exponential in the word's length, and a
// 63-letter misspelling would never return. Every part is a piece of the top-level word, and the
// answer for a piece depends on nothing but its characters, so the answers are kept by position
// and each piece is checked once: the results are those of the plain recursion.
//
// The accented-capitals search costs the product, over the word's letters, of one plus the
// number of accented capitals of the letter (A has 7): a long all-capitals word of vowels has
// more variants than can ever be tried. Measured over the accented words of the twelve Western
// European word lists (714 507 words), the search for the unaccented capitals of a word reaches
// it after at most 175 trials for half of them, 8 000 for nine in ten and 224 000 for 99 in 100,
// and some long compounds need more than 10^10; no bound serves them all, since one trial is one
// to three look-ups in every lexicon. So a word gets kAccentTrialBudget trials in all, shared by
// the pieces of a split word, in the order of the search; past them the word is misspelled.
struct Context {
    const char* base;  // the top-level word, possessive stripped
    int32_t trialsLeft = kAccentTrialBudget;
    bool knownCleared = false;  // cleared on first use: most words are never split
    uint8_t known[64][64];      // [start][length - 1]: 0 not yet checked, 1 correct, 2 not correct
};

bool hasUpperFirst(const char* w) { return isUpper(w[0]); }

bool everyLetterUpper(const char* w) {
    for (; *w; ++w)
        if (isLetter(*w) && !isUpper(*w)) return false;
    return true;
}

bool everyCharUpper(const char* w) {
    if (!*w) return false;
    for (; *w; ++w)
        if (!isUpper(*w)) return false;
    return true;
}

bool hasDigit(const char* w) {
    for (; *w; ++w)
        if (isDigit(*w)) return true;
    return false;
}

char unaccent(char c) {
    uint8_t b = baseOf(c);
    return isUpper(c) && b != 0 && b != static_cast<uint8_t>(c) ? static_cast<char>(b) : c;
}

// memmove for the few bytes of a word, made in place: every byte is read before any is written,
// so the two may overlap.
inline void moveBytes(char* dst, const char* src, size_t n) {
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        memcpy(&head, src, 8);
        memcpy(&tail, src + n - 8, 8);
        memcpy(dst, &head, 8);
        memcpy(dst + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        memcpy(&head, src, 4);
        memcpy(&tail, src + n - 4, 4);
        memcpy(dst, &head, 4);
        memcpy(dst + n - 4, &tail, 4);
    } else if (n > 0 && n < 4) {
        const char first = src[0], middle = src[n / 2], last = src[n - 1];
        dst[0] = first;
        dst[n / 2] = middle;
        dst[n - 1] = last;
    } else if (n > 16) {
        memmove(dst, src, n);
    }
}

// Copies at most size - 1 characters of src and a NUL; nothing for a size below 1.
void copyCut(char* dst, const char* src, int32_t size) {
    if (!dst || size < 1) return;
    const size_t n = strnlen(src, static_cast<size_t>(size - 1));
    memmove(dst, src, n);
    dst[n] = '\0';
}

// Whether a write to [b, b + bSize) may change a character of [a, a + aSize).
bool overlaps(const char* a, int32_t aSize, const char* b, int32_t bSize) {
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return b && bSize > 0 && x < y + static_cast<uintptr_t>(bSize) && y < x + static_cast<uintptr_t>(aSize);
}

// The next character after c, in byte order, with c's base letter (capitals only when asked);
// 0 when there is none. Characters without a base letter have no variants.
char nextVariant(char c, uint8_t base, bool capitalsOnly) {
    if (base == 0) return 0;
    for (int v = static_cast<unsigned char>(c) + 1; v < 256; ++v) {
        char ch = static_cast<char>(v);
        if (baseOf(ch) == base && (!capitalsOnly || isUpper(ch))) return ch;
    }
    return 0;
}

// A replacement buffer that cannot hold even a NUL is no buffer.
void usable(char*& buffer, int32_t& size) {
    if (size < 1) buffer = nullptr;
    if (!buffer) size = 0;
}

// lookupWord, made in place in the checks that every word goes through.
[[gnu::always_inline]] inline int16_t lookupIn(const LexiconList& list, const char* word, int32_t length,
                                               const char* pattern, uint32_t options, char* replacement, int32_t size) {
    usable(replacement, size);
    const bool caseSensitive = options & ORTH_CASE_SENSITIVE_OPT;
    const int16_t otherSize = static_cast<int16_t>(size > 32767 ? 32767 : size);
    int16_t action = ORTH_NOT_FOUND_ERR;
    for (int32_t i = 0; i < list.count && action < 0; ++i)
        action = findInLexicon(list.slots[i], word, length, caseSensitive, replacement, otherSize);
    if (action < 0) return ORTH_NOT_FOUND_ERR;
    if ((action == ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION || action == ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION) &&
        replacement)
        matchCase(pattern, options & ORTH_ALLOW_ACCENTED_CAPS_OPT, replacement);
    return action;
}

inline int16_t variantsIn(Context& ctx, const char* word, int32_t length, const LexiconList& list, uint32_t options,
                          char* replacement, int32_t size);

// One trial of the accented-capitals search: steps one to four of the variant look-up.
bool trial(Context& ctx, const char* variant, const LexiconList& list, uint32_t options, char* replacement,
           int32_t size, int16_t& result) {
    if (ctx.trialsLeft <= 0) return false;
    --ctx.trialsLeft;
    result = variantsIn(ctx, variant, static_cast<int32_t>(strlen(variant)), list,
                        options | ORTH_ALLOW_ACCENTED_CAPS_OPT, replacement, size);
    return !(result & ORTH_CHECK_MISSPELLED);
}

int16_t otherVariantsIn(Context& ctx, const char* word, int32_t length, const LexiconList& list, uint32_t options,
                        char* replacement, int32_t size);

// Most words are found as they stand: that look-up is made in place, the others in a call.
[[gnu::always_inline]] inline int16_t variantsIn(Context& ctx, const char* word, int32_t length,
                                                 const LexiconList& list, uint32_t options, char* replacement,
                                                 int32_t size) {
    const int16_t action = lookupIn(list, word, length, word, options, replacement, size);
    if (action > 0) return actionToResult(action);
    return otherVariantsIn(ctx, word, length, list, options, replacement, size);
}

int16_t otherVariantsIn(Context& ctx, const char* word, int32_t length, const LexiconList& list, uint32_t options,
                        char* replacement, int32_t size) {
    int16_t action;
    const bool caseSensitive = options & ORTH_CASE_SENSITIVE_OPT;
    char copy[kWordBufferSize];
    const int32_t copied = length < kWordBufferSize - 1 ? length : kWordBufferSize - 1;
    memcpy(copy, word, static_cast<size_t>(copied));
    copy[copied] = '\0';
    if (caseSensitive && hasUpperFirst(word)) {
        copy[0] = toLower(copy[0]);
        action = lookupWord(list, copy, copied, word, options, replacement, size);
        if (action > 0) return actionToResult(action);
        copy[0] = word[0];
    }
    if (caseSensitive && everyLetterUpper(word)) {
        action = lookupWord(list, word, length, word, options & ~ORTH_CASE_SENSITIVE_OPT, replacement, size);
        if (action > 0) return actionToResult(action);
    }
    if (options & ORTH_ALLOW_ACCENTED_CAPS_OPT) return ORTH_CHECK_MISSPELLED;

    int16_t result = ORTH_CHECK_MISSPELLED;
    if (everyCharUpper(word)) {
        // An odometer over the positions, position 0 turning fastest, from the word itself.
        const int32_t n = copied;
        for (;;) {
            if (trial(ctx, copy, list, options, replacement, size, result)) return result;
            if (ctx.trialsLeft <= 0) return ORTH_CHECK_MISSPELLED;
            int32_t k = 0;
            for (; k < n; ++k) {
                char next = nextVariant(copy[k], baseOf(word[k]), true);
                if (next) {
                    copy[k] = next;
                    break;
                }
                copy[k] = word[k];
            }
            if (k == n) return ORTH_CHECK_MISSPELLED;
        }
    }
    if (hasUpperFirst(word)) {
        const uint8_t base = baseOf(word[0]);
        for (char c = word[0]; c; c = nextVariant(c, base, false)) {
            copy[0] = c;
            if (trial(ctx, copy, list, options, replacement, size, result)) return result;
        }
    }
    return ORTH_CHECK_MISSPELLED;
}

int16_t checkIn(Context& ctx, const char* word, int32_t whole, int32_t at, const LexiconList& list, uint32_t options,
                char* replacement, int32_t size, int32_t* splitOffset);

// Whether the piece of the top-level word at [at, at + length) checks correct on its own.
bool pieceCorrect(Context& ctx, int32_t at, int32_t length, const LexiconList& list, uint32_t options) {
    if (length == 0) return true;  // an empty part has nothing to be wrong with
    if (!ctx.knownCleared) {
        // Every piece lies within the top-level word: only those answers are ever read.
        const size_t whole = strlen(ctx.base);
        for (size_t start = 0; start < whole; ++start) memset(ctx.known[start], 0, whole - start);
        ctx.knownCleared = true;
    }
    uint8_t& known = ctx.known[at][length - 1];
    if (!known) {
        char piece[kWordBufferSize];
        memcpy(piece, ctx.base + at, static_cast<size_t>(length));
        piece[length] = '\0';
        known = checkIn(ctx, piece, length, at, list, options, nullptr, 0, nullptr) == 0 ? 1 : 2;
    }
    return known == 1;
}

// The check of word, whole characters long.
int16_t checkIn(Context& ctx, const char* word, int32_t whole, int32_t at, const LexiconList& list, uint32_t options,
                char* replacement, int32_t size, int32_t* splitOffset) {
    const bool mixed = (options & ORTH_REPORT_MIXED_CASE_OPT) && isMixedCase(word);
    const int32_t length = withoutPossessive(word, whole < kWordBufferSize - 1 ? whole : kWordBufferSize - 1, options);
    if (length == 0) return 0;
    // The stripped word is the whole word unless an ending was stripped or the word was cut; only
    // then can there be a possessive to put back. The word itself serves as its stripped form
    // unless it is shorter, or the replacement (which the look-ups write) shares its buffer.
    const bool possessive = word[length] != '\0';
    char copy[kWordBufferSize];
    const char* stripped = word;
    if (possessive || overlaps(word, whole + 1, replacement, size)) {
        memcpy(copy, word, static_cast<size_t>(length));
        copy[length] = '\0';
        stripped = copy;
    }
    if (!ctx.base) ctx.base = stripped;
    if (replacement) {
        const int32_t n = whole < size - 1 ? whole : size - 1;
        moveBytes(replacement, word, static_cast<size_t>(n));
        replacement[n] = '\0';
    }
    if (isIgnored(stripped, options)) return 0;

    int16_t result = 0;
    if (options & ORTH_REPORT_SPELLING_OPT) {
        result = variantsIn(ctx, stripped, length, list, options, replacement, size);
        if ((result & ORTH_CHECK_MISSPELLED) && (options & ORTH_SPLIT_WORDS_OPT) && length >= 4) {
            for (int32_t i = 2; i <= length - 2; ++i) {
                if (pieceCorrect(ctx, at, i, list, options) && pieceCorrect(ctx, at + i, length - i, list, options)) {
                    result &= ~ORTH_CHECK_MISSPELLED;
                    break;
                }
            }
        }
        if ((result & ORTH_CHECK_MISSPELLED) && (options & kSplitAtSeparators)) {
            char part[kWordBufferSize];
            const int32_t rest = splitAtSeparator(stripped, part, options);
            const int32_t partLength = static_cast<int32_t>(strlen(part));
            if (stripped[rest] && pieceCorrect(ctx, at, partLength, list, options)) {
                int32_t offset = rest;
                if (checkIn(ctx, stripped + rest, length - rest, at + rest, list, options, nullptr, 0, &offset) == 0)
                    result &= ~ORTH_CHECK_MISSPELLED;
                else if (splitOffset)
                    *splitOffset += offset;
            }
        }
    }
    if ((options & ORTH_REPORT_MIXED_CASE_OPT) && mixed) {
        result |= ORTH_CHECK_MIXED_CASE;
        if (replacement) {
            // A look-up that found the word left the entry's other word here, often empty; the
            // lower-case form is made from the word itself unless a change was found for it, and
            // without its possessive, which is put back below.
            if (!(result & (ORTH_CHECK_AUTO_CHANGE | ORTH_CHECK_CONDITIONAL_CHANGE)))
                copyCut(replacement, stripped, size);
            for (char* p = replacement; *p; ++p) *p = toLower(*p);
            if (isUpper(stripped[0])) replacement[0] = toUpper(replacement[0]);
        }
    }
    if ((result & ORTH_CHECK_MISSPELLED) && (options & ORTH_REPORT_MIXED_DIGITS_OPT) && hasDigit(stripped))
        result |= ORTH_CHECK_MIXED_DIGITS;
    if ((options & ORTH_REPORT_CAPITALIZATION_OPT) && (options & ORTH_CASE_SENSITIVE_OPT) &&
        (result & ORTH_CHECK_MISSPELLED) && isLower(stripped[0])) {
        char form[kWordBufferSize];
        memcpy(form, stripped, static_cast<size_t>(length) + 1);
        form[0] = toUpper(form[0]);
        bool hit = lookupWord(list, form, length, stripped, options, nullptr, 0) > 0;
        if (!hit) {
            for (char* p = form; *p; ++p) *p = toUpper(*p);
            hit = lookupWord(list, form, length, stripped, options, nullptr, 0) > 0;
        }
        if (hit) {
            result |= ORTH_CHECK_CAPITALIZATION;
            copyCut(replacement, form, size);
        }
    }
    if (!(options & ORTH_ALLOW_ACCENTED_CAPS_OPT) && !(result & ORTH_CHECK_MISSPELLED)) {
        for (const char* p = stripped; *p; ++p)
            if (isUpper(*p) && baseOf(*p) != static_cast<uint8_t>(*p)) {
                result |= ORTH_CHECK_MISSPELLED;
                break;
            }
    }
    if ((options & ORTH_STRIP_POSSESSIVES_OPT) && possessive && replacement && size >= 1)
        restorePossessive(word, replacement, size < kWordBufferSize ? size : kWordBufferSize);
    return result;
}

// Narrows a misspelled split word to its failing part: the part of the word buffer's word from
// offset on, up to its next separator, with the cursor moved to it. A word taken as it stands
// may begin or end with a separator, leaving an empty part; the whole word is reported then,
// since a host that moves past an empty report never gets further.
void narrowToPart(char* wordBuffer, int32_t wordSize, int32_t offset, uint32_t options, int32_t& cursor) {
    char part[kWordBufferSize];
    splitAtSeparator(wordBuffer + offset, part, options);
    if (!part[0]) return;
    if (offset > 0) cursor += offset;
    copyCut(wordBuffer, part, wordSize);
}

// sameWord for two words of n characters each.
bool sameCharacters(const char* a, const char* b, int32_t n, uint32_t options) {
    if (options & ORTH_CASE_SENSITIVE_OPT) return memcmp(a, b, static_cast<size_t>(n)) == 0;
    for (int32_t i = 0; i < n; ++i)
        if (toLower(a[i]) != toLower(b[i])) return false;
    return true;
}

bool sameWord(const char* a, const char* b, uint32_t options) {
    // Two words in a row rarely begin alike, so the first characters settle most comparisons.
    if (options & ORTH_CASE_SENSITIVE_OPT) return a[0] == b[0] && strcmp(a, b) == 0;
    return compareNoCase(a, b) == 0;
}

}  // namespace

int16_t actionToResult(int16_t action) {
    switch (action) {
        case ORTH_AUTO_CHANGE_ACTION:
        case ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION:
            return ORTH_CHECK_AUTO_CHANGE;
        case ORTH_CONDITIONAL_CHANGE_ACTION:
        case ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION:
            return ORTH_CHECK_CONDITIONAL_CHANGE;
        case ORTH_EXCLUDE_ACTION:
            return ORTH_CHECK_MISSPELLED;
        default:
            return 0;
    }
}

int16_t lookupWord(const LexiconList& list, const char* word, int32_t length, const char* pattern, uint32_t options,
                   char* replacement, int32_t size) {
    return lookupIn(list, word, length, pattern, options, replacement, size);
}

int16_t lookupWithVariants(const char* word, const LexiconList& list, uint32_t options, char* replacement,
                           int32_t size) {
    usable(replacement, size);
    Context ctx;
    ctx.base = word;
    return variantsIn(ctx, word, static_cast<int32_t>(strlen(word)), list, options, replacement, size);
}

bool ignoredByOtherRules(const char* word, uint32_t options) {
    if ((options & ORTH_IGNORE_CAPPED_WORDS_OPT) && isUpper(word[0])) return true;
    if ((options & ORTH_IGNORE_MIXED_CASE_OPT) && isMixedCase(word)) return true;
    if ((options & ORTH_IGNORE_MIXED_DIGITS_OPT) && hasDigit(word)) return true;
    if ((options & ORTH_IGNORE_ALL_CAPS_WORDS_OPT) && everyCharUpper(word)) return true;
    if ((options & ORTH_IGNORE_DOMAIN_NAMES_OPT) && strchr(word, '.')) {
        for (const char* p = word; p[0] && p[1]; ++p)
            if (isAlnum(p[0]) && isAlnum(p[1])) return true;
    }
    return false;
}

void matchCase(const char* pattern, bool keepAccents, char* target) {
    bool hasNonUpperLetter = false;
    for (const char* p = pattern; *p; ++p)
        if (isLetter(*p) && !isUpper(*p)) hasNonUpperLetter = true;
    if (hasNonUpperLetter) {
        if (isUpper(pattern[0]) && target[0]) target[0] = toUpper(target[0]);
    } else if (pattern[0] && pattern[1]) {
        for (char* p = target; *p; ++p) *p = toUpper(*p);
    }
    if (!keepAccents)
        for (char* p = target; *p; ++p) *p = unaccent(*p);
}

void restorePossessive(const char* word, char* target, int32_t targetSize) {
    const size_t n = strlen(word);
    if (n < 2 || targetSize < 1) return;
    char a = word[n - 2], s = word[n - 1];
    if (isApostrophe(s) && (a == 's' || a == 'S')) {
        char t = a;
        a = s;
        s = t;
    } else if (!(isApostrophe(a) && (s == 's' || s == 'S'))) {
        return;
    }
    const int32_t limit = targetSize - 1 < kWordBufferSize - 1 ? targetSize - 1 : kWordBufferSize - 1;
    int32_t t = static_cast<int32_t>(strnlen(target, static_cast<size_t>(limit)));
    const bool endsInS = t > 0 && (target[t - 1] == 's' || target[t - 1] == 'S');
    if (t < limit) target[t++] = a;
    if (!endsInS && t < limit) target[t++] = s;
    target[t] = '\0';
}

namespace {

// Whether every byte of x is an ASCII lower-case letter, a few bytes at a time: with no byte
// above 0x7F, adding 0x1F to each byte carries into its top bit exactly for bytes from 'a' on,
// and adding 0x05 exactly for bytes above 'z', and no byte carries into the next.
template <class T>
bool lowerLetters(T x) {
    constexpr T ones = static_cast<T>(0x0101010101010101ull), top = ones * 0x80;
    return ((x | (x + ones * 0x05)) & top) == 0 && ((x + ones * 0x1F) & top) == top;
}

template <class T>
T loadWordBytes(const char* p) {
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}

// ASCII letters, lower case but perhaps the first: most words of a text. The bytes after the
// first are read in overlapping loads that stay within the word.
[[gnu::always_inline]] inline bool plainWord(const char* word, int32_t length) {
    if (length < 1 || length >= kWordBufferSize) return false;
    if (static_cast<unsigned char>((word[0] | 0x20) - 'a') > 'z' - 'a') return false;
    const char* rest = word + 1;
    const int32_t n = length - 1;
    if (n >= 8) {
        for (int32_t i = 0; i + 8 < n; i += 8)
            if (!lowerLetters(loadWordBytes<uint64_t>(rest + i))) return false;
        return lowerLetters(loadWordBytes<uint64_t>(rest + n - 8));
    }
    if (n >= 4)
        return lowerLetters(loadWordBytes<uint32_t>(rest)) && lowerLetters(loadWordBytes<uint32_t>(rest + n - 4));
    for (int32_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(rest[i] - 'a') > 'z' - 'a') return false;
    return true;
}

// The whole check of a plain word that a lexicon holds as it stands, or (capitalised) in lower
// case, with an action that is no misspelling. Such a word has no mixed case, no possessive, no
// accented capital and nothing for the ignore rules of the default options, so the check comes
// down to the copy into the replacement and these look-ups, in the order the whole check makes
// them. Anything else is left to the whole check (false), which makes the same look-ups again
// from the start and so leaves the replacement as it alone would.
//
// The options and the buffers are the same for every word of a text, so their part of the
// question is asked once (mayLookOnly); the replacement is a usable buffer or null.
bool mayLookOnly(uint32_t options) { return (options & ORTH_REPORT_SPELLING_OPT) && !(options & kOtherIgnoreRules); }

// The replacement of a word that needs none: the word itself, cut to the buffer.
inline void replaceWithItself(const char* word, int32_t length, char* replacement, int32_t size) {
    if (!replacement) return;
    const int32_t n = length < size - 1 ? length : size - 1;
    moveBytes(replacement, word, static_cast<size_t>(n));
    replacement[n] = '\0';
}

// A copy of a capitalised word with its first letter in lower case.
inline void lowerFirst(const char* word, int32_t length, char* lowered) {
    memcpy(lowered, word, static_cast<size_t>(length));
    lowered[0] = toLower(word[0]);
    lowered[length] = '\0';
}

[[gnu::always_inline]] inline bool settlePlainWord(const char* word, int32_t length, const LexiconList& list,
                                                   uint32_t options, char* replacement, int32_t size, int16_t& result) {
    if (!plainWord(word, length)) return false;
    replaceWithItself(word, length, replacement, size);
    int16_t action = lookupIn(list, word, length, word, options, replacement, size);
    if (action <= 0 && (options & ORTH_CASE_SENSITIVE_OPT) && isUpper(word[0])) {
        char lowered[kWordBufferSize];
        lowerFirst(word, length, lowered);
        action = lookupIn(list, lowered, length, word, options, replacement, size);
    }
    if (action <= 0) return false;
    result = actionToResult(action);
    return !(result & ORTH_CHECK_MISSPELLED);
}

// The list's one main dictionary, and the lexicons beside it that hold words (others hold none,
// as the empty lexicon that comes with a dictionary, or a user dictionary not yet written to):
// when these keep their words in memory, where a case-sensitive find of a word they lack is one
// probe, a word that none of them answers for is the main dictionary's alone. No main (null)
// when some other lexicon could answer otherwise: another main dictionary, or one beside it in a
// check that ignores case.
struct MainLookups {
    static constexpr int32_t kMostBeside = 4;
    CompressedLexicon* main = nullptr;
    const AnswerCache* answers = nullptr;  // the main dictionary's, when it keeps one
    const LexiconSlot* beside[kMostBeside] = {};
    int32_t besideCount = 0;

    // Whether no lexicon beside the main dictionary answers for the word, so that the list's
    // answer is the main dictionary's: the list takes the first lexicon that answers.
    bool noneBeside(const char* word, int32_t length) const {
        for (int32_t i = 0; i < besideCount; ++i)
            if (findInLexicon(*beside[i], word, length, true, nullptr, 0) >= 0) return false;
        return true;
    }
};

MainLookups mainLookups(const LexiconList& list, bool caseSensitive) {
    MainLookups m;
    for (int32_t i = 0; i < list.count; ++i) {
        const LexiconSlot& slot = list.slots[i];
        if (slot.kind == CompressedLexiconKind && !m.main) {
            m.main = static_cast<CompressedLexicon*>(slot.record);
            m.answers = answerCacheOf(*m.main);
        } else if (holdsNoWords(slot)) {
            continue;
        } else if (caseSensitive && (slot.kind == MemoryLexiconKind || slot.kind == TextLexiconKind) &&
                   m.besideCount < MainLookups::kMostBeside) {
            m.beside[m.besideCount++] = &slot;
        } else {
            return MainLookups{};
        }
    }
    return m;
}

// Whether the main dictionary's answer for a plain word is the list's: no lexicon beside it
// answers for the word, nor, for a capitalised word, for its lower-case form, which the checks
// ask after it.
inline bool mainAnswers(const MainLookups& lookups, const char* word, int32_t length, bool plain, bool caseSensitive) {
    if (lookups.besideCount == 0) return true;
    if (!plain || !lookups.noneBeside(word, length)) return false;
    if (!caseSensitive || !isUpper(word[0])) return true;
    char lowered[kWordBufferSize];
    lowerFirst(word, length, lowered);
    return lookups.noneBeside(lowered, length);
}

// settlePlainWord for a list whose look-ups are a main dictionary's alone: the question most texts
// ask of every word. Such a lexicon answers 'i' or nothing, and a found word is correct, so the
// look-ups are asked of it directly. plain tells whether plainWord holds; padded is the word as
// paddedWord makes it (read only for a word short enough to be remembered).
[[gnu::always_inline]] inline bool settlePlainInMain(CompressedLexicon& main, const AnswerCache* answers,
                                                     const char* word, int32_t length, bool plain,
                                                     const uint64_t (&padded)[2], bool caseSensitive, char* replacement,
                                                     int32_t size) {
    if (!plain) return false;
    replaceWithItself(word, length, replacement, size);
    // A capitalised word is correct when it is found as it stands or in lower case. The main
    // dictionary holds few capitalised forms, and the lower-case form of a common word was most
    // often asked for before: when it is remembered as found, the word is correct whatever the
    // capitalised form's answer, and that search, through memory no other look-up touched
    // lately, is not made.
    const bool capitalised = caseSensitive && isUpper(word[0]);
    if (capitalised) {
        // A plain word's capital is an ASCII letter, the first byte of padded.
        const uint64_t loweredPadded[2] = {padded[0] | 0x20, padded[1]};
        if (answers && cachedAsFound(*answers, length, loweredPadded, caseSensitive)) return true;
    }
    // The word asked for last in its set answers in place; another look-up is made in a call.
    const int answer = answers ? cachedAnswer(*answers, length, padded, caseSensitive) : -1;
    if (answer > 0 || (answer < 0 && findCompressedWord(main, word, length, caseSensitive) > 0)) return true;
    if (!capitalised) return false;
    char lowered[kWordBufferSize];
    lowerFirst(word, length, lowered);
    return findCompressedWord(main, lowered, length, caseSensitive) > 0;
}

}  // namespace

namespace {

// checkOneWord less the plain words' short way.
int16_t checkWholeWord(const char* word, int32_t length, const LexiconList& list, uint32_t options, char* replacement,
                       int32_t size, int32_t* splitOffset) {
    Context ctx;
    ctx.base = nullptr;
    return checkIn(ctx, word, length, 0, list, options, replacement, size, splitOffset);
}

}  // namespace

int16_t checkOneWord(const char* word, int32_t length, const LexiconList& list, uint32_t options, char* replacement,
                     int32_t size, int32_t* splitOffset) {
    usable(replacement, size);
    int16_t settled;
    if (mayLookOnly(options) && !overlaps(word, length + 1, replacement, size) &&
        settlePlainWord(word, length, list, options, replacement, size, settled))
        return settled;
    return checkWholeWord(word, length, list, options, replacement, size, splitOffset);
}

namespace {

// The words of a checkText call, one after another: cut by the scanner, or, asked of a main
// dictionary alone, most of them by quickCut with sixteen bytes read at once, which also tell
// whether the word is plain, its padded form and, most often, where the next word begins.
class WordSource {
public:
    WordSource(const char* text, uint32_t options, char* buffer, int32_t size, bool quick)
        : text_(text), options_(options), buffer_(buffer), size_(size), quick_(quick) {}

    // The first word from cursor on, moving cursor to it; false at the end of the text.
    bool first(int32_t& cursor) {
        cursor = getWord(text_, cursor, options_, buffer_, size_, &scanned_);
        return cursor >= 0;
    }
    // The word after the one at cursor, which is length characters long in the text.
    [[gnu::always_inline]] bool next(int32_t& cursor, int32_t length) {
        const int32_t at =
            cutQuickly_ && word_.gap >= 0 ? cursor + length + word_.gap : skipToWord(text_, cursor + length, options_);
        if (at < 0 || !text_[at]) return false;
        cursor = at;
        cutQuickly_ = cutQuick(static_cast<size_t>(at));
        if (cutQuickly_) {
            scanned_ = word_.length;
        } else {
            cursor = cutWord(text_, at, buffer_, size_, &scanned_);
        }
        return true;
    }
    // The word's length as the scanner cut it (the buffer holds it whole while the checks leave it
    // alone).
    int32_t scanned() const { return scanned_; }
    // Whether the word is plain (plainWord) and its padded form (paddedWord), when plain and short
    // enough to be cached: told by the quick cut, else worked out here.
    [[gnu::always_inline]] const QuickWord& plainness() {
        if (!cutQuickly_) {
            word_.plain = plainWord(buffer_, scanned_);
            word_.padded[0] = word_.padded[1] = 0;
            if (word_.plain && scanned_ < kCachedWordSize) paddedWord(buffer_, scanned_, word_.padded);
        }
        return word_;
    }

private:
    // The quick cut of the word at `at`. The text is read sixteen bytes at a time only as far as
    // it is known to go on: its first readable_ bytes, a count that strnlen moves on a stretch at
    // a time. A call often ends at a misspelling a few lines on, so the first stretch is short and
    // each next one twice as long.
    [[gnu::always_inline]] bool cutQuick(size_t at) {
#if defined(__SSE2__)
        if (!quick_) return false;
        if (at + 16 > readable_) {
            const size_t n = strnlen(text_ + at, stretch_);
            readable_ = at + n + (n < stretch_ ? 1 : 0);  // with the NUL, when it was met
            if (stretch_ < 65536) stretch_ *= 2;
        }
        return at + 16 <= readable_ && quickCut(text_ + at, buffer_, word_);
#else
        (void)at;
        return false;
#endif
    }

    const char* text_;
    uint32_t options_;
    char* buffer_;
    int32_t size_;
    bool quick_;
    bool cutQuickly_ = false;
    int32_t scanned_ = 0;
    QuickWord word_{};
    size_t readable_ = 0, stretch_ = 256;
};

// How the words of a call are judged, chosen once for the call: by the main dictionary's answers
// where they are the list's (MainLookups), by the plain words' look-ups (settlePlainWord), or by
// the whole check alone.
class WordJudge {
public:
    WordJudge(const LexiconList& list, uint32_t options, bool lookOnly, char* replacement, int32_t size)
        : list_(list),
          options_(options),
          replacement_(replacement),
          size_(size),
          caseSensitive_(options & ORTH_CASE_SENSITIVE_OPT),
          lookOnly_(lookOnly),
          lookups_(lookOnly ? mainLookups(list, caseSensitive_) : MainLookups{}) {}

    // Whether the words are asked of a main dictionary alone, which the quick cut serves.
    bool mainAlone() const { return lookups_.main != nullptr; }

    // The check result of the source's word; splitOffset as checkOneWord's.
    [[gnu::always_inline]] int16_t operator()(const char* word, WordSource& words, int32_t& splitOffset) const {
        const int32_t length = words.scanned();
        int16_t result;
        if (lookups_.main) {
            const QuickWord& w = words.plainness();
            if (mainAnswers(lookups_, word, length, w.plain, caseSensitive_) &&
                settlePlainInMain(*lookups_.main, lookups_.answers, word, length, w.plain, w.padded, caseSensitive_,
                                  replacement_, size_))
                return 0;
        } else if (lookOnly_ && settlePlainWord(word, length, list_, options_, replacement_, size_, result)) {
            return result;
        }
        return checkWholeWord(word, length, list_, options_, replacement_, size_, &splitOffset);
    }

private:
    const LexiconList& list_;
    uint32_t options_;
    char* replacement_;
    int32_t size_;
    bool caseSensitive_;
    bool lookOnly_;
    MainLookups lookups_;
};

// The word before the one being checked, for the doubled-word report. A buffer of full size that
// the checks leave alone holds each word as the text does, so the previous word is where the text
// holds it and its length is known: it is not copied, and it is compared with the next word only
// when the two are of one length. Any other buffer has it copied, and one cut shorter than the
// word has the word scanned again for its length.
class PreviousWord {
public:
    PreviousWord(const char* text, int32_t cursor, uint32_t options, bool inText, bool fullSize, bool rewritten)
        : options_(options), inText_(inText), fullSize_(fullSize), rewritten_(rewritten) {
        if (options & ORTH_REPORT_DOUBLED_WORDS_OPT) {
            getPreviousWord(cursor, text, options, copy_, sizeof copy_);
            length_ = static_cast<int32_t>(strlen(copy_));
        }
    }

    // Whether the word repeats the previous one (as the options compare words).
    [[gnu::always_inline]] bool repeatedBy(const char* word, int32_t scanned) const {
        return inText_ ? length_ == scanned && sameCharacters(word, at_, scanned, options_)
                       : sameWord(word, copy_, options_);
    }
    // The previous word's last character.
    char last() const { return inText_ ? at_[length_ - 1] : copy_[strlen(copy_) - 1]; }

    // Keeps the word just checked, at cursor in the text, as the previous one; returns its whole
    // length in the text, which the scan moves on by.
    [[gnu::always_inline]] int32_t keep(const char* text, int32_t cursor, const char* word, int32_t scanned) {
        if (inText_) {
            at_ = text + cursor;
            length_ = scanned;
            return scanned;
        }
        if (fullSize_) {
            memcpy(copy_, word, sizeof copy_);
            copy_[kWordBufferSize - 1] = '\0';
            return rewritten_ ? static_cast<int32_t>(strlen(word)) : scanned;
        }
        copyCut(copy_, word, sizeof copy_);
        char whole[kWordBufferSize];
        getWord(text, cursor, options_, whole, sizeof whole);
        return static_cast<int32_t>(strlen(whole));
    }

private:
    uint32_t options_;
    bool inText_, fullSize_, rewritten_;
    char copy_[kWordBufferSize] = "";
    const char* at_ = copy_;
    int32_t length_ = 0;
};

// Whether the word at cursor doubles the previous one: the same word with only white space
// between the two ("the, the" is no repetition), and not one the ignore rules accept.
[[gnu::always_inline]] inline bool doubles(const PreviousWord& previous, const char* word, int32_t scanned,
                                           const char* text, int32_t cursor, uint32_t options) {
    if (!word[0] || !previous.repeatedBy(word, scanned) || isIgnored(word, options)) return false;
    int32_t i = cursor - 1;
    while (i >= 0 && isSpace(text[i])) --i;
    return i < 0 || text[i] == previous.last();
}

// checkText for ORTH_SINGLE_WORD_OPT: the text from cursor on is the word, as it stands.
int16_t checkSingleWord(const char* text, const LexiconList& list, uint32_t options, int32_t& cursor, char* wordBuffer,
                        int32_t wordSize, char* replacement, int32_t replacementSize) {
    if (cursor < 0) return ORTH_CHECK_END_OF_TEXT;  // a block whose last check found nothing
    copyCut(wordBuffer, text + cursor, wordSize);
    const auto length = static_cast<int32_t>(strlen(wordBuffer));
    int32_t splitOffset = 0;
    int16_t result = checkOneWord(wordBuffer, length, list, options, replacement, replacementSize, &splitOffset);
    if ((result & ORTH_CHECK_MISSPELLED) && (options & kSplitAtSeparators))
        narrowToPart(wordBuffer, wordSize, splitOffset, options, cursor);
    return result ? result : ORTH_CHECK_END_OF_TEXT;
}

}  // namespace

int16_t checkText(const char* text, const LexiconList& list, uint32_t options, int32_t& cursor, char* wordBuffer,
                  int32_t wordSize, char* replacement, int32_t replacementSize) {
    usable(replacement, replacementSize);
    // No word is scanned or checked with more than 63 characters; a buffer that cannot hold a
    // character still lets the scan walk on through a scratch word of its own.
    char scratch[kWordBufferSize];
    if (!wordBuffer || wordSize < 1) {
        wordBuffer = scratch;
        wordSize = 1;
    }
    if (wordSize > kWordBufferSize) wordSize = kWordBufferSize;
    if (options & ORTH_SINGLE_WORD_OPT)
        return checkSingleWord(text, list, options, cursor, wordBuffer, wordSize, replacement, replacementSize);

    // Once per call: how the words are judged, where they come from, how the previous one is kept.
    // The scanner tells each word's length, which holds while the checks leave the buffer alone:
    // then only the word itself decides whether its look-ups settle it.
    const bool rewritten = overlaps(wordBuffer, wordSize, replacement, replacementSize);
    const bool fullSize = wordSize == kWordBufferSize, inText = fullSize && !rewritten;
    const bool doubled = options & ORTH_REPORT_DOUBLED_WORDS_OPT;
    PreviousWord previous(text, cursor, options, inText, fullSize, rewritten);
    const WordJudge judge(list, options, mayLookOnly(options) && !rewritten, replacement, replacementSize);
    WordSource words(text, options, wordBuffer, wordSize,
                     judge.mainAlone() && inText && !(options & ORTH_IGNORE_HTML_MARKUPS_OPT));

    if (!words.first(cursor)) return ORTH_CHECK_END_OF_TEXT;
    for (;;) {
        int32_t splitOffset = 0;
        int16_t result = judge(wordBuffer, words, splitOffset);
        if (doubled && doubles(previous, wordBuffer, words.scanned(), text, cursor, options))
            result |= ORTH_CHECK_DOUBLED_WORD;
        if ((result & ORTH_CHECK_MISSPELLED) && (options & kSplitAtSeparators))
            narrowToPart(wordBuffer, wordSize, splitOffset, options, cursor);
        if (result) return result;
        if (!words.next(cursor, previous.keep(text, cursor, wordBuffer, words.scanned())))
            return ORTH_CHECK_END_OF_TEXT;
    }
}

}  // namespace orth
