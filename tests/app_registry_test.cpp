// The settings in the registry (Windows builds only): each test writes a tree of its own and
// removes it afterwards.
#ifdef _WIN32
#include <random>

#include "app_fixture.h"
#include "platform/platform.h"

using namespace orthtest;
using namespace orth::app;
using orth::platform::registryRead;
using orth::platform::RegistryRoot;
using orth::platform::registryWriteText;

namespace {

class RegistrySettings : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        tree = "Software\\OrthTest\\" + std::to_string(std::random_device{}());
    }
    void TearDown() override {
        AppTest::TearDown();
        for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine})
            orth::platform::registryRemoveTree(root, tree.c_str());
    }
    std::string value(RegistryRoot root, const std::string& key, const char* name) const {
        char out[256];
        return registryRead(root, key.c_str(), name, out, sizeof out) ? out : "<none>";
    }
    std::string tree;
};

}  // namespace

// Without a root in the path the current user is read before the machine, and written alone.
TEST_F(RegistrySettings, ATreeWithoutARootIsReadFromTheUserThenTheMachine) {
    ASSERT_TRUE(registryWriteText(RegistryRoot::LocalMachine, tree.c_str(), "MainLexPath", "C:\\Machine"));
    ASSERT_TRUE(registryWriteText(RegistryRoot::LocalMachine, tree.c_str(), "HelpFile", "machine.hlp"));
    ASSERT_TRUE(registryWriteText(RegistryRoot::CurrentUser, tree.c_str(), "HelpFile", "user.hlp"));
    ASSERT_EQ(ORTH_SetRegTreeName(tree.c_str()), 0);
    EXPECT_EQ(setting("MainLexPath"), "C:\\Machine");
    EXPECT_EQ(setting("HelpFile"), "user.hlp");
    EXPECT_EQ(setting("UserLexFiles"), "<none>");
    writeSetting("MainLexPath", "C:\\User");
    EXPECT_EQ(setting("MainLexPath"), "C:\\User");
    EXPECT_EQ(value(RegistryRoot::LocalMachine, tree, "MainLexPath"), "C:\\Machine");
    // A value that does not fit the buffer counts as missing.
    char small[4];
    readSetting("HelpFile", "def", small, sizeof small);
    EXPECT_STREQ(small, "def");
}

TEST_F(RegistrySettings, AMachineTreeIsReadAndWrittenOnlyThere) {
    ASSERT_TRUE(registryWriteText(RegistryRoot::CurrentUser, tree.c_str(), "HelpFile", "user.hlp"));
    const std::string machine = "HKEY_LOCAL_MACHINE\\" + tree;
    ASSERT_EQ(ORTH_SetRegTreeName(machine.c_str()), 0);
    EXPECT_EQ(setting("HelpFile"), "<none>");
    writeSetting("LastSelectedLex", "a.tlx");
    EXPECT_EQ(value(RegistryRoot::LocalMachine, tree, "LastSelectedLex"), "a.tlx");
    EXPECT_EQ(value(RegistryRoot::CurrentUser, tree, "LastSelectedLex"), "<none>");
    EXPECT_EQ(setting("LastSelectedLex"), "a.tlx");
    // The root is compared exactly: another spelling is a key under both roots.
    setSettingsPlace(SettingsMode::RegistryTree, ("hkey_local_machine\\" + tree).c_str());
    writeSetting("LastSelectedLex", "b.tlx");
    EXPECT_EQ(value(RegistryRoot::CurrentUser, "hkey_local_machine\\" + tree, "LastSelectedLex"), "b.tlx");
    orth::platform::registryRemoveTree(RegistryRoot::CurrentUser, "hkey_local_machine");
}

// Numbers are REG_DWORD values and come back as signed decimal text.
TEST_F(RegistrySettings, NumbersAreDwordsReadBackAsSignedText) {
    ASSERT_EQ(ORTH_SetRegTreeName(tree.c_str()), 0);
    writeIntSetting("DialogOriginX", -7);
    EXPECT_EQ(setting("DialogOriginX"), "-7");
    EXPECT_EQ(readIntSetting("DialogOriginX", 0), -7);
    writeIntSetting("MinSuggestDepth", 60);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 60);
    char tiny[2];
    readSetting("MinSuggestDepth", "", tiny, sizeof tiny);  // cut to the buffer
    EXPECT_STREQ(tiny, "6");
}

TEST_F(RegistrySettings, TheSettingsCallsWorkOnTheTree) {
    ASSERT_TRUE(registryWriteText(RegistryRoot::CurrentUser, (tree + "\\English").c_str(), "AddStr", "&Plus"));
    ASSERT_EQ(ORTH_SetRegTreeName(tree.c_str()), 0);
    char text[64];
    readUIText("AddStr", nullptr, text, sizeof text);
    EXPECT_STREQ(text, "&Plus");
    readUIText("IgnoreStr", nullptr, text, sizeof text);
    EXPECT_STREQ(text, "&Ignore");
    EXPECT_EQ(ORTH_SetMainLexFiles("x.clx"), 0);
    EXPECT_EQ(value(RegistryRoot::CurrentUser, tree, "MainLexFiles"), "x.clx");
    ORTH_SetOption(ORTH_GetSid(), ORTH_IGNORE_CAPPED_WORDS_OPT, 1);
    char name[600];
    ORTH_GetRegTreeName(name, sizeof name);
    EXPECT_EQ(std::string(name), tree);
    std::string upper = tree;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ORTH_SetRegTreeName(upper.c_str()), 0);  // the same tree: no shutdown
    EXPECT_TRUE(appState().initialised);
    saveAndShutDown();
    EXPECT_EQ(setting("IgnoreCappedWords"), "1");
    // A tree that cannot be created: writes fail silently, the values stay in memory.
    ASSERT_EQ(ORTH_SetRegTreeName((tree + "\\" + std::string(300, 'k')).c_str()), 0);
    EXPECT_EQ(ORTH_SetAutoCorrect(0), 0);
    EXPECT_EQ(ORTH_GetAutoCorrect(), 0);
}
#endif
