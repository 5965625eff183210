// Language identifiers and the three fixed tables built on them: the language names, the
// Windows language identifiers that text lexicon headers may carry, and the language
// profiles (dictionary sets) that the options dialog offers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth {

// Two ASCII letters, the first in the high byte: "am" is 0x616D.
constexpr int16_t languageIdOf(char first, char second) {
    return static_cast<int16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
}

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

// --- language profiles -------------------------------------------------------------------

// One row of fixed width, as the settings and the options dialog know it.
struct LanguageProfile {
    char code[3];  // names the profile in settings keys ("am.MainLexFiles")
    char nameKey[41];
    char defaultName[61];
    char mainLexFiles[81];           // comma-separated, the value of "MainLexFiles"
    char installationTestFile[256];  // present in the main lexicon folder when installed
    int16_t languageId;              // negative for the medical and legal profiles
    int16_t splitContractedWords;
    int16_t splitWords;
    int16_t allowAccentedCaps;
};
static_assert(sizeof(LanguageProfile) == 450, "profile rows keep their fixed width");

constexpr int kLanguageProfileCount = 20;
extern const LanguageProfile kLanguageProfiles[kLanguageProfileCount];

// Row index (0 to 19), or null outside the table.
const LanguageProfile* languageProfile(int index);

// The fields a setting may override, each under the key "<code>.<name>".
enum class ProfileSetting { MainLexFiles, InstallationTestFile, SplitContractedWords, SplitWords, AllowAccentedCaps };

// Writes the settings key of a profile field (for example "am.MainLexFiles") into out, cut
// to size - 1; returns false when it did not fit.
bool profileSettingKey(const LanguageProfile& profile, ProfileSetting field, char* out, size_t size);

}  // namespace orth
