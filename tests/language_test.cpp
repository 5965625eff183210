/*
 * Checks the lookups that tie together language ids, their names, the numbers found in lexicon
 * headers and the per-language profiles. An id packs two letters into 16 bits; a header number is
 * turned into such an id, and the id then finds a name row. Profiles are rows of their own that
 * refer to a name row through their language id. The tests need no session or files, and they walk
 * whole tables so that a new row which breaks a link between them fails here.
 */
#include "lexicon/language.h"

#include <set>

#include "support.h"

using namespace orth;

// The first letter fills the high byte: 'a' is 0x61 and 'm' is 0x6D, which gives 0x616D, or 97 *
// 256 + 109 = 24941.
TEST(Language, IdsAreTwoLettersHighByteFirst) {
    EXPECT_EQ(languageIdOf('a', 'm'), 0x616D);
    EXPECT_EQ(kAmericanEnglish, 24941);
    EXPECT_EQ(kAnyLanguage, 0x7878);
}

TEST(Language, NameTableLooksUpBothWays) {
    EXPECT_EQ(languageNameIndex(kAnyLanguage), 0);
    EXPECT_EQ(languageNameIndex(0x6362), 12);
    EXPECT_STREQ(findLanguageName(0x6362)->defaultName, "Norwegian (Bokmal)");
    EXPECT_STREQ(findLanguageName(0x6362)->nameKey, "NorwegianBokmalStr");
    EXPECT_STREQ(findLanguageName(0x7377)->defaultName, "Swedish");
    EXPECT_EQ(findLanguageName(0), nullptr);
    EXPECT_EQ(findLanguageName(-1), nullptr);
    EXPECT_EQ(languageNameIndex(3082), -1);
    std::set<int16_t> ids;
    for (int i = 0; i < kLanguageNameCount; ++i) {
        EXPECT_EQ(languageNameIndex(languageIdAt(i)), i);
        ids.insert(languageIdAt(i));
    }
    EXPECT_EQ(ids.size(), 20u);  // no id twice, so every lookup finds its own row
    // An index just outside 0 to 19 gives the same id as row 0, so a caller cannot tell a bad
    // index from the first row by the result.
    EXPECT_EQ(languageIdAt(-1), kAnyLanguage);
    EXPECT_EQ(languageIdAt(20), kAnyLanguage);
}

TEST(Language, HeaderNumbersTranslateWindowsIdentifiers) {
    struct {
        long number;
        int16_t id;
    } cases[] = {
        {1033, 0x616D},   {2057, 0x6272}, {1044, 0x6362}, {2068, 0x6364},         {1053, 0x7377},
        {1046, 0x7062},   {2070, 0x706F}, {3082, 3082},  // a Windows identifier the table does not hold is kept
        {24941, 24941},   {0, 0},         {-5, -5},       {70000, 70000 - 65536},  // cut to 16 bits
        {0x7878, 0x7878},
    };
    for (auto& c : cases) EXPECT_EQ(languageFromHeaderNumber(c.number), c.id) << c.number;
    // every translated id has a name
    int translated = 0;
    // A number that comes back unchanged was not translated. The cast loses nothing here, because
    // w stays below 2100.
    for (long w = 1000; w < 2100; ++w) {
        int16_t id = languageFromHeaderNumber(w);
        if (id == static_cast<int16_t>(w)) continue;
        ++translated;
        EXPECT_NE(findLanguageName(id), nullptr) << w;
    }
    EXPECT_EQ(translated, 19);
}

TEST(Language, ProfilesHoldTheirRows) {
    const LanguageProfile* am = languageProfile(0);
    ASSERT_NE(am, nullptr);
    EXPECT_STREQ(am->code, "am");
    EXPECT_STREQ(am->mainLexFiles, "ortham.tlx,ortham2.clx");
    EXPECT_STREQ(am->installationTestFile, "ortham2.clx");
    EXPECT_EQ(am->languageId, 0x616D);

    const LanguageProfile* fc = languageProfile(11);
    EXPECT_STREQ(fc->code, "fc");
    EXPECT_STREQ(fc->defaultName, "French (Canadian)");
    EXPECT_STREQ(fc->mainLexFiles, "orthfr.tlx,orthfr2.clx");
    EXPECT_EQ(fc->languageId, 0x6672);
    EXPECT_EQ(fc->splitContractedWords, 1);
    EXPECT_EQ(fc->allowAccentedCaps, 0);

    EXPECT_EQ(languageProfile(14)->languageId, 0x6362);  // "nb" names a profile, not a language
    EXPECT_EQ(languageProfile(12)->splitWords, 1);
    EXPECT_STREQ(languageProfile(5)->mainLexFiles, "orthbr.tlx,orthbr2.clx,orthlb.tlx,orthlb2.clx");
    EXPECT_EQ(languageProfile(20), nullptr);
    EXPECT_EQ(languageProfile(-1), nullptr);

    int negative = 0;
    std::set<std::string> codes;
    for (int i = 0; i < kLanguageProfileCount; ++i) {
        const LanguageProfile* p = languageProfile(i);
        codes.insert(p->code);
        // A negative id marks a profile without a row in the name table, so the name lookup is
        // left out for it; exactly four profiles are like this.
        if (p->languageId < 0) {
            ++negative;
        } else {
            EXPECT_NE(findLanguageName(p->languageId), nullptr) << p->code;
        }
        // the installation test file is one of the profile's own files
        EXPECT_NE(std::string(p->mainLexFiles).find(p->installationTestFile), std::string::npos) << p->code;
    }
    EXPECT_EQ(negative, 4);
    EXPECT_EQ(codes.size(), 20u);
}

TEST(Language, ProfileSettingKeysJoinCodeAndField) {
    char key[32];
    ASSERT_TRUE(profileSettingKey(*languageProfile(0), ProfileSetting::MainLexFiles, key, sizeof key));
    EXPECT_STREQ(key, "am.MainLexFiles");
    ASSERT_TRUE(profileSettingKey(*languageProfile(19), ProfileSetting::AllowAccentedCaps, key, sizeof key));
    EXPECT_STREQ(key, "sw.AllowAccentedCaps");
    char small[8];
    EXPECT_FALSE(profileSettingKey(*languageProfile(0), ProfileSetting::InstallationTestFile, small, sizeof small));
    // Eight bytes hold seven characters and the NUL, so the key is cut after "am.Inst" but still
    // terminated, and the false result is what reports the cut.
    EXPECT_STREQ(small, "am.Inst");
}
