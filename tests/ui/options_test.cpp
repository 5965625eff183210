// The options dialog driven as a user drives it: boxes ticked, a depth and a language chosen,
// OK or Cancel pressed; the session's options and the settings read back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "dialog_driver.h"
#include "orth.h"
#include "ui_support.h"

namespace {

using orth::app::managedSession;
constexpr char kTitle[] = "Spelling Options";

bool on(uint32_t bit) { return ORTH_GetOption(ORTH_GetSid(), bit) != 0; }

// Opens the library's options dialog with the script driving it; returns its result.
int options(const std::function<void(uitest::Script&, HWND)>& steps, const char* title = kTitle,
            const char* templateName = nullptr) {
    std::vector<std::string> problems;
    int r = uitest::runDialog(
        [&] {
            return templateName ? ORTH_OptionsDlgTmplt(uitest::topWindow(), GetModuleHandleA(nullptr), templateName)
                                : ORTH_OptionsDlg(uitest::topWindow());
        },
        [&](uitest::Script& s) {
            // The steps must end with OK or Cancel themselves: nothing here closes the dialog, and
            // one left open is cancelled by runDialog() after about 3 seconds and reported.
            if (HWND d = s.window(title)) steps(s, d);
        },
        &problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return r;
}

class Options : public testing::Test {
protected:
    void SetUp() override { uitest::freshSettings(); }
};

TEST_F(Options, TheDepthButtonShowsTheSessionsDepthAndBalancedGivesFifty) {
    // The pairs sit on the borders of the three ranges: up to 33 shows 1051, 34 to 67 shows 1052,
    // 68 and above shows 1053.
    struct Case {
        int16_t depth;
        int button;
    } cases[] = {{1, 1051}, {33, 1051}, {34, 1052}, {40, 1052}, {67, 1052}, {68, 1053}, {100, 1053}};
    for (const Case& c : cases) {
        uitest::Step step("depth buttons");
        orth::app::setMinimumDepth(managedSession(), c.depth);
        std::vector<int> shown;
        EXPECT_EQ(options([&](uitest::Script& s, HWND d) {
                      // Gathers the ids of all ticked buttons, so none or two ticked fails the
                      // comparison as well as a wrong one.
                      for (int id : {1051, 1052, 1053})
                          if (s.checked(d, id)) shown.push_back(id);
                      s.click(d, 1052);
                      s.click(d, IDOK);
                  }),
                  0);
        EXPECT_EQ(shown, std::vector<int>{c.button}) << "depth " << c.depth;
        // A depth of 40 already showed this button, yet OK stores the button's own value, 50.
        EXPECT_EQ(ORTH_GetMinSuggestDepth(), 50) << "depth " << c.depth;
        EXPECT_EQ(orth::app::readIntSetting("MinSuggestDepth", -1), 50);
    }
}

TEST_F(Options, OkAppliesEveryBoxToTheSessionAndTheSettings) {
    uitest::Step step("ok with boxes");
    // Both bits go on first, so that one click on the case box, 1041, can show that it clears the
    // two together.
    ORTH_SetOption(ORTH_GetSid(), ORTH_CASE_SENSITIVE_OPT, 1);
    ORTH_SetOption(ORTH_GetSid(), ORTH_REPORT_CAPITALIZATION_OPT, 1);
    EXPECT_EQ(options([](uitest::Script& s, HWND d) {
                  // A click flips a box, so the outcome depends on the state before: 1021, 1022
                  // and 1042 go on here, 1041 and 1050 go off.
                  for (int id : {1021, 1022, 1041, 1042, 1050}) s.click(d, id);
                  s.click(d, 1051);
                  s.click(d, IDOK);
              }),
              0);
    EXPECT_TRUE(on(ORTH_IGNORE_CAPPED_WORDS_OPT));
    EXPECT_TRUE(on(ORTH_REPORT_DOUBLED_WORDS_OPT));
    EXPECT_TRUE(on(ORTH_PHONETIC_SUGGESTIONS_OPT));
    EXPECT_FALSE(on(ORTH_CASE_SENSITIVE_OPT));
    EXPECT_FALSE(on(ORTH_REPORT_CAPITALIZATION_OPT)) << "the case box clears both bits";
    EXPECT_EQ(ORTH_GetAutoCorrect(), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 30);
    for (const char* key : {"IgnoreCappedWords", "ReportDoubledWords", "PhoneticSuggestions"})
        EXPECT_EQ(orth::app::readIntSetting(key, -1), 1) << key;
    for (const char* key : {"CaseSensitive", "AutoCorrect", "IgnoreAllCapsWords"})
        EXPECT_EQ(orth::app::readIntSetting(key, -1), 0) << key;
    // Ticking the case box again sets both bits again.
    EXPECT_EQ(options([](uitest::Script& s, HWND d) {
                  // The first dialog left the box clear, so this single click ticks it.
                  s.click(d, 1041);
                  s.click(d, IDOK);
              }),
              0);
    EXPECT_TRUE(on(ORTH_CASE_SENSITIVE_OPT));
    EXPECT_TRUE(on(ORTH_REPORT_CAPITALIZATION_OPT));
}

TEST_F(Options, CancelChangesNeitherTheSessionNorTheSettings) {
    uitest::Step step("cancel");
    uint32_t before = uint32_t(ORTH_GetOption(ORTH_GetSid(), 0xFFFFFFFF));
    std::vector<uint32_t> bits = {ORTH_IGNORE_CAPPED_WORDS_OPT, ORTH_REPORT_DOUBLED_WORDS_OPT, ORTH_CASE_SENSITIVE_OPT,
                                  ORTH_PHONETIC_SUGGESTIONS_OPT};
    std::vector<bool> was;
    for (uint32_t b : bits) was.push_back(on(b));
    // The whole file is compared afterwards, so a changed setting without a check of its own shows
    // too.
    std::string settings = uitest::readFile(uitest::settingsFile());
    EXPECT_EQ(options([](uitest::Script& s, HWND d) {
                  // Each of these would change something if OK followed; 1053 alone would raise
                  // the depth from 50 to 75.
                  for (int id : {1021, 1022, 1041, 1042, 1050, 1053}) s.click(d, id);
                  s.click(d, IDCANCEL);
              }),
              ORTH_CANCELLED_ERR);
    for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(on(bits[i]), was[i]) << std::hex << bits[i];
    EXPECT_EQ(uint32_t(ORTH_GetOption(ORTH_GetSid(), 0xFFFFFFFF)), before);
    EXPECT_EQ(ORTH_GetAutoCorrect(), 1);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 50);
    EXPECT_EQ(uitest::readFile(uitest::settingsFile()), settings);
}

TEST_F(Options, TheLanguageListShowsInstalledProfilesAndTheOneThatMatchesAsCurrent) {
    uitest::Step step("languages");
    // French is "installed" through its test-file setting and shares American English's files;
    // with its contraction default overridden the two differ only in allowing accented capitals,
    // and the session's option decides which one is current.
    // A folder of its own with American English's files alone: the build's folder holds every
    // language's, each of which would be listed as installed.
    const std::string folder = uitest::testFile("languages");
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* name : {"ortham.tlx", "ortham2.clx"})
        CopyFileA((uitest::dictionaryFolder() + "\\" + name).c_str(), (folder + "\\" + name).c_str(), FALSE);
    uitest::freshSettings(
        "MainLexPath=" + folder +
        "\r\nMainLexFiles=ortham.tlx,ortham2.clx\r\nfr.InstallationTestFile=ortham2.clx\r\n"
        "fr.MainLexFiles=ortham.tlx,ortham2.clx\r\nfr.SplitContractedWords=0\r\nfr.AllowAccentedCaps=0\r\n");
    // The session must match both profiles in all but the accented capitals, so the two splitting
    // options are switched off here.
    ORTH_SetOption(ORTH_GetSid(), ORTH_SPLIT_CONTRACTED_WORDS_OPT, 0);
    ORTH_SetOption(ORTH_GetSid(), ORTH_SPLIT_WORDS_OPT, 0);
    for (bool accentedCaps : {true, false}) {
        // French was given AllowAccentedCaps=0 above, so true makes American English current and
        // false makes French current.
        ORTH_SetOption(ORTH_GetSid(), ORTH_ALLOW_ACCENTED_CAPS_OPT, accentedCaps);
        std::vector<std::string> listed;
        std::string current;
        EXPECT_EQ(options([&](uitest::Script& s, HWND d) {
                      listed = s.entries(d, 1059);
                      current = s.selected(d, 1059);
                      // Cancel keeps the dialog from applying a profile, so the next pass changes
                      // just this one option.
                      s.click(d, IDCANCEL);
                  }),
                  ORTH_CANCELLED_ERR);
        EXPECT_EQ(listed, (std::vector<std::string>{"American English", "French (European)"}));
        EXPECT_EQ(current, accentedCaps ? "American English" : "French (European)");
    }
}

TEST_F(Options, ChoosingALanguageRewritesTheMainListOnlyWhenItDiffers) {
    uitest::Step step("choosing languages");
    uitest::freshSettings(
        "MainLexFiles=ortham.tlx,ortham2.clx\r\nfr.InstallationTestFile=ortham2.clx\r\nfr.MainLexFiles=ortham2."
        "clx\r\n");
    // Gives an id of 0 or more while the lexicon is open in the session, and ORTH_FILE_OPEN_ERR
    // when it is not.
    auto mainLexicon = [](const char* name) {
        return orth::app::findMainLexiconId(managedSession(), (uitest::dictionaryFolder() + "\\" + name).c_str());
    };
    // Without this, the later check that ortham.tlx is closed would prove nothing.
    ASSERT_GE(mainLexicon("ortham.tlx"), 0);
    // A word put into the user dictionary behind the session's back is seen only once the
    // lexicons are opened again: that shows whether OK reloaded them.
    uitest::writeFile(uitest::userDictionary(), "#LID 24941\r\nqwzxv\ti\r\n");
    // A result of 0 means the word was accepted, which needs the rewritten user dictionary to have
    // been loaded.
    auto reloaded = [] { return ORTH_CheckWord(ORTH_GetSid(), "qwzxv", nullptr, 0) == 0; };
    ASSERT_FALSE(reloaded());
    // The current language chosen again: the list stays, nothing is reopened, and the profile's
    // options are set (American English splits no words).
    ORTH_SetOption(ORTH_GetSid(), ORTH_SPLIT_WORDS_OPT, 1);
    EXPECT_EQ(options([](uitest::Script& s, HWND d) {
                  s.pick(d, 1059, "American English");
                  s.click(d, IDOK);
              }),
              0);
    char list[600];
    ORTH_GetMainLexFiles(list, sizeof list);
    EXPECT_STREQ(list, "ortham.tlx,ortham2.clx");
    // The option was switched on before the dialog opened, so finding it off shows that OK applied
    // the profile.
    EXPECT_FALSE(on(ORTH_SPLIT_WORDS_OPT));
    // Still unknown: the same list was chosen, so OK did not open the lexicons again.
    EXPECT_FALSE(reloaded());
    // Another language: its list is written and the lexicons are opened from it.
    EXPECT_EQ(options([](uitest::Script& s, HWND d) {
                  s.pick(d, 1059, "French (European)");
                  s.click(d, IDOK);
              }),
              0);
    // The new list lacks ortham.tlx, so that lexicon must be closed now, while the user dictionary
    // was reread and knows the word.
    ORTH_GetMainLexFiles(list, sizeof list);
    EXPECT_STREQ(list, "ortham2.clx");
    EXPECT_TRUE(on(ORTH_SPLIT_CONTRACTED_WORDS_OPT)) << "French splits contracted words";
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(mainLexicon("ortham.tlx"), ORTH_FILE_OPEN_ERR);
    EXPECT_GE(mainLexicon("ortham2.clx"), 0);
}

TEST_F(Options, AHostsTemplateWithTheSameIdsWorksThroughTheTmpltEntry) {
    uitest::Step step("host template");
    // The steps run only if a window with the host template's own title appears, which shows that
    // this template was used.
    EXPECT_EQ(options(
                  [](uitest::Script& s, HWND d) {
                      s.click(d, 1028);
                      s.click(d, 1053);
                      s.click(d, IDOK);
                  },
                  "Host Options", "TestOptionsDlg"),
              0);
    EXPECT_TRUE(on(ORTH_IGNORE_ALL_CAPS_WORDS_OPT));
    // Button 1053 stands for a depth of 75, the third value beside 30 and 50.
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 75);
}

TEST_F(Options, ASecondDialogWhileOneIsOpenIsRefused) {
    uitest::Step step("busy");
    int16_t second = 0;
    EXPECT_EQ(options([&](uitest::Script& s, HWND d) {
                  // Called on the script's thread while the test's thread is inside the options
                  // dialog; it must return at once with the error, since a dialog opened here
                  // would have no one to close it.
                  second = ORTH_EditLexDlg(uitest::topWindow());
                  s.click(d, IDCANCEL);
              }),
              ORTH_CANCELLED_ERR);
    EXPECT_EQ(second, ORTH_BUSY_ERR);
}

// What OK wrote is what a new process reads, in the INI file and in the registry.
TEST_F(Options, TheSettingsOkWritesAreReadByAFreshProcess) {
    // choose switches this process to the place; environment names the same place to the fresh
    // process.
    struct Place {
        const char* what;
        std::function<int16_t()> choose;
        std::string environment;
    } places[] = {
        {"ini", [] { return ORTH_SetIniFile(uitest::settingsFile().c_str()); },
         "ORTH_UI_SETTINGS=ini:" + uitest::settingsFile()},
        {"registry", [] { return ORTH_SetRegTreeName("HKEY_CURRENT_USER\\Software\\OrthUiTest"); },
         "ORTH_UI_SETTINGS=reg:HKEY_CURRENT_USER\\Software\\OrthUiTest"},
    };
    for (const Place& p : places) {
        uitest::Step step(p.what, 60);
        // Clears what an earlier run left in the registry, so the values read there come from this
        // run's OK.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrthUiTest");
        ASSERT_EQ(p.choose(), 0) << p.what;
        EXPECT_EQ(options([](uitest::Script& s, HWND d) {
                      // Clicks only where the state differs: the second pass starts from a session
                      // the first has already changed, and a plain click would flip the boxes
                      // back.
                      if (!s.checked(d, 1021)) s.click(d, 1021);
                      if (!s.checked(d, 1022)) s.click(d, 1022);
                      if (s.checked(d, 1050)) s.click(d, 1050);
                      s.click(d, 1051);
                      s.click(d, IDOK);
                  }),
                  0)
            << p.what;
        // The test to run there is marked DISABLED_, so it needs the flag; 0 is the result
        // expected when it passes.
        EXPECT_EQ(uitest::runAlone("FreshProcess.*", "--gtest_also_run_disabled_tests", p.environment.c_str()), 0u)
            << p.what;
    }
    // Back to the INI file before the key is deleted, so that later tests do not use the registry.
    ORTH_SetIniFile(uitest::settingsFile().c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrthUiTest");
}

// Runs only in the fresh process that the test above starts.
TEST(FreshProcess, DISABLED_ReadsTheOptionsOkWrote) {
    // The values mirror the clicks made before: 1021 and 1022 ticked, 1050 cleared, and 1051 for a
    // depth of 30. This test sets none of them itself, so they must come from the stored settings.
    EXPECT_TRUE(on(ORTH_IGNORE_CAPPED_WORDS_OPT));
    EXPECT_TRUE(on(ORTH_REPORT_DOUBLED_WORDS_OPT));
    EXPECT_EQ(ORTH_GetAutoCorrect(), 0);
    EXPECT_EQ(ORTH_GetMinSuggestDepth(), 30);
}

}  // namespace
