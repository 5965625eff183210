// What the user interface needs from the application layer, in one place: the settings store,
// the string table and the managed session's operations. The windows code calls only these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth::ui {

// First-use initialisation of the application layer: 0, or its negative result.
int16_t ensureAppReady();

// Settings store and string table (cut to size - 1 characters and a NUL).
void readAppSetting(const char* key, const char* fallback, char* out, size_t size);
void readAppText(const char* key, const char* fallback, char* out, size_t size);
// The folder user dictionaries are resolved in.
const char* userLexiconFolder();

// The managed session.
int16_t managedSessionId();
int16_t managedTemporaryLexicon();
bool managedAutoCorrect();
void managedSetScoreRange(int16_t range);
void managedSuggestFor(const char* word);
int managedSuggestionCount();
// Suggestion i, or null for an index out of range.
const char* managedSuggestion(int i);
int16_t managedAddWordToFile(const char* path, const char* word, char action, const char* otherWord);

}  // namespace orth::ui
