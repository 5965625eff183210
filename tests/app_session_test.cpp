// The managed session through the exported settings calls: first use, the lexicon sets and
// their order, the setters that shut down, the busy refusal, bad input and out of memory.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "app_fixture.h"
#include "clx_fixture.h"
#include "platform/platform.h"

using namespace orthtest;
using namespace orth::app;

namespace {

std::string tlx(const std::string& lines) { return "#LID 24941\r\n" + lines; }

std::string getter(decltype(&ORTH_GetHelpFile) get) {
    char out[1100];
    std::memset(out, 'x', sizeof out);
    get(out, sizeof out);
    return out;
}

}  // namespace

class ManagedSessionTest : public AppTest {
protected:
    // a.tlx and b.tlx in the folder U, the main dictionary main.clx in M.
    void SetUp() override {
        AppTest::SetUp();
        fs::create_directories(dir.file("U"));
        fs::create_directories(dir.file("M"));
        writeBytes(dir.file("U/a.tlx"), tlx("alpha\r\n"));
        writeBytes(dir.file("U/b.tlx"), tlx("beta\r\n"));
        compressWords(std::vector<std::string>{"cat", "dog"}, in("M", "words.txt"), in("M", "main.clx"));
    }
    // name in one of the scratch folders, joined as the layer joins a folder and a name.
    std::string in(const char* folder, const std::string& name) const {
        return dir.file(folder) + orth::platform::pathSeparator() + name;
    }
    std::string u(const std::string& name) const { return in("U", name); }
};

#ifndef _WIN32
TEST_F(ManagedSessionTest, FirstUseWithNoSettingsAtAll) {
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_EQ(ensureInitialised(), 0);
    EXPECT_EQ(settingsMode(), SettingsMode::IniFile);
    EXPECT_EQ(std::string(settingsLocation()), dir.path() + "/orth/orth.ini");
    const ManagedSession& ms = managedSession();
    EXPECT_GE(ORTH_GetSid(), 0);
    EXPECT_EQ(ORTH_GetLexId(""), 0);  // the temporary lexicon, alone
    EXPECT_EQ(userLexiconCount(ms), 0);
    EXPECT_EQ(ms.mainLexicons.count, 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 50);
    EXPECT_EQ(ORTH_GetAutoCorrect(), 1);
    for (const OptionKey& k : kOptionKeys) EXPECT_EQ(optionOn(ms, k.bit), (ORTH_DEFAULT_OPTIONS & k.bit) != 0) << k.key;
    EXPECT_EQ(getter(ORTH_GetStringTableName), "");  // although the texts come from "English"
    EXPECT_STREQ(stringTableName(), "English");
    int32_t counters[3] = {7, 7, 7};
    ORTH_GetStatistics(nullptr, nullptr, nullptr);
    ORTH_GetStatistics(&counters[0], &counters[1], &counters[2]);
    EXPECT_EQ(counters[0] + counters[1] + counters[2], 0);
}
#else
TEST_F(ManagedSessionTest, FirstUseWithNoSettingsAtAll) {
    orth::platform::registryRemoveTree(orth::platform::RegistryRoot::CurrentUser, kDefaultRegTree);
    EXPECT_EQ(ensureInitialised(), 0);
    EXPECT_EQ(settingsMode(), SettingsMode::RegistryTree);
    EXPECT_STREQ(settingsLocation(), kDefaultRegTree);
    EXPECT_EQ(getter(ORTH_GetRegTreeName), kDefaultRegTree);
    EXPECT_EQ(ORTH_GetLexId(""), 0);
    EXPECT_EQ(userLexiconCount(managedSession()), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 50);
    EXPECT_EQ(ORTH_GetAutoCorrect(), 1);
    for (const OptionKey& k : kOptionKeys)
        EXPECT_EQ(optionOn(managedSession(), k.bit), (ORTH_DEFAULT_OPTIONS & k.bit) != 0) << k.key;
    saveAndShutDown();  // the option keys reach the default tree
    EXPECT_EQ(readIntSetting("TypographicalSuggestions", -1), 1);
    orth::platform::registryRemoveTree(orth::platform::RegistryRoot::CurrentUser, kDefaultRegTree);
}
#endif

// The temporary lexicon first, then the user lexicons in list order, then the main lexicons.
TEST_F(ManagedSessionTest, LexiconsOpenInTheirOrderAndSettingsApply) {
    useSettings("UserLexFiles=a.tlx," + u("b.tlx") + "\r\nUserLexPath=" + dir.file("U") +
                    "\r\nMainLexFiles=main.clx\r\nMainLexPath=" + dir.file("M") +
                    "\r\nIgnoreCappedWords=1\r\nCaseSensitive=0\r\nMinSuggestDepth=250\r\nAutoCorrect=0\r\n"
                    "DialogOriginX=-3\r\nDialogOriginY=70000\r\nHelpFile=orth.hlp\r\n",
                "[ORTH]\r\nSetDialogOrigin=1\r\n");
    EXPECT_EQ(ORTH_GetLexId(""), 0);
    EXPECT_EQ(ORTH_GetLexId("a.tlx"), 1);  // a bare name is found in the user folder
    EXPECT_EQ(ORTH_GetLexId(u("B.TLX").c_str()), 2);
    const ManagedSession& ms = managedSession();
    EXPECT_EQ(findMainLexiconId(ms, in("M", "main.clx").c_str()), 3);
    EXPECT_EQ(ORTH_GetLexId("missing.tlx"), ORTH_FILE_OPEN_ERR);
    EXPECT_TRUE(optionOn(ms, ORTH_IGNORE_CAPPED_WORDS_OPT));
    EXPECT_FALSE(optionOn(ms, ORTH_CASE_SENSITIVE_OPT));
    EXPECT_EQ(ORTH_GetOption(ms.sessionId, ORTH_REPORT_CAPITALIZATION_OPT), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 100);
    EXPECT_EQ(ORTH_GetAutoCorrect(), 0);
    EXPECT_EQ(appState().dialogOriginX, -3);
    EXPECT_EQ(appState().dialogOriginY, static_cast<int16_t>(70000));
    EXPECT_TRUE(appState().originFixed);
    EXPECT_STREQ(appState().helpPath, "orth.hlp");
    char word[64], replacement[64];
    int32_t at = 0;
    EXPECT_EQ(ORTH_CheckString(ms.sessionId, "alpha beta cat dog gamma", &at, word, 64, replacement, 64),
              ORTH_CHECK_MISSPELLED);
    EXPECT_STREQ(word, "gamma");
}

// "UserLexPath" absent: user lexicons are looked for in the main folder. A missing one is
// logged and left out; the rest opens.
TEST_F(ManagedSessionTest, AMissingUserLexiconIsLoggedAndInitialisationSucceeds) {
    fs::copy_file(u("a.tlx"), in("M", "a.tlx"));
    useSettings("UserLexFiles=a.tlx,gone.tlx\r\nMainLexPath=" + dir.file("M") + "\r\n");
    EXPECT_GE(ORTH_GetSid(), 0);
    const std::string gone = dir.file("M") + orth::platform::pathSeparator() + "gone.tlx";
    EXPECT_EQ(ORTH_GetLexId("a.tlx"), 1);
    EXPECT_EQ(ORTH_GetLexId("gone.tlx"), ORTH_FILE_OPEN_ERR);
    const std::vector<std::string> expected = {"-4 error opening " + gone, "Error opening user lexicon " + gone,
                                               "UserLexPath=" + dir.file("M"), "UserLexFiles=a.tlx,gone.tlx"};
    auto messages = logMessages();
    auto first = std::find(messages.begin(), messages.end(), expected[0]);
    ASSERT_NE(first, messages.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 4), expected);
    auto start = std::find(messages.begin(), messages.end(), std::string("ORTH DLL file: ") + appState().modulePath);
    ASSERT_NE(start, messages.end());
    ASSERT_NE(start + 1, messages.end());
    EXPECT_EQ(start[1], "client id " + std::to_string(orth::platform::processId()));
    EXPECT_NE(std::string(appState().modulePath), "");
}

TEST_F(ManagedSessionTest, SettersOfListsAndFoldersShutDownAndTheNextCallSeesTheChange) {
    useSettings("UserLexPath=" + dir.file("U") + "\r\nUserLexFiles=a.tlx\r\n");
    EXPECT_EQ(ORTH_GetLexId("b.tlx"), ORTH_FILE_OPEN_ERR);
    struct Case {
        decltype(&ORTH_SetUserLexFiles) set;
        const char* key;
        std::string value;
        std::string log;
    } cases[] = {
        {ORTH_SetUserLexFiles, "UserLexFiles", "b.tlx", "ORTH_SetUserLexFiles: UserLexFiles set to b.tlx"},
        {ORTH_SetUserLexPath, "UserLexPath", dir.file("M"), "ORTH_SetUserLexPath: UserLexPath set to " + dir.file("M")},
        {ORTH_SetMainLexFiles, "MainLexFiles", "main.clx", "ORTH_SetMainLexFiles: MainLexFiles set to main.clx"},
        {ORTH_SetMainLexPath, "MainLexPath", dir.file("M"), "ORTH_SetMainLexPath: MainLexPath set to " + dir.file("M")},
    };
    ORTH_SetOption(ORTH_GetSid(), ORTH_SPLIT_WORDS_OPT, 1);  // in memory only, until the shutdown
    for (const Case& c : cases) {
        ASSERT_EQ(ensureInitialised(), 0);
        EXPECT_EQ(c.set(c.value.c_str()), 0) << c.key;
        EXPECT_FALSE(appState().initialised) << c.key;
        EXPECT_EQ(setting(c.key), c.value);
        auto messages = logMessages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.log), messages.end()) << c.log;
        EXPECT_EQ(messages.back(), "Terminating");
    }
    EXPECT_EQ(setting("SplitWords"), "1");
    ASSERT_EQ(ensureInitialised(), 0);
    EXPECT_TRUE(optionOn(managedSession(), ORTH_SPLIT_WORDS_OPT));
    // b.tlx is not in M, the user folder now; the main dictionary is.
    EXPECT_EQ(ORTH_GetLexId("b.tlx"), ORTH_FILE_OPEN_ERR);
    EXPECT_EQ(findMainLexiconId(managedSession(), in("M", "main.clx").c_str()), 1);
    ASSERT_EQ(ORTH_SetUserLexPath(dir.file("U").c_str()), 0);
    EXPECT_EQ(ORTH_GetLexId("b.tlx"), 1);
    EXPECT_EQ(getter(ORTH_GetUserLexFiles), "b.tlx");
    EXPECT_EQ(getter(ORTH_GetMainLexPath), dir.file("M"));
}

TEST_F(ManagedSessionTest, TheOtherSettersWriteAtOnce) {
    useSettings();
    EXPECT_EQ(ORTH_SetMinSuggestDepth(250), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 100);
    EXPECT_EQ(setting("MinSuggestDepth"), "250");
    EXPECT_EQ(ORTH_SetMinSuggestDepth(0), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 1);
    EXPECT_EQ(setting("MinSuggestDepth"), "0");
    EXPECT_EQ(ORTH_SetAutoCorrect(0), 0);
    EXPECT_EQ(setting("AutoCorrect"), "0");
    EXPECT_GE(ORTH_SetDialogOrigin(-10, 20), 0);
    EXPECT_EQ(setting("DialogOriginX"), "4294967286");
    EXPECT_EQ(setting("SetDialogOrigin"), "<none>");
    EXPECT_TRUE(appState().originFixed);
    EXPECT_EQ(ORTH_SetHelpFile("help.chm"), 0);
    EXPECT_STREQ(appState().helpPath, "help.chm");
    EXPECT_EQ(ORTH_SetSelUserLexFile("a.tlx"), 0);
    EXPECT_EQ(ORTH_SetStringTableName("Deutsch"), 0);
    EXPECT_TRUE(logHas("ORTH_SetStringTableName: string table name set to Deutsch"));
    EXPECT_TRUE(appState().initialised);  // none of these shut down
    EXPECT_EQ(getter(ORTH_GetHelpFile), "help.chm");
    EXPECT_EQ(getter(ORTH_GetSelUserLexFile), "a.tlx");
    EXPECT_EQ(getter(ORTH_GetStringTableName), "Deutsch");
    EXPECT_EQ(getter(ORTH_GetUserLexPath), "");  // no default from the main folder here
    // A later process reads the depth as 1 and does not fix the origin.
    saveAndShutDown();
    appState().originFixed = false;
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 1);
    EXPECT_FALSE(appState().originFixed);
    EXPECT_EQ(appState().dialogOriginX, -10);
}

TEST_F(ManagedSessionTest, WhileADialogIsOpenTheSettersRefuse) {
    useSettings("MainLexFiles=main.clx\r\n");
    ASSERT_EQ(ensureInitialised(), 0);
    const std::string before = readBytes(ini());
    appState().dialogActive = true;
    decltype(&ORTH_SetHelpFile) setters[] = {ORTH_SetHelpFile,        ORTH_SetMainLexFiles, ORTH_SetMainLexPath,
                                             ORTH_SetUserLexFiles,    ORTH_SetUserLexPath,  ORTH_SetSelUserLexFile,
                                             ORTH_SetStringTableName, ORTH_SetIniFile,      ORTH_SetRegTreeName};
    for (auto set : setters) EXPECT_EQ(set("x"), ORTH_BUSY_ERR);
    EXPECT_EQ(ORTH_ResetLex(), ORTH_BUSY_ERR);
    EXPECT_TRUE(appState().initialised);
    EXPECT_EQ(readBytes(ini()), before);
    // The others work while the dialog is open.
    EXPECT_EQ(ORTH_SetAutoCorrect(0), 0);
    EXPECT_GE(ORTH_GetSid(), 0);
    appState().dialogActive = false;
    EXPECT_EQ(ORTH_ResetLex(), 0);
    EXPECT_TRUE(logHas("ORTH_ResetLex: Temporary lexicons reset"));
}

TEST_F(ManagedSessionTest, ChangingThePlace) {
    useSettings();
    const int16_t sid = ORTH_GetSid();
    std::string upper = ini();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (orth::platform::pathSeparator() == '\\') {
        EXPECT_EQ(ORTH_SetIniFile(upper.c_str()), 0);  // the same file: nothing happens
        EXPECT_TRUE(appState().initialised);
        EXPECT_EQ(ORTH_GetSid(), sid);
    }
    EXPECT_EQ(ORTH_SetIniFile(ini().c_str()), 0);
    EXPECT_TRUE(appState().initialised);
    ORTH_SetOption(sid, ORTH_IGNORE_DOMAIN_NAMES_OPT, 1);
    const std::string other = dir.file("other.ini");
    EXPECT_EQ(ORTH_SetIniFile(other.c_str()), 0);
    EXPECT_FALSE(appState().initialised);
    EXPECT_EQ(setting("IgnoreDomainNames"), "<none>");  // the new place
    EXPECT_TRUE(logHas("ORTH_SetIniFile: ini file set to " + other));
    std::string value(8, '\0');
    orth::platform::profileRead(ini().c_str(), kUserSection, "IgnoreDomainNames", "", value.data(), value.size());
    EXPECT_STREQ(value.c_str(), "1");  // the old session's settings went to the old place
#ifndef _WIN32
    EXPECT_EQ(ORTH_SetRegTreeName("Software\\Example"), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(settingsMode(), SettingsMode::IniFile);
#endif
}

TEST_F(ManagedSessionTest, TheLexiconSetOperations) {
    useSettings("UserLexPath=" + dir.file("U") + "\r\nUserLexFiles=a.tlx,b.tlx,gone.tlx\r\n");
    ASSERT_EQ(ensureInitialised(), 0);
    ManagedSession& ms = managedSession();
    // Already open under another case: nothing changes.
    std::string upper = u("A.TLX");
    EXPECT_EQ(addUserLexiconFile(ms, upper.c_str()), 0);
    EXPECT_EQ(userLexiconCount(ms), 2);
    // Removing rebuilds the list from the lexicons that are open; gone.tlx goes too.
    EXPECT_EQ(removeUserLexiconFile(ms, upper.c_str()), 0);
    EXPECT_EQ(std::string(ms.userLexiconFiles), u("b.tlx"));
    EXPECT_EQ(addUserLexiconFile(ms, u("a.tlx").c_str()), 0);
    EXPECT_EQ(std::string(userLexiconPath(ms, 1)), u("a.tlx"));
    EXPECT_EQ(userLexiconPath(ms, 2), nullptr);
    EXPECT_EQ(userLexiconPath(ms, -1), nullptr);
    // A list that would grow beyond 1023 characters.
    const std::string longPath = u(std::string(1000, 'x'));
    EXPECT_EQ(addUserLexiconFile(ms, longPath.c_str()), ORTH_LIST_TOO_LONG_ERR);
    EXPECT_EQ(userLexiconCount(ms), 2);
    // A word into a file that is not in the list: opened, added, closed again.
    writeBytes(dir.file("other.tlx"), tlx("omega\r\n"));
    EXPECT_EQ(addWordToLexiconFile(ms, dir.file("other.tlx").c_str(), "psi", ORTH_IGNORE_ACTION, nullptr), 0);
    EXPECT_NE(readBytes(dir.file("other.tlx")).find("psi"), std::string::npos);
    EXPECT_EQ(ORTH_CheckWord(ms.sessionId, "psi", nullptr, 0), ORTH_CHECK_MISSPELLED);
    EXPECT_EQ(deleteWordFromLexiconFile(ms, dir.file("other.tlx").c_str(), "omega"), 0);
    EXPECT_EQ(readBytes(dir.file("other.tlx")).find("omega"), std::string::npos);
    EXPECT_EQ(addWordToLexiconFile(ms, in("none", "x.tlx").c_str(), "psi", ORTH_IGNORE_ACTION, nullptr),
              ORTH_FILE_OPEN_ERR);
    EXPECT_TRUE(logHas("-4 error opening " + in("none", "x.tlx")));
    // A word into an open user lexicon goes through it.
    EXPECT_EQ(addWordToLexiconFile(ms, u("b.tlx").c_str(), "gamma", ORTH_IGNORE_ACTION, nullptr), 0);
    EXPECT_EQ(ORTH_CheckWord(ms.sessionId, "gamma", nullptr, 0), 0);
    // A new user lexicon joins the list.
    EXPECT_EQ(createUserLexicon(ms, u("new.tlx").c_str(), ORTH_LANG_BRITISH_ENGLISH), 0);
    EXPECT_EQ(userLexiconCount(ms), 3);
    EXPECT_TRUE(fs::exists(u("new.tlx")));
}

TEST_F(ManagedSessionTest, BadInputHasADefinedResult) {
    useSettings("UserLexPath=" + dir.file("U") + "\r\nUserLexFiles=a.tlx\r\n");
    EXPECT_EQ(ORTH_GetLexId(nullptr), 0);
    ORTH_GetHelpFile(nullptr, 10);
    char one[1] = {'x'};
    ORTH_GetUserLexFiles(one, 1);
    EXPECT_EQ(one[0], '\0');
    ORTH_GetUserLexFiles(one, 0);
    const std::string longText(5000, 'y');
    EXPECT_EQ(ORTH_GetLexId(longText.c_str()), ORTH_FILE_OPEN_ERR);
    EXPECT_EQ(ORTH_SetHelpFile(longText.c_str()), 0);
    EXPECT_EQ(std::strlen(appState().helpPath), kPathSize - 1);
    EXPECT_EQ(ORTH_SetUserLexFiles(longText.c_str()), 0);
    EXPECT_GE(ORTH_GetSid(), 0);  // the list is cut, its one item fails to open
    EXPECT_EQ(ORTH_SetUserLexFiles(nullptr), 0);
    EXPECT_EQ(setting("UserLexFiles"), "");
    EXPECT_EQ(ORTH_SetStringTableName(nullptr), 0);
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_EQ(ORTH_SetIniFile(nullptr), 0);  // the default name, located as at first use
    EXPECT_EQ(settingsMode(), SettingsMode::IniFile);
    EXPECT_TRUE(orth::platform::isAbsolutePath(settingsLocation()) || std::string(settingsLocation()) == "ORTH.INI");
}

// A settings file that is not an INI file reads as empty settings; one that cannot be
// written keeps what the caller set in memory.
TEST_F(ManagedSessionTest, SettingsThatAreNoIniFileOrCannotBeWritten) {
    std::string junk(4096, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
    writeBytes(ini(), junk);
    ASSERT_EQ(ORTH_SetIniFile(ini().c_str()), 0);
    EXPECT_GE(ORTH_GetSid(), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 50);
    EXPECT_EQ(ORTH_SetMinSuggestDepth(70), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 70);

    writeBytes(dir.file("file"), "");
    const std::string unwritable = dir.file("file/orth.ini");  // its folder is a file
    ASSERT_EQ(ORTH_SetIniFile(unwritable.c_str()), 0);
    EXPECT_EQ(ORTH_SetAutoCorrect(0), 0);
    EXPECT_EQ(ORTH_GetAutoCorrect(), 0);
    EXPECT_EQ(ORTH_SetUserLexFiles("a.tlx"), 0);
    EXPECT_FALSE(fs::exists(unwritable));
    EXPECT_GE(ORTH_GetSid(), 0);
}

// Out of memory at any allocation of first use: a defined result, no half-made session, and
// the next call initialises cleanly.
TEST_F(ManagedSessionTest, OutOfMemoryAtEveryAllocationOfFirstUse) {
    useSettings("UserLexPath=" + dir.file("U") + "\r\nUserLexFiles=a.tlx,b.tlx\r\nMainLexPath=" + dir.file("M") +
                "\r\nMainLexFiles=main.clx\r\n");
    orth::test::resetAllocationCount();
    ASSERT_EQ(ensureInitialised(), 0);
    const long allocations = orth::test::allocationCount();
    ASSERT_GT(allocations, 5);
    const int16_t cleanSid = ORTH_GetSid();
    for (long nth = 1; nth <= allocations; ++nth) {
        saveAndShutDown();
        fs::remove(log());
        orth::test::failAllocationAt(nth);
        const int16_t r = ensureInitialised();
        orth::test::failAllocationAt(0);
        if (r < 0) {
            EXPECT_EQ(r, ORTH_OUT_OF_MEMORY_ERR) << nth;
            EXPECT_FALSE(appState().initialised);
            EXPECT_LT(managedSession().sessionId, 0) << nth;
        } else {
            // A lexicon that could not be opened is missing and logged; the rest works.
            const ManagedSession& ms = managedSession();
            const bool all = userLexiconCount(ms) == 2 && ms.mainLexicons.count == 1;
            bool logged = false;
            for (const std::string& m : logMessages()) logged |= m.rfind("Error opening ", 0) == 0;
            EXPECT_TRUE(all || logged) << nth;
        }
        saveAndShutDown();
        ASSERT_EQ(ensureInitialised(), 0) << nth;
        EXPECT_EQ(ORTH_GetSid(), cleanSid) << "a session was left behind at " << nth;
        EXPECT_EQ(userLexiconCount(managedSession()), 2);
        EXPECT_EQ(managedSession().mainLexicons.count, 1);
    }
}
