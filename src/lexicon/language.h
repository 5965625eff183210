// Language identifiers and the three fixed tables built on them: the language names, the
// Windows language identifiers that text lexicon headers may carry, and the language
// profiles (dictionary sets) that the options dialog offers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lexicon/language_profiles.h"

namespace orth {

constexpr int16_t kAnyLanguage = languageIdOf('x', 'x');
constexpr int16_t kAmericanEnglish = languageIdOf('a', 'm');

// --- language names ----------------------------------------------------------------------

struct LanguageName {
    int16_t id;
    const char* nameKey;      // string-table key of the display name
    const char* defaultName;  // shown when the string table has no entry for the key
};

constexpr int kLanguageNameCount = 20;
// In the order the new-dictionary dialog lists them.
extern const LanguageName kLanguageNames[kLanguageNameCount];

// The row of a language id, or -1 for a value the table does not hold.
int languageNameIndex(int16_t id);
// The row, or null for a value the table does not hold.
const LanguageName* findLanguageName(int16_t id);
// The id of row index, or kAnyLanguage for an index outside the table.
int16_t languageIdAt(int index);

// --- Windows language identifiers --------------------------------------------------------

// A text lexicon header number as a language id: a Windows language identifier of the table
// becomes its LanguageId; any other number is kept, cut to 16 bits.
int16_t languageFromHeaderNumber(long number);

// --- language profiles (language_profiles.h) -----------------------------------------------

// The fields a setting may override, each under the key "<code>.<name>".
enum class ProfileSetting { MainLexFiles, InstallationTestFile, SplitContractedWords, SplitWords, AllowAccentedCaps };

// Writes the settings key of a profile field (for example "am.MainLexFiles") into out, cut
// to size - 1; returns false when it did not fit.
bool profileSettingKey(const LanguageProfile& profile, ProfileSetting field, char* out, size_t size);

}  // namespace orth
