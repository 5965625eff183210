// The language profiles (dictionary sets) that the settings and the options dialog know, as one
// table with no dependencies: the engine and the tool read the same rows.
#pragma once

#include <cstdint>

namespace orth {

// Two ASCII letters, the first in the high byte: "am" is 0x616D.
constexpr int16_t languageIdOf(char first, char second) {
    return static_cast<int16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
}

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

// clang-format off
inline constexpr LanguageProfile kLanguageProfiles[kLanguageProfileCount] = {
    {"am", "AmericanEnglishStr", "American English", "ortham.tlx,ortham2.clx", "ortham2.clx", languageIdOf('a', 'm'), 0, 0, 1},
    {"ma", "AmericanMedicalStr", "American English Medical", "ortham.tlx,ortham2.clx,orthma.tlx,orthma2.clx", "orthma2.clx", -1, 0, 0, 1},
    {"la", "AmericanLegalStr", "American English Legal", "ortham.tlx,ortham2.clx,orthla.tlx,orthla2.clx", "orthla2.clx", -2, 0, 0, 1},
    {"br", "BritishEnglishStr", "British English", "orthbr.tlx,orthbr2.clx", "orthbr2.clx", languageIdOf('b', 'r'), 0, 0, 1},
    {"mb", "BritishMedicalStr", "British English Medical", "orthbr.tlx,orthbr2.clx,orthmb.tlx,orthmb2.clx", "orthmb2.clx", -3, 0, 0, 1},
    {"lb", "BritishLegalStr", "British English Legal", "orthbr.tlx,orthbr2.clx,orthlb.tlx,orthlb2.clx", "orthlb2.clx", -4, 0, 0, 1},
    {"sc", "CatalanStr", "Catalan", "orthsc.tlx,orthsc2.clx", "orthsc2.clx", languageIdOf('s', 'c'), 0, 0, 1},
    {"da", "DanishStr", "Danish", "orthda.tlx,orthda2.clx", "orthda2.clx", languageIdOf('d', 'a'), 0, 0, 1},
    {"du", "DutchStr", "Dutch", "orthdu.tlx,orthdu2.clx", "orthdu2.clx", languageIdOf('d', 'u'), 0, 0, 1},
    {"fi", "FinnishStr", "Finnish", "orthfi.tlx,orthfi2.clx", "orthfi2.clx", languageIdOf('f', 'i'), 0, 1, 1},
    {"fr", "FrenchStr", "French (European)", "orthfr.tlx,orthfr2.clx", "orthfr2.clx", languageIdOf('f', 'r'), 1, 0, 1},
    {"fc", "FrenchCanadianStr", "French (Canadian)", "orthfr.tlx,orthfr2.clx", "orthfr2.clx", languageIdOf('f', 'r'), 1, 0, 0},
    {"ge", "GermanStr", "German", "orthge.tlx,orthge2.clx", "orthge2.clx", languageIdOf('g', 'e'), 0, 1, 1},
    {"it", "ItalianStr", "Italian", "orthit.tlx,orthit2.clx", "orthit2.clx", languageIdOf('i', 't'), 1, 0, 1},
    {"nb", "NorwegianBokmalStr", "Norwegian (Bokmal)", "orthnb.tlx,orthnb2.clx", "orthnb2.clx", languageIdOf('c', 'b'), 0, 0, 1},
    {"no", "NorwegianNynorskStr", "Norwegian (Nynorsk)", "orthno.tlx,orthno2.clx", "orthno2.clx", languageIdOf('c', 'd'), 0, 0, 1},
    {"pb", "PortugueseBrazilStr", "Brazilian Portuguese", "orthpb.tlx,orthpb2.clx", "orthpb2.clx", languageIdOf('p', 'b'), 0, 0, 1},
    {"po", "PortugueseIberianStr", "Portuguese (Iberian)", "orthpo.tlx,orthpo2.clx", "orthpo2.clx", languageIdOf('p', 'o'), 0, 0, 1},
    {"sp", "SpanishStr", "Spanish", "orthsp.tlx,orthsp2.clx", "orthsp2.clx", languageIdOf('s', 'p'), 0, 0, 1},
    {"sw", "SwedishStr", "Swedish", "orthsw.tlx,orthsw2.clx", "orthsw2.clx", languageIdOf('s', 'w'), 0, 0, 1},
};
// clang-format on

// Row index (0 to 19), or null outside the table.
inline constexpr const LanguageProfile* languageProfile(int index) {
    return index >= 0 && index < kLanguageProfileCount ? &kLanguageProfiles[index] : nullptr;
}

}  // namespace orth
