// The checking operations: an interactive check of a working text on the managed session,
// shared by the Windows check dialog, background checking and the terminal checker.
//
// How a caller drives a check:
//
//     ManagedSession& ms = managedSession();          // after ensureInitialised() == 0
//     if (setWorkingText(ms, text) < 0) ...          // the session keeps its own copy
//     setCurrentDepth(ms, ms.minimumDepth);          // restart the deepening for this check
//     for (;;) {
//         int16_t r = resumeCheck(ms);               // moves the cursor to the next problem
//         if (r == ORTH_CHECK_END_OF_TEXT) break;
//         // show problemWord(ms) at cursor(ms); for ORTH_CHECK_MISSPELLED offer
//         // suggestFor(ms, problemWord(ms)) -> suggestionCount / suggestionAt; asking again
//         // for the same word searches deeper (depth step 10 up to 100).
//         // For ORTH_CHECK_AUTO_CHANGE (with auto-correct on) replace at once.
//         // The user's answer, then resume again:
//         //   Ignore        skipWord(ms)
//         //   Ignore All    ignoreAll(ms); skipWord(ms)
//         //   Change        setReplacementWord(ms, w); replaceWord(ms)
//         //   Change All    setReplacementWord(ms, w); changeAll(ms); replaceWord(ms)
//         //   Delete        deleteCurrentWord(ms)          (doubled words)
//         //   Undo          if (undoAvailable(ms)) undoChange(ms): the text between
//         //                 undonePosition and the lengths of undoneInserted / undoneReplaced
//         //                 tells a caller with its own copy of the text what to mirror.
//         //   Add           addWordToLexiconFile(ms, path, problemWord(ms), ORTH_IGNORE_ACTION, "")
//     }
//     const char* result = workingText(ms);          // read the checked text back
//
// The working text belongs to the session: read it with workingText(), change it only through
// these operations (they keep its length, so that no step measures the whole text again).
// Each resume hands the engine the text from just before the previous word (the engine needs
// that much to see a doubled word), not the whole text, so a whole check takes time linear in
// the text's length. Results are 16-bit unless stated; no operation throws.
#pragma once

#include <cstdint>

#include "app/managed_session.h"

namespace orth::app {

// --- option mirror -----------------------------------------------------------------------
// The 17 option keys of the settings and the option bits they mirror, in the order in which
// first use reads them and shutdown writes them ("AllowAccentedCaps" last).
struct OptionKey {
    const char* key;
    uint32_t bit;
};
extern const OptionKey kOptionKeys[17];
const OptionKey* findOptionKey(const char* key);  // null for a name that is no option key

// On when ORTH_GetOption gives non-zero. Setting ORTH_CASE_SENSITIVE_OPT sets
// ORTH_REPORT_CAPITALIZATION_OPT to the same value.
bool optionOn(const ManagedSession& ms, uint32_t bit);
void setOptionOn(ManagedSession& ms, uint32_t bit, bool on);

// --- settings fields ---------------------------------------------------------------------
int16_t autoCorrect(const ManagedSession& ms);
void setAutoCorrect(ManagedSession& ms, int16_t flag);
int16_t minimumDepth(const ManagedSession& ms);
void setMinimumDepth(ManagedSession& ms, int16_t depth);  // kept within 1..100
int16_t currentDepth(const ManagedSession& ms);
void setCurrentDepth(ManagedSession& ms, int16_t depth);  // kept within 1..100
void setScoreRange(ManagedSession& ms, int16_t range);    // kept within 0..100
int16_t sessionId(const ManagedSession& ms);
void resetTemporaryLexicon(ManagedSession& ms);

// --- the working text --------------------------------------------------------------------
// Copies the text with room for replacements to grow (a quarter more from 1024 characters,
// else 256 more); resets the counters and the undo stack. 0 or -12.
int16_t setWorkingText(ManagedSession& ms, const char* text);
const char* workingText(const ManagedSession& ms);  // "" when there is none
int32_t cursor(const ManagedSession& ms);           // 0 when there is no working text
const char* problemWord(const ManagedSession& ms);
const char* replacementWord(const ManagedSession& ms);
void setProblemWord(ManagedSession& ms, const char* word);      // at most 127 characters
void setReplacementWord(ManagedSession& ms, const char* word);  // at most 63 characters

// --- checking ----------------------------------------------------------------------------
// The next problem from the cursor: ORTH_CHECK_* flags, or ORTH_CHECK_END_OF_TEXT (64). With
// auto-correct off, an automatic change becomes a conditional one unless it was recorded by
// Change All.
int16_t resumeCheck(ManagedSession& ms);
// Moves the cursor past the word at it: 1, or 0 when there is none.
int16_t skipWord(ManagedSession& ms);
// The problem word at the cursor replaced by the replacement word, with an undo record:
// 0, -8 when it does not fit (nothing changed), or a negative engine result.
int16_t replaceWord(ManagedSession& ms);
// The word at the cursor and the blanks before it deleted, with an undo record: the new
// cursor (32-bit), -1 without a working text, or a negative engine result (nothing changed).
int32_t deleteCurrentWord(ManagedSession& ms);
bool undoAvailable(const ManagedSession& ms);
// Takes back the last replacement or deletion (and the Change All entry it made).
void undoChange(ManagedSession& ms);
int32_t undonePosition(const ManagedSession& ms);
const char* undoneReplacedText(const ManagedSession& ms);
const char* undoneInsertedText(const ManagedSession& ms);
// The problem word into the temporary lexicon: result of ORTH_AddToLex.
int16_t ignoreAll(ManagedSession& ms);
// Problem word -> replacement recorded in the temporary lexicon: 1 when recorded, else 0.
int16_t changeAll(ManagedSession& ms);

// --- suggestions -------------------------------------------------------------------------
// Fills the list for the word, searching deeper on each further call for the same word; only
// suggestions of at least the minimum score and within the score range of the best are kept.
void suggestFor(ManagedSession& ms, const char* word);
// Whether a suggestion of this score is kept beside the best one (of score `best`): at least
// the minimum score, and no further below the best than the score range.
bool keptSuggestion(const ManagedSession& ms, int16_t best, int16_t score);
int32_t suggestionCount(const ManagedSession& ms);
// Entry i, or null for a bad index.
const Suggestion* suggestionAt(const ManagedSession& ms, int32_t i);

// --- lexicons and statistics -------------------------------------------------------------
int32_t userLexiconCount(const ManagedSession& ms);
const char* userLexiconPath(const ManagedSession& ms, int32_t i);  // null for a bad index
int32_t countWords(const ManagedSession& ms);                      // in the working text
int32_t problemsFound(const ManagedSession& ms);
int32_t changesMade(const ManagedSession& ms);

}  // namespace orth::app
