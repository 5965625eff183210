// The dictionary editor and the new-dictionary dialog driven as a user drives them, with the
// platform's file dialogs answered by typing a file name; the dictionaries and the settings read
// back from disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/managed_session.h"
#include "app/settings.h"
#include "dialog_driver.h"
#include "orth.h"
#include "ui_support.h"

namespace {

using Words = std::vector<std::string>;
constexpr char kTitle[] = "Dictionaries";
constexpr int kWord = 1001, kFiles = 1002, kAddFile = 1003, kRemoveFile = 1004, kAddWord = 1014, kDeleteWord = 1015,
              kNewFile = 1016, kImport = 1024, kExport = 1025, kLanguage = 1029, kOtherWord = 1057, kAction = 1058;

// Opens the dictionary editor, runs the steps once the window is there and closes it with Cancel.
// The tests expect 0 even so, because additions and deletions are written as they are made and not
// on closing.
int editor(const std::function<void(uitest::Script&, HWND)>& steps, const char* title = kTitle,
           const char* editTemplate = nullptr, const char* newTemplate = nullptr) {
    std::vector<std::string> problems;
    int r = uitest::runDialog(
        [&] {
            return editTemplate
                       ? ORTH_EditLexDlgTmplt(uitest::topWindow(), GetModuleHandleA(nullptr), editTemplate, newTemplate)
                       : ORTH_EditLexDlg(uitest::topWindow());
        },
        [&](uitest::Script& s) {
            if (HWND d = s.window(title)) {
                steps(s, d);
                s.click(d, IDCANCEL);
            }
        },
        &problems);
    // Reported here, after the script thread has ended, so that the failures land in the running
    // test on its own thread.
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return r;
}

// Reads the list from the settings afresh at each call, so a test can ask for it while the dialog
// is still open and see that a change was saved at once.
std::string userLexFiles() {
    char list[1024];
    orth::app::readSetting("UserLexFiles", "?", list, sizeof list);
    return list;
}

// Each test starts from new settings with one user dictionary, user.tlx, in which recieve is
// changed to receive; many of the expected lists below build on that entry.
class Editor : public testing::Test {
protected:
    void SetUp() override { uitest::freshSettings(); }
    std::string dictionary() { return uitest::readFile(uitest::userDictionary()); }
};

TEST_F(Editor, WithoutUserDictionariesOnlyAddingAndCreatingFilesIsOffered) {
    uitest::Step step("no dictionaries");
    // Replaces what SetUp prepared: an empty list leaves the dialog without a dictionary.
    uitest::freshSettings("UserLexFiles=\r\n");
    EXPECT_EQ(editor([](uitest::Script& s, HWND d) {
                  EXPECT_EQ(s.entries(d, kFiles), Words{});
                  EXPECT_EQ(s.entries(d, kWord), Words{});
                  EXPECT_EQ(s.selected(d, kAction), "Ignore (skip)");
                  for (int id : {kAddWord, kDeleteWord, kImport, kExport, kRemoveFile})
                      EXPECT_FALSE(s.enabled(d, id)) << id;
                  for (int id : {kAddFile, kNewFile}) EXPECT_TRUE(s.enabled(d, id)) << id;
              }),
              0);
}

TEST_F(Editor, WordsAreAddedWithTheirActionAndOtherWordAndDeleted) {
    uitest::Step step("add and delete words");
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  EXPECT_EQ(s.selected(d, kFiles), "user.tlx");
                  EXPECT_EQ(s.text(d, kLanguage), "American English");
                  EXPECT_EQ(s.entries(d, kWord), Words{"recieve"});
                  EXPECT_EQ(s.selected(d, kAction), "Auto change (use case of other word)");
                  EXPECT_EQ(s.text(d, kOtherWord), "receive");
                  s.type(d, kWord, "zorbix");
                  s.pick(d, kAction, "Exclude (treat as misspelled)");
                  // The field may still hold receive from the entry selected before, so it is
                  // cleared before the word is added.
                  s.type(d, kOtherWord, "");
                  s.click(d, kAddWord);
                  s.type(d, kWord, "colour");
                  s.pick(d, kAction, "Conditionally change (use case of checked word)");
                  s.type(d, kOtherWord, "color");
                  s.click(d, kAddWord);
                  EXPECT_EQ(s.entries(d, kWord), (Words{"colour", "recieve", "zorbix"}));
                  EXPECT_EQ(s.selected(d, kWord), "colour");
                  // A line holds the word, a tab, an action letter and the other word directly
                  // after it: Exclude without another word gives e, a conditional change to color
                  // gives Ccolor.
                  EXPECT_NE(dictionary().find("\r\nzorbix\te\r\n"), std::string::npos) << dictionary();
                  EXPECT_NE(dictionary().find("\r\ncolour\tCcolor\r\n"), std::string::npos) << dictionary();
                  // Picking the word again must bring back the action it was saved with.
                  s.pick(d, kWord, "zorbix");
                  EXPECT_EQ(s.selected(d, kAction), "Exclude (treat as misspelled)");
                  s.click(d, kDeleteWord);
                  EXPECT_EQ(s.entries(d, kWord), (Words{"colour", "recieve"}));
              }),
              0);
    EXPECT_EQ(dictionary().find("zorbix"), std::string::npos) << dictionary();
}

TEST_F(Editor, AddingAFileSelectsAListedOneRefusesAMainDictionaryAndSavesTheList) {
    uitest::Step step("add files", 40);
    uitest::writeFile(uitest::testFile("other.tlx"), "#LID 24941\r\nzebra\r\n");
    // Begins with the listed name user.tlx, so a comparison by prefix would take it for that file.
    uitest::writeFile(uitest::testFile("user.tlx.old"), "#LID 24941\r\nold\r\n");
    // The result is ignored: a folder left by an earlier run serves as well.
    CreateDirectoryA(uitest::testFile("sub").c_str(), nullptr);
    uitest::writeFile(uitest::testFile("sub\\user.tlx"), "#LID 24941\r\nsubword\r\n");
    std::string mainDictionary = uitest::dictionaryFolder() + "\\ortham2.clx";
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  // press() and not click(): the button opens a modal file dialog, and a sent
                  // click would block the script that has to answer it.
                  s.press(d, kAddFile);
                  s.file("Add Dictionary File", uitest::userDictionary());
                  EXPECT_EQ(s.entries(d, kFiles), Words{"user.tlx"});
                  s.press(d, kAddFile);
                  s.file("Add Dictionary File", mainDictionary);
                  EXPECT_EQ(s.message("Edit dictionary"), mainDictionary + " is not a user dictionary");
                  EXPECT_EQ(s.entries(d, kFiles), Words{"user.tlx"});
                  // A file of a listed name in another folder, and a name that only begins like
                  // a listed one, are other dictionaries.
                  s.press(d, kAddFile);
                  s.file("Add Dictionary File", uitest::testFile("sub\\user.tlx"));
                  // The word list tells the two user.tlx apart, since the file list shows names
                  // without folders.
                  EXPECT_EQ(s.entries(d, kWord), Words{"subword"});
                  s.press(d, kAddFile);
                  s.file("Add Dictionary File", uitest::testFile("user.tlx.old"));
                  s.press(d, kAddFile);
                  s.file("Add Dictionary File", uitest::testFile("other.tlx"));
                  EXPECT_EQ(s.entries(d, kFiles), (Words{"user.tlx", "user.tlx", "user.tlx.old", "other.tlx"}));
                  EXPECT_EQ(s.selected(d, kFiles), "other.tlx");
                  EXPECT_EQ(s.entries(d, kWord), Words{"zebra"});
                  // The dictionary in the sub folder is saved with its full path, the others by
                  // name alone.
                  EXPECT_EQ(userLexFiles(),
                            "user.tlx," + uitest::testFile("sub\\user.tlx") + ",user.tlx.old,other.tlx");
              }),
              0);
}

TEST_F(Editor, ANewDictionaryGetsTheTlxExtensionOnlyWhenItsNameHasNone) {
    uitest::Step step("new dictionaries", 40);
    // Removes files of an earlier run, so that the checks at the end prove these were created now.
    DeleteFileA(uitest::testFile("mywords.TLX").c_str());
    DeleteFileA(uitest::testFile("my.words").c_str());
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  // mywords has no dot and becomes mywords.TLX; my.words already has an extension
                  // and stays as typed.
                  for (const char* name : {"mywords", "my.words"}) {
                      s.press(d, kNewFile);
                      HWND n = s.window("New Dictionary");
                      if (!n) return;
                      EXPECT_EQ(s.selected(n, 1023), "Any");
                      s.type(n, 1027, name);
                      s.pick(n, 1023, "British English");
                      s.click(n, IDOK);
                  }
                  s.press(d, kNewFile);
                  if (HWND n = s.window("New Dictionary")) s.click(n, IDCANCEL);
                  EXPECT_EQ(s.entries(d, kFiles), (Words{"user.tlx", "mywords.TLX", "my.words"}));
                  EXPECT_EQ(s.selected(d, kFiles), "my.words");
                  EXPECT_EQ(s.text(d, kLanguage), "British English");
              }),
              0);
    EXPECT_NE(GetFileAttributesA(uitest::testFile("mywords.TLX").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA(uitest::testFile("my.words").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(userLexFiles(), "user.tlx,mywords.TLX,my.words");
}

TEST_F(Editor, ImportTakesWordsOnceSkipsCommentsAndKeepsTheEntriesItHasAlready) {
    uitest::Step step("import", 40);
    std::string list = uitest::testFile("list.txt");
    // The first line is a comment. The others split at the space and the semicolon into colour,
    // grey, colour, colour, x and recieve, of which colour, grey and x are new.
    uitest::writeFile(list, "# word list\r\ncolour grey\r\ncolour\r\ncolour;x\r\nrecieve\r\n");
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  s.press(d, kImport);
                  s.file("Import Dictionary", list);
                  EXPECT_EQ(s.messageIfAny("Edit dictionary", 300), "");
                  EXPECT_EQ(s.entries(d, kWord), (Words{"colour", "grey", "recieve", "x"}));
                  s.pick(d, kWord, "recieve");
                  EXPECT_EQ(s.selected(d, kAction), "Auto change (use case of other word)");
              }),
              0);
    std::string text = dictionary();
    for (const char* w : {"colour", "grey", "x"})
        EXPECT_NE(text.find(std::string("\r\n") + w + "\r\n"), std::string::npos) << w << " in " << text;
    for (const char* w : {"word", "list"}) EXPECT_EQ(text.find(w), std::string::npos) << w << " in " << text;
    // Equal first and last positions mean that the word is there once, though the list names it
    // three times.
    EXPECT_EQ(text.find("colour"), text.rfind("colour")) << text;
}

TEST_F(Editor, ExportWritesWordTabActionAndOtherWordAndReimportsAsWords) {
    uitest::Step step("export", 40);
    uitest::freshSettings("", "#LID 24941\r\nrecieve\tareceive\r\nzebra\ti\r\n");
    std::string out = uitest::testFile("export.txt");
    DeleteFileA(out.c_str());
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  s.press(d, kExport);
                  s.file("Export Dictionary", out);
                  s.press(d, kImport);
                  s.file("Import Dictionary", out);
                  // The tab separates words on import, so areceive (action letter and other word
                  // run together) and i come in as words of their own.
                  EXPECT_EQ(s.entries(d, kWord), (Words{"areceive", "i", "recieve", "zebra"}));
              }),
              0);
    EXPECT_EQ(uitest::readFile(out), "recieve\tareceive\r\nzebra\ti\r\n");
}

TEST_F(Editor, RemovingADictionarySavesTheListAtOnceAndKeepsTheFile) {
    uitest::Step step("remove a dictionary");
    uitest::writeFile(uitest::testFile("other.tlx"), "#LID 24941\r\nzebra\r\n");
    uitest::freshSettings("UserLexFiles=user.tlx,other.tlx\r\n");
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  s.pick(d, kFiles, "other.tlx");
                  s.click(d, kRemoveFile);
                  EXPECT_EQ(s.entries(d, kFiles), Words{"user.tlx"});
                  EXPECT_EQ(userLexFiles(), "user.tlx");
              }),
              0);
    EXPECT_EQ(uitest::readFile(uitest::testFile("other.tlx")), "#LID 24941\r\nzebra\r\n");
}

TEST_F(Editor, AHostsTemplatesWithTheSameIdsWorkThroughTheTmpltEntry) {
    uitest::Step step("host templates");
    DeleteFileA(uitest::testFile("hostwords.TLX").c_str());
    EXPECT_EQ(editor(
                  [&](uitest::Script& s, HWND d) {
                      s.press(d, kNewFile);
                      // This title belongs to the host's template, so finding the window shows
                      // that the second template was used as well.
                      if (HWND n = s.window("Host New Dictionary")) {
                          s.type(n, 1027, "hostwords");
                          s.click(n, IDOK);
                      }
                      EXPECT_EQ(s.entries(d, kFiles), (Words{"user.tlx", "hostwords.TLX"}));
                  },
                  "Host Dictionaries", "TestEditLexDlg", "TestNewLexDlg"),
              0);
}

TEST_F(Editor, ImportsOfBinaryHugeOrLongLinedFilesLoseNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        Words words;          // what the word list then shows
        const char* message;  // the message box's text, or null for none
    };
    std::string binary;
    // 7 and 256 share no factor, so each run of 256 steps gives each byte value once (0, 7, 14 and
    // so on); 4096 steps repeat that 16 times, zero bytes and control characters included.
    for (int i = 0; i < 4096; ++i) binary += char(i * 7 % 256);
    // Each line has 28 bytes, so 374,492 of them pass the 10 MiB mark, yet only five different
    // words come out.
    std::string huge;
    while (huge.size() < (10u << 20)) huge += "lorem ipsum dolor sit amet\r\n";
    // Cut at 80, a line gives pieces of 80, 80 and 40 letters; the first two shorten to the same
    // 63-letter word, and the second line repeats it all, so two words remain.
    std::string longLine(200, 'q');
    Case cases[] = {
        {"binary", binary, {}, nullptr},
        {"huge", huge, {"amet", "dolor", "ipsum", "lorem", "recieve", "sit"}, nullptr},
        // Words are cut to 80 characters and the engine keeps 63 of them.
        {"200-character lines",
         longLine + "\r\n" + longLine + "\r\n",
         {std::string(40, 'q'), std::string(63, 'q'), "recieve"},
         nullptr},
    };
    for (const Case& c : cases) {
        uitest::Step step(c.what, 120);
        // Starts each case anew, so that words imported by the one before do not show up in the
        // list.
        uitest::freshSettings();
        std::string path = uitest::testFile("import.bin");
        uitest::writeFile(path, c.bytes);
        std::string shown, message;
        EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                      s.press(d, kImport);
                      s.file("Import Dictionary", path);
                      message = s.messageIfAny("Edit dictionary", 500);
                      Words words = s.entries(d, kWord);
                      // No expected words, as in the binary case, means that only the survival of
                      // recieve is checked.
                      if (!c.words.empty()) {
                          EXPECT_EQ(words, c.words) << c.what;
                      }
                      EXPECT_NE(std::find(words.begin(), words.end(), "recieve"), words.end()) << c.what;
                  }),
                  0)
            << c.what;
        EXPECT_EQ(message, c.message ? c.message : "") << c.what;
        EXPECT_NE(dictionary().find("recieve\tareceive"), std::string::npos) << c.what;
    }
}

TEST_F(Editor, AnExportThatCannotBeWrittenSaysSo) {
    uitest::Step step("export to a locked file", 40);
    std::string out = uitest::testFile("locked.txt");
    uitest::writeFile(out, "keep me\r\n");
    // Share mode 0 refuses other opens of the file for as long as this handle lives.
    HANDLE lock = CreateFileA(out.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::string message;
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  s.press(d, kExport);
                  // The file exists, so the save dialog asks whether to replace it and needs its
                  // Yes.
                  s.file("Export Dictionary", out, true);
                  message = s.message("Edit dictionary");
              }),
              0);
    // Closed before the file is read back, since the lock would refuse the test's own read too.
    CloseHandle(lock);
    EXPECT_EQ(message, "Can't open " + out);
    EXPECT_EQ(uitest::readFile(out), "keep me\r\n");
}

TEST_F(Editor, ADictionaryThatVanishedOrCannotBeWrittenLosesNoWordAndSaysWhatFailed) {
    uitest::Step step("vanished and locked dictionaries", 40);
    // Sets all three controls, so no value of the selected entry gets into the new one. press() is
    // used because a failed addition opens a message box, which would hold up a sent click.
    auto addWord = [](uitest::Script& s, HWND d, const char* word) {
        s.type(d, kWord, word);
        s.pick(d, kAction, "Ignore (skip)");
        s.type(d, kOtherWord, "");
        s.press(d, kAddWord);
    };
    std::string message;
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  // Deleted while the editor has it loaded: the words in memory must survive and
                  // be written to a new file.
                  DeleteFileA(uitest::userDictionary().c_str());
                  addWord(s, d, "alpha");
                  // The click was only posted; this wait also gives the dialog time to add the
                  // word before the list is read.
                  message = s.messageIfAny("Edit dictionaries", 500);
                  EXPECT_EQ(s.entries(d, kWord), (Words{"alpha", "recieve"}));
              }),
              0);
    EXPECT_EQ(message, "");
    // The file is back whole, with its language line, the old entry and the new one.
    EXPECT_EQ(dictionary(), "#LID 24941\r\nalpha\ti\r\nrecieve\tareceive\r\n");

    // Another program holds the file open and lets no one write it.
    std::string before = dictionary();
    // FILE_SHARE_READ lets others read the file, while opening it for writing fails.
    HANDLE lock = CreateFileA(uitest::userDictionary().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(editor([&](uitest::Script& s, HWND d) {
                  addWord(s, d, "beta");
                  message = s.message("Edit dictionaries");
              }),
              0);
    CloseHandle(lock);
    EXPECT_EQ(message, "Can't add word");
    EXPECT_EQ(dictionary(), before);
}

}  // namespace
