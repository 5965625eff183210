/*
 * Runs a spelling check over a session's own copy of a text, using the engine's ORTH_ calls for
 * words, edits and suggestions. setWorkingText comes first: it copies the text and puts the cursor
 * on the first word. resumeCheck then moves the cursor to the next problem and fills problemWord
 * and replacementWord, which replaceWord, deleteCurrentWord, ignoreAll and changeAll act on. The
 * two edits keep the text, its length, the cursor and the undo stack in step, and undoChange takes
 * them back newest first. Ignore-all and change-all rules live in the temporary lexicon.
 */
#include "app/check_ops.h"

#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "orth.h"

namespace orth::app {

// findOptionKey matches these names byte for byte, so a respelled name is no longer found under
// its old spelling. ORTH_REPORT_CAPITALIZATION_OPT has no name here: setOptionOn makes it follow
// CaseSensitive.
const OptionKey kOptionKeys[17] = {
    {"IgnoreAllCapsWords", ORTH_IGNORE_ALL_CAPS_WORDS_OPT},
    {"IgnoreCappedWords", ORTH_IGNORE_CAPPED_WORDS_OPT},
    {"IgnoreDomainNames", ORTH_IGNORE_DOMAIN_NAMES_OPT},
    {"IgnoreHTMLMarkups", ORTH_IGNORE_HTML_MARKUPS_OPT},
    {"IgnoreMixedDigits", ORTH_IGNORE_MIXED_DIGITS_OPT},
    {"IgnoreMixedCase", ORTH_IGNORE_MIXED_CASE_OPT},
    {"IgnoreNonAlphaWords", ORTH_IGNORE_NON_ALPHA_WORDS_OPT},
    {"ReportDoubledWords", ORTH_REPORT_DOUBLED_WORDS_OPT},
    {"CaseSensitive", ORTH_CASE_SENSITIVE_OPT},
    {"PhoneticSuggestions", ORTH_PHONETIC_SUGGESTIONS_OPT},
    {"TypographicalSuggestions", ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT},
    {"SuggestSplitWords", ORTH_SUGGEST_SPLIT_WORDS_OPT},
    {"SplitContractedWords", ORTH_SPLIT_CONTRACTED_WORDS_OPT},
    {"SplitHyphenatedWords", ORTH_SPLIT_HYPHENATED_WORDS_OPT},
    {"SplitWords", ORTH_SPLIT_WORDS_OPT},
    {"StripPossessives", ORTH_STRIP_POSSESSIVES_OPT},
    {"AllowAccentedCaps", ORTH_ALLOW_ACCENTED_CAPS_OPT},
};

namespace {

// Both bounds are inclusive: with 1 and 100, a depth of 0 becomes 1 and 250 becomes 100.
int16_t clamp(int16_t value, int16_t low, int16_t high) { return value < low ? low : value > high ? high : value; }

// Where the engine may start reading for a check at the cursor: just before the word in front
// of it, which it compares with the next word for a doubled word. What lies further back
// changes nothing, and handing the engine the whole text would make it measure the text up
// to the cursor on every call.
int32_t contextStart(const char* text, int32_t cursor) {
    int32_t i = cursor;
    while (i > 0 && isSpace(text[i - 1])) --i;
    while (i > 0) {
        const char c = text[i - 1];
        // Apostrophes, periods and hyphens count as part of the word, so "U.S." or "well-known" is
        // stepped over whole.
        if (!isAlnum(c) && !isApostrophe(c) && c != '.' && c != '-') break;
        --i;
    }
    // One character in front of the word stays in view. In "see the the" with the cursor at 8, the
    // loops step back over the blank to 7 and over "the" to 4, and 3 is returned.
    return i > 0 ? i - 1 : 0;
}

// Guards the pointer arithmetic on workingText. A cursor equal to the length is allowed and stands
// on the closing NUL; a negative one is what the engine leaves when it finds no further word.
bool cursorInText(const ManagedSession& ms) {
    return ms.workingText && ms.cursor >= 0 && ms.cursor <= ms.workingLength;
}

// True when the temporary lexicon holds the word with an automatic change, as changeAll stores it.
// Ignored words have another action and do not count.
bool isChangeAllEntry(const ManagedSession& ms, const char* word) {
    char other[kWordSize];
    const int16_t action = ORTH_FindLexWord(ms.sessionId, ms.temporaryLexiconId, word, other, sizeof other);
    return action == ORTH_AUTO_CHANGE_ACTION || action == ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION;
}

// The undo record is made room for before the text changes, so that no change is ever made
// that cannot be taken back.
bool roomForUndo(ManagedSession& ms) { return slotReserve(ms.undoStack, ms.undoStack.count + 1) == 0; }

// Call roomForUndo before the text is changed: the result of the append is not looked at here.
// position is where both texts begin, and an empty inserted text marks a deletion.
void pushUndo(ManagedSession& ms, int32_t position, const char* replaced, const char* inserted) {
    UndoRecord record{};
    record.position = position;
    copyCut(record.replaced, sizeof record.replaced, replaced);
    copyCut(record.inserted, sizeof record.inserted, inserted);
    slotAppend(ms.undoStack, &record);
}

}  // namespace

const OptionKey* findOptionKey(const char* key) {
    if (key)
        for (const OptionKey& k : kOptionKeys)
            if (std::strcmp(k.key, key) == 0) return &k;
    return nullptr;
}

bool optionOn(const ManagedSession& ms, uint32_t bit) { return ORTH_GetOption(ms.sessionId, bit) != 0; }

void setOptionOn(ManagedSession& ms, uint32_t bit, bool on) {
    ORTH_SetOption(ms.sessionId, bit, on ? 1 : 0);
    // Capitalization is reported exactly when case matters, so the two bits are switched together.
    // Setting the capitalization bit itself leaves case sensitivity as it was.
    if (bit == ORTH_CASE_SENSITIVE_OPT) ORTH_SetOption(ms.sessionId, ORTH_REPORT_CAPITALIZATION_OPT, on ? 1 : 0);
}

int16_t autoCorrect(const ManagedSession& ms) { return ms.autoCorrect; }
void setAutoCorrect(ManagedSession& ms, int16_t flag) { ms.autoCorrect = flag; }
int16_t minimumDepth(const ManagedSession& ms) { return ms.minimumDepth; }
// The new minimum reaches currentDepth only when suggestFor is next asked about a different word.
void setMinimumDepth(ManagedSession& ms, int16_t depth) { ms.minimumDepth = clamp(depth, 1, 100); }
int16_t currentDepth(const ManagedSession& ms) { return ms.currentDepth; }
void setCurrentDepth(ManagedSession& ms, int16_t depth) { ms.currentDepth = clamp(depth, 1, 100); }
void setScoreRange(ManagedSession& ms, int16_t range) { ms.scoreRange = clamp(range, 0, 100); }
int16_t sessionId(const ManagedSession& ms) { return ms.sessionId; }

void resetTemporaryLexicon(ManagedSession& ms) {
    // A negative id means there is no temporary lexicon. Clearing keeps the lexicon open under the
    // same id, so later ignoreAll and changeAll calls can go on using it.
    if (ms.temporaryLexiconId >= 0) ORTH_ClearLex(ms.sessionId, ms.temporaryLexiconId);
}

int16_t setWorkingText(ManagedSession& ms, const char* text) {
    // The old text is released before the new one is read, so text must not point into the working
    // text. If a later step fails, the session has no working text, and the null pointer makes
    // undoAvailable and cursorInText refuse whatever records and cursor remain.
    release(ms.workingText);
    ms.workingText = nullptr;
    ms.workingCapacity = 0;
    ms.workingLength = 0;
    if (!text) text = "";
    const size_t length = std::strlen(text);
    // The slack is what replacements may grow into, since the buffer is not enlarged later. 1000
    // characters get 1256 bytes and 4096 get 5120; the closing NUL comes out of the slack.
    const size_t capacity = length + (length >= 1024 ? length / 4 : 256);
    // Keeps the capacity within a signed 32-bit value, because lengths, cursors and the room
    // passed to the engine are int32_t.
    if (length > 0x7FFFFFFF - length / 4 - 1) {
        logAppMessage("out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    ms.workingText = static_cast<char*>(allocate(capacity));
    if (!ms.workingText) {
        logAppMessage("out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    std::memcpy(ms.workingText, text, length + 1);
    ms.workingCapacity = static_cast<uint32_t>(capacity);
    ms.workingLength = static_cast<int32_t>(length);
    ms.problemsFound = 0;
    ms.changesMade = 0;
    // Old records hold positions in the previous text and would damage this one.
    slotClear(ms.undoStack);
    // A negative result, for a text without words, becomes the cursor, and resumeCheck then
    // reports the end of the text.
    ms.cursor = ORTH_GetStringWord(ms.sessionId, ms.workingText, 0, ms.problemWord, kProblemWordSize);
    return 0;
}

const char* workingText(const ManagedSession& ms) { return ms.workingText ? ms.workingText : ""; }
// Can be negative once a check has run out of words; callers must test it before using it as an
// offset.
int32_t cursor(const ManagedSession& ms) { return ms.workingText ? ms.cursor : 0; }
const char* problemWord(const ManagedSession& ms) { return ms.problemWord; }
const char* replacementWord(const ManagedSession& ms) { return ms.replacementWord; }
void setProblemWord(ManagedSession& ms, const char* word) { copyCut(ms.problemWord, sizeof ms.problemWord, word); }
void setReplacementWord(ManagedSession& ms, const char* word) {
    copyCut(ms.replacementWord, sizeof ms.replacementWord, word);
}

int16_t resumeCheck(ManagedSession& ms) {
    if (!ms.workingText) return ORTH_CHECK_END_OF_TEXT;
    if (!cursorInText(ms)) {
        ms.cursor = ORTH_NOT_FOUND_ERR;  // as the engine leaves a cursor that is outside the text
        return ORTH_CHECK_END_OF_TEXT;
    }
    const int32_t base = contextStart(ms.workingText, ms.cursor);
    int32_t at = ms.cursor - base;
    int16_t result = ORTH_CheckString(ms.sessionId, ms.workingText + base, &at, ms.problemWord, kProblemWordSize,
                                      ms.replacementWord, kWordSize);
    // The engine counts from base, so a found position is shifted back: base 3 and position 5 give
    // 8. A negative result is a code, not a position, and is kept unshifted.
    ms.cursor = at >= 0 ? base + at : at;
    if (result < 0) {
        logAppMessage("ORTH_CheckString returned %hd", result);
        return ORTH_CHECK_END_OF_TEXT;
    }
    // Automatic and conditional changes do not count as problems by themselves.
    if (result & (ORTH_CHECK_MISSPELLED | ORTH_CHECK_CAPITALIZATION | ORTH_CHECK_DOUBLED_WORD)) ++ms.problemsFound;
    // With auto-correct off, an automatic change is turned into a conditional one, 0x02 into 0x04,
    // with the other bits kept, so that the caller can ask first. Words the user chose to change
    // everywhere stay automatic.
    if ((result & ORTH_CHECK_AUTO_CHANGE) && !ms.autoCorrect && !isChangeAllEntry(ms, ms.problemWord))
        result = static_cast<int16_t>((result & ~ORTH_CHECK_AUTO_CHANGE) | ORTH_CHECK_CONDITIONAL_CHANGE);
    return result;
}

int16_t skipWord(ManagedSession& ms) {
    if (!cursorInText(ms)) return 0;
    char word[kWordSize];
    // The word is read from the cursor on: nothing before it matters.
    if (ORTH_GetStringWord(ms.sessionId, ms.workingText + ms.cursor, 0, word, sizeof word) < 0) return 0;
    // Only the cursor moves, so the next resumeCheck starts behind this word. The return value is
    // 1 after a move and 0 when there is no word to skip.
    ms.cursor += static_cast<int32_t>(std::strlen(word));
    return 1;
}

int16_t replaceWord(ManagedSession& ms) {
    if (!cursorInText(ms)) return ORTH_BUFFER_TOO_SMALL_ERR;
    const int64_t problem = static_cast<int64_t>(std::strlen(ms.problemWord));
    const int64_t replacement = static_cast<int64_t>(std::strlen(ms.replacementWord));
    const int64_t after = ms.workingLength - ms.cursor;
    // Near the end of the text fewer characters may be left than problemWord is long; only those
    // are removed.
    const int64_t removed = problem < after ? problem : after;
    // The final size, closing NUL included, is tested before anything is touched, so a replacement
    // that does not fit leaves the text whole. The sums are 64-bit and cannot overflow.
    if (ms.workingLength - removed + replacement + 1 > static_cast<int64_t>(ms.workingCapacity))
        return ORTH_BUFFER_TOO_SMALL_ERR;
    if (!roomForUndo(ms)) return ORTH_OUT_OF_MEMORY_ERR;
    char* at = ms.workingText + ms.cursor;
    const int32_t room = static_cast<int32_t>(ms.workingCapacity) - ms.cursor;
    int32_t r = ORTH_DelStringText(ms.sessionId, at, 0, static_cast<int32_t>(removed));
    if (r < 0) return static_cast<int16_t>(r);
    r = ORTH_InsertStringText(ms.sessionId, at, room, 0, ms.replacementWord);
    if (r < 0) return static_cast<int16_t>(r);
    ms.workingLength = static_cast<int32_t>(ms.workingLength - removed + replacement);
    // The cursor stays at the start of the replacement, the position undo needs. Moving past it is
    // left to the caller, for instance with skipWord.
    pushUndo(ms, ms.cursor, ms.problemWord, ms.replacementWord);
    ++ms.changesMade;
    return 0;
}

int32_t deleteCurrentWord(ManagedSession& ms) {
    if (!ms.workingText) return -1;
    if (!cursorInText(ms)) return ORTH_NOT_FOUND_ERR;
    char word[kWordSize];
    int32_t r = ORTH_GetStringWord(ms.sessionId, ms.workingText + ms.cursor, 0, word, sizeof word);
    if (r < 0) return r;
    // The blanks before the word go with it, but no more of them than the undo record holds
    // with the word (127 characters), so that undo always puts back all that went.
    const int32_t most = static_cast<int32_t>(kProblemWordSize - 1 - std::strlen(word));
    int32_t blanks = 0;
    while (blanks < most && ms.cursor - blanks > 0 && isSpace(ms.workingText[ms.cursor - blanks - 1])) ++blanks;
    if (!roomForUndo(ms)) return ORTH_OUT_OF_MEMORY_ERR;
    char deleted[kProblemWordSize];
    char* view = ms.workingText + ms.cursor - blanks;
    // The engine works on a view that begins at the blanks, so the word's offset in it is their
    // number. With the cursor at 5 and two blanks, the view begins at 3, and a returned 0 makes
    // the new cursor 3.
    r = ORTH_DelStringWord(ms.sessionId, view, blanks, deleted, sizeof deleted);
    if (r < 0) return r;
    const int32_t start = ms.cursor - blanks + r;
    ms.workingLength -= static_cast<int32_t>(std::strlen(deleted));
    // problemWord now holds all that was deleted, blanks included, not just the word.
    copyCut(ms.problemWord, sizeof ms.problemWord, deleted);
    pushUndo(ms, start, deleted, "");
    ms.cursor = start;
    ++ms.changesMade;
    return start;
}

bool undoAvailable(const ManagedSession& ms) { return ms.workingText && ms.undoStack.count > 0; }

void undoChange(ManagedSession& ms) {
    if (!undoAvailable(ms)) return;
    // The record is copied out before its slot is removed. Taking the newest first matters: each
    // position is right only for the text as it stood straight after that change.
    UndoRecord record = *ms.undoStack.at<UndoRecord>(ms.undoStack.count - 1);
    slotRemove(ms.undoStack, ms.undoStack.count - 1);
    ms.undonePosition = static_cast<uint32_t>(record.position);
    ms.cursor = record.position;
    char* at = ms.workingText + record.position;
    copyCut(ms.undoneInserted, sizeof ms.undoneInserted, record.inserted);
    // A deletion inserted nothing, so only the putting back remains to be done.
    if (record.inserted[0]) {
        int32_t removed = ORTH_DelStringText(ms.sessionId, at, 0, static_cast<int32_t>(std::strlen(record.inserted)));
        if (removed > 0) ms.workingLength -= removed;
    }
    copyCut(ms.undoneReplaced, sizeof ms.undoneReplaced, record.replaced);
    const int32_t room = static_cast<int32_t>(ms.workingCapacity) - record.position;
    if (ORTH_InsertStringText(ms.sessionId, at, room, 0, record.replaced) >= 0)
        ms.workingLength += static_cast<int32_t>(std::strlen(record.replaced));
    // Undoing a change also withdraws its change-all rule; otherwise the next check would change
    // the restored word again. The problem count is left alone, while the change count goes down.
    if (isChangeAllEntry(ms, record.replaced)) ORTH_DelFromLex(ms.sessionId, ms.temporaryLexiconId, record.replaced);
    --ms.changesMade;
}

// These three describe the latest undo and keep their values until the next one, so a caller can
// show or mirror it in its own copy of the text.
int32_t undonePosition(const ManagedSession& ms) { return static_cast<int32_t>(ms.undonePosition); }
const char* undoneReplacedText(const ManagedSession& ms) { return ms.undoneReplaced; }
const char* undoneInsertedText(const ManagedSession& ms) { return ms.undoneInserted; }

int16_t ignoreAll(ManagedSession& ms) {
    return ORTH_AddToLex(ms.sessionId, ms.temporaryLexiconId, ms.problemWord, ORTH_IGNORE_ACTION, nullptr);
}

// Only stores the rule; the text is left to replaceWord and later checks. Returns 1 when the rule
// was stored, and 0 both when the two words are equal and when the lexicon refuses it.
int16_t changeAll(ManagedSession& ms) {
    if (std::strcmp(ms.problemWord, ms.replacementWord) == 0) return 0;
    // "ibm" -> "IBM" keeps the replacement's capitals; "teh" -> "the" takes the checked word's.
    const int16_t action = !isUpper(ms.problemWord[0]) && isUpper(ms.replacementWord[0])
                               ? ORTH_AUTO_CHANGE_ACTION
                               : ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION;
    return ORTH_AddToLex(ms.sessionId, ms.temporaryLexiconId, ms.problemWord, action, ms.replacementWord) >= 0 ? 1 : 0;
}

void suggestFor(ManagedSession& ms, const char* word) {
    if (!word) word = "";
    // Asking again about the same word searches deeper. With a minimum of 50 and a step of 10,
    // successive successful calls use 50, 60 and 70, up to 100; another word starts again at 50.
    if (std::strcmp(word, ms.lastSuggestedWord) != 0) ms.currentDepth = ms.minimumDepth;
    const int16_t maximum = ms.maximumSuggestions;
    // Room for the maximum number of words, each with its NUL, and for the empty string that ends
    // the list.
    const int32_t size = maximum * static_cast<int32_t>(kWordSize) + 1;
    char* words = static_cast<char*>(allocate(static_cast<size_t>(size)));
    int16_t* scores = allocateArray<int16_t>(static_cast<size_t>(maximum));
    if (!words || !scores) {
        logAppMessage("out of memory");
        release(words);
        release(scores);
        return;
    }
    // When the engine fails, the earlier suggestions stay and the depth is not raised.
    if (ORTH_Suggest(ms.sessionId, word, ms.currentDepth, words, size, scores, maximum) >= 0) {
        slotClear(ms.suggestions);
        const char* p = words;
        for (int32_t i = 0; i < maximum && *p; ++i, p += std::strlen(p) + 1) {
            // scores[0] is taken as the best, and the first score refused ends the list, which
            // relies on the engine giving the best first.
            if (!keptSuggestion(ms, scores[0], scores[i])) break;
            Suggestion s{};
            copyCut(s.word, sizeof s.word, p);
            s.score = scores[i];
            if (slotAppend(ms.suggestions, &s) < 0) break;
        }
        ms.currentDepth = clamp(static_cast<int16_t>(ms.currentDepth + ms.depthStep), 1, 100);
        copyCut(ms.lastSuggestedWord, sizeof ms.lastSuggestedWord, word);
    }
    release(words);
    release(scores);
}

bool keptSuggestion(const ManagedSession& ms, int16_t best, int16_t score) {
    // Both limits must hold. With a minimum of 60, a range of 20 and a best of 95, 75 is kept and
    // 74 is not; with a best of 70, 55 is near enough but below the minimum.
    return score >= ms.minimumScore && best - score <= ms.scoreRange;
}

int32_t suggestionCount(const ManagedSession& ms) { return ms.suggestions.count; }

const Suggestion* suggestionAt(const ManagedSession& ms, int32_t i) {
    if (i < 0 || i >= ms.suggestions.count) return nullptr;
    // Points into the session's list, which the next successful suggestFor clears and refills;
    // copy what must last longer.
    return ms.suggestions.at<Suggestion>(i);
}

int32_t userLexiconCount(const ManagedSession& ms) { return ms.userLexicons.count; }

const char* userLexiconPath(const ManagedSession& ms, int32_t i) {
    if (i < 0 || i >= ms.userLexicons.count) return nullptr;
    return ms.userLexicons.at<LexiconFileEntry>(i)->path;
}

// Counts the whole text anew on each call, so the number follows edits, unlike the two running
// counters below.
int32_t countWords(const ManagedSession& ms) {
    return ms.workingText ? ORTH_CountStringWords(ms.sessionId, ms.workingText) : 0;
}
int32_t problemsFound(const ManagedSession& ms) { return ms.problemsFound; }
int32_t changesMade(const ManagedSession& ms) { return ms.changesMade; }

}  // namespace orth::app
