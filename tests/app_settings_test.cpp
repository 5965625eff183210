// The settings store: the read order of the two places, numbers, the string table, the
// message texts, paths and lists.
#include <cstring>

#include "app_fixture.h"
#include "platform/platform.h"

using namespace orthtest;
using namespace orth::app;

using SettingsStore = AppTest;

TEST_F(SettingsStore, TheUserSectionComesFirstAndAnEmptyUserValueWins) {
    useSettings("MinSuggestDepth=\r\nAutoCorrect=0\r\n",
                "[ORTH]\r\nMinSuggestDepth=75\r\nAutoCorrect=1\r\nMainLexPath=/install\r\n");
    EXPECT_EQ(setting("MinSuggestDepth"), "");
    EXPECT_EQ(readIntSetting("MinSuggestDepth", 50), 0);
    EXPECT_EQ(readIntSetting("AutoCorrect", 1), 0);
    EXPECT_EQ(setting("MainLexPath"), "/install");  // absent from the user's part
    EXPECT_EQ(setting("HelpFile"), "<none>");
    // A small buffer still tells the user's value from a missing one.
    char small[3];
    readSetting("MainLexPath", "", small, sizeof small);
    EXPECT_STREQ(small, "/i");
    writeSetting("MainLexPath", "/mine");  // written to the user's part only
    EXPECT_EQ(setting("MainLexPath"), "/mine");
    char install[64];
    orth::platform::profileRead(ini().c_str(), "ORTH", "MainLexPath", "", install, sizeof install);
    EXPECT_STREQ(install, "/install");
}

TEST_F(SettingsStore, NumbersReadWithTheLeadingDigitsAndWrapAround) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42},        {"  -17xyz", -17},         {"+8", 8},       {"abc", 0}, {"", 0}, {"4294967295", -1},
        {"4294967296", 0}, {"2147483648", INT32_MIN}, {"\t12 13", 12},
    };
    std::string lines;
    for (size_t i = 0; i < std::size(cases); ++i) lines += "N" + std::to_string(i) + "=" + cases[i].text + "\r\n";
    useSettings(lines);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(readIntSetting(("N" + std::to_string(i)).c_str(), 99), cases[i].expected) << cases[i].text;
    EXPECT_EQ(readIntSetting("Absent", -5), -5);
    writeIntSetting("Negative", -1);  // stored as its unsigned 32-bit value, read back as -1
    EXPECT_EQ(setting("Negative"), "4294967295");
    EXPECT_EQ(readIntSetting("Negative", 0), -1);
}

TEST_F(SettingsStore, TheStringTableHasBuiltInDefaults) {
    useSettings("", "[English]\r\nAddStr=&Plus\r\n[Deutsch]\r\nAddStr=&Hinzu\r\n");
    char out[128];
    readUIText("AddStr", nullptr, out, sizeof out);
    EXPECT_STREQ(out, "&Plus");
    readUIText("IgnoreStr", nullptr, out, sizeof out);  // absent: the built-in text
    EXPECT_STREQ(out, "&Ignore");
    setStringTableName("Deutsch");
    readUIText("AddStr", nullptr, out, sizeof out);
    EXPECT_STREQ(out, "&Hinzu");
    setStringTableName("None");
    readUIText("LexFileFilterStr", nullptr, out, sizeof out);
    EXPECT_STREQ(out,
                 "Dictionary files (*.tlx)|*.tlx|External dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|All "
                 "files (*.*)|*.*|");
    readUIText("NoSuchStr", "given", out, sizeof out);
    EXPECT_STREQ(out, "given");
}

#ifndef _WIN32
// Without a window system the message goes to the log. The text comes from the settings, which
// anyone may edit: only its "%s" take the arguments, nothing else in it is a directive.
TEST_F(SettingsStore, AMessageGoesToTheLogAndItsTextIsNoFormat) {
    useSettings("", "[English]\r\nBadLexFormatStr=%s: %d %n %x %% not a dictionary (%s)\r\n");
    ASSERT_EQ(ensureInitialised(), 0);
    EXPECT_LT(showMessage(nullptr, "ErrorOpeningLexStr", "Error opening dictionary file %s", nullptr, "", "/d/a.tlx"),
              0);
    showMessage(nullptr, "BadLexFormatStr", "%s is not a user dictionary", "CheckSpellingStr", "Check spelling",
                "/d/b.tlx", "two");
    auto messages = logMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "Error opening dictionary file /d/a.tlx");
    EXPECT_EQ(messages.back(), "/d/b.tlx: %d %n %x % not a dictionary (two)");
}

// A relative name is looked for beside the library; where there is none, the user's own
// settings file takes the place of a system-wide one.
TEST_F(SettingsStore, TheIniFileIsFoundBesideTheLibraryOrInTheUsersConfiguration) {
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    char module[kPathSize];
    ASSERT_TRUE(orth::platform::modulePath(module, sizeof module));
    const std::string folder = fs::path(module).parent_path().string();

    setSettingsPlace(SettingsMode::IniFile, "");
    locateIniFile();
    EXPECT_EQ(std::string(settingsLocation()), dir.path() + "/orth/orth.ini");

    const std::string beside = folder + "/orth-test-beside.ini";
    writeBytes(beside, "[ORTH]\n");
    setSettingsPlace(SettingsMode::IniFile, "orth-test-beside.ini");
    locateIniFile();
    EXPECT_EQ(std::string(settingsLocation()), beside);
    fs::remove(beside);

    setSettingsPlace(SettingsMode::IniFile, "/etc/elsewhere.ini");  // complete as it is
    locateIniFile();
    EXPECT_STREQ(settingsLocation(), "/etc/elsewhere.ini");

    // With no XDG_CONFIG_HOME (or a relative one) the home's .config holds it.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
    ScopedEnv home("HOME", dir.path().c_str());
    setSettingsPlace(SettingsMode::IniFile, "");
    locateIniFile();
    EXPECT_EQ(std::string(settingsLocation()), dir.path() + "/.config/orth/orth.ini");
    // Its folder is made on the first write.
    writeSetting("AutoCorrect", "0");
    EXPECT_EQ(readIntSetting("AutoCorrect", 1), 0);
}
#endif

TEST(SettingsPaths, ResolvePathJoinsOnlyRelativeNames) {
    const char sep = orth::platform::pathSeparator();
    const std::string s(1, sep);
    struct Case {
        const char* name;
        const char* folder;
        std::string expected;
    } cases[] = {
        {"C:\\Dict\\user.tlx", "D:\\U", "C:\\Dict\\user.tlx"},
        {"\\Dict\\user.tlx", "D:\\U", "\\Dict\\user.tlx"},
        {"/dict/user.tlx", "/u", "/dict/user.tlx"},
        {"user.tlx", "C:\\Dict", "C:\\Dict" + s + "user.tlx"},
        {"user.tlx", "/home/u", "/home/u" + s + "user.tlx"},
        {"user.tlx", "", "user.tlx"},  // no folder: the name stays relative
    };
    char out[kPathSize];
    for (const Case& c : cases) {
        resolvePath(c.name, c.folder, out);
        EXPECT_EQ(out, c.expected) << c.name << " in " << c.folder;
    }
    const std::string folder(600, 'f');
    resolvePath("name.tlx", folder.c_str(), out);
    EXPECT_EQ(std::strlen(out), kPathSize - 1);
}

TEST(SettingsPaths, ListItemsAreCutAtCommasAndAtTheSize) {
    struct Case {
        const char* list;
        size_t size;
        std::vector<std::string> items;
    } cases[] = {
        {"a.tlx,b.tlx", 16, {"a.tlx", "b.tlx"}},
        {" a , b", 16, {" a ", " b"}},  // blanks are kept
        {",b,", 16, {"", "b"}},         // a comma at the end ends the list
        {"", 16, {}},
        {"abcdefgh,ij", 4, {"abc", "def", "gh", "ij"}},  // a long item goes on as the next
        {"abc,d", 4, {"abc", "d"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        std::string item(c.size, '\0');
        for (const char* p = c.list; (p = nextListItem(p, item.data(), c.size));) items.push_back(item.c_str());
        EXPECT_EQ(items, c.items) << c.list;
    }
    char item[8];
    EXPECT_EQ(nextListItem(nullptr, item, sizeof item), nullptr);
}
