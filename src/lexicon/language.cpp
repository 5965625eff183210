/*
 * Translates between the forms a language takes: the 16-bit id, a row of the name table, a Windows
 * identifier in a text lexicon header, and the settings key of a profile. The look-ups are linear
 * scans over small constant tables, so nothing needs setting up and no state changes between
 * calls.
 */
#include "lexicon/language.h"

#include <cstdio>

namespace orth {

// Row position matters as well as content: languageNameIndex and languageIdAt convert between
// position and id, so moving a row changes the index of each language it passes.
const LanguageName kLanguageNames[kLanguageNameCount] = {
    {languageIdOf('x', 'x'), "AnyLangStr", "Any"},
    {languageIdOf('a', 'm'), "AmericanEnglishStr", "American English"},
    {languageIdOf('b', 'r'), "BritishEnglishStr", "British English"},
    {languageIdOf('s', 'c'), "CatalanStr", "Catalan"},
    {languageIdOf('c', 'z'), "CzechStr", "Czech"},
    {languageIdOf('d', 'a'), "DanishStr", "Danish"},
    {languageIdOf('d', 'u'), "DutchStr", "Dutch"},
    {languageIdOf('f', 'i'), "FinnishStr", "Finnish"},
    {languageIdOf('f', 'r'), "FrenchStr", "French"},
    {languageIdOf('g', 'e'), "GermanStr", "German"},
    {languageIdOf('h', 'u'), "HungarianStr", "Hungarian"},
    {languageIdOf('i', 't'), "ItalianStr", "Italian"},
    {languageIdOf('c', 'b'), "NorwegianBokmalStr", "Norwegian (Bokmal)"},
    {languageIdOf('c', 'd'), "NorwegianNynorskStr", "Norwegian (Nynorsk)"},
    {languageIdOf('p', 'l'), "PolishStr", "Polish"},
    {languageIdOf('p', 'b'), "PortugueseBrazilStr", "Portuguese (Brazilian)"},
    {languageIdOf('p', 'o'), "PortugueseIberianStr", "Portuguese (Iberian)"},
    {languageIdOf('r', 'u'), "RussianStr", "Russian"},
    {languageIdOf('s', 'p'), "SpanishStr", "Spanish"},
    {languageIdOf('s', 'w'), "SwedishStr", "Swedish"},
};

namespace {

struct WindowsLanguage {
    long windowsId;
    int16_t languageId;
};

// Text lexicons written by other tools name their language by its Windows identifier.
constexpr WindowsLanguage kWindowsLanguages[] = {
    {1033, languageIdOf('a', 'm')}, {2057, languageIdOf('b', 'r')}, {1027, languageIdOf('s', 'c')},
    {1029, languageIdOf('c', 'z')}, {1030, languageIdOf('d', 'a')}, {1043, languageIdOf('d', 'u')},
    {1035, languageIdOf('f', 'i')}, {1036, languageIdOf('f', 'r')}, {1031, languageIdOf('g', 'e')},
    {1038, languageIdOf('h', 'u')}, {1040, languageIdOf('i', 't')}, {1044, languageIdOf('c', 'b')},
    {2068, languageIdOf('c', 'd')}, {1045, languageIdOf('p', 'l')}, {1046, languageIdOf('p', 'b')},
    {2070, languageIdOf('p', 'o')}, {1049, languageIdOf('r', 'u')}, {1034, languageIdOf('s', 'p')},
    {1053, languageIdOf('s', 'w')},
};
// One row for each named language; only the "Any" row of kLanguageNames has no Windows identifier.
static_assert(sizeof kWindowsLanguages / sizeof kWindowsLanguages[0] == 19);

}  // namespace

int languageNameIndex(int16_t id) {
    for (int i = 0; i < kLanguageNameCount; ++i)
        if (kLanguageNames[i].id == id) return i;
    return -1;
}

const LanguageName* findLanguageName(int16_t id) {
    int i = languageNameIndex(id);
    return i < 0 ? nullptr : &kLanguageNames[i];
}

// Row 0 also holds kAnyLanguage, so that result alone does not tell a bad index from the first
// row.
int16_t languageIdAt(int index) {
    return index >= 0 && index < kLanguageNameCount ? kLanguageNames[index].id : kAnyLanguage;
}

int16_t languageFromHeaderNumber(long number) {
    for (const WindowsLanguage& w : kWindowsLanguages)
        if (w.windowsId == number) return w.languageId;
    // The number may already be a language id: 24941 is 0x616D, "am", and passes through
    // unchanged. Higher bits are dropped, so 65537 becomes 1.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(number) & 0xFFFFu));
}

bool profileSettingKey(const LanguageProfile& profile, ProfileSetting field, char* out, size_t size) {
    // Indexed by the value of ProfileSetting, so the names must stay in the order of the enum.
    static const char* const kNames[] = {"MainLexFiles", "InstallationTestFile", "SplitContractedWords", "SplitWords",
                                         "AllowAccentedCaps"};
    if (!out || size == 0) return false;
    int n = std::snprintf(out, size, "%s.%s", profile.code, kNames[static_cast<int>(field)]);
    // snprintf returns the full length without the NUL, even when it cut the text.
    // "am.MainLexFiles" has 15 characters, so a size of 16 fits and 15 returns false.
    return n >= 0 && static_cast<size_t>(n) < size;
}

}  // namespace orth
