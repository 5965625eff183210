// The check-spelling dialog driven as a user drives it, over edit and rich-edit controls and a
// caller's buffer: whole sessions of commands with the text, the result, the user dictionary on
// disk and the statistics read back afterwards, and the cases where a check must stop safely.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "dialog_driver.h"
#include "orth.h"
#include "ui_support.h"

namespace {

constexpr char kTitle[] = "Check Spelling";
// Two of these buttons change their meaning with the state of the dialog: kChange becomes Delete
// for a doubled word or an emptied box, and kIgnore becomes Undo edit once the box has been
// edited.
constexpr int kLabel = 1011, kChangeTo = 1012, kSuggestions = 1009, kIgnore = 1001, kIgnoreAll = 1002, kAdd = 1005,
              kChange = 1003, kChangeAll = 1004, kSuggest = 1006, kUndo = 1007, kText = 1050;

// One step of a session: the word the dialog must be showing, and what the user does.
enum class Do { Ignore, IgnoreAll, Change, ChangeAll, Delete, Add, Undo, Cancel };
struct Command {
    const char* word;  // the problem shown in the change-to box
    Do what;
    // Null leaves the box as the dialog filled it.
    const char* to = nullptr;  // Change, Change All: typed into the box, or "=X" to pick suggestion X
};

// The word is compared before anything is pressed, so a session that has got out of step fails at
// the first wrong word and does not act on another problem. With "=words" the entry "words" is
// picked from the suggestions; without the equals sign the text is typed into the box.
void perform(uitest::Script& s, HWND d, const Command& c) {
    std::string shown = s.text(d, kChangeTo);
    if (shown != c.word) return s.fail("the dialog shows '" + shown + "', not '" + c.word + "'");
    if (c.to && c.to[0] == '=')
        s.pickListed(d, kSuggestions, c.to + 1);
    else if (c.to)
        s.type(d, kChangeTo, c.to);
    switch (c.what) {
        case Do::Ignore:
            return s.click(d, kIgnore);
        case Do::IgnoreAll:
            return s.click(d, kIgnoreAll);
        // Change and Delete are the same button, so the two names only tell the reader of a
        // session what is expected to happen.
        case Do::Change:
        case Do::Delete:
            return s.click(d, kChange);
        case Do::ChangeAll:
            return s.click(d, kChangeAll);
        case Do::Add:
            return s.click(d, kAdd);
        case Do::Undo:
            return s.click(d, kUndo);
        case Do::Cancel:
            return s.click(d, IDCANCEL);
    }
}

// Runs the commands in the open dialog; after the last one the dialog must have closed.
void session(uitest::Script& s, const std::vector<Command>& commands) {
    // The handle is fetched once and serves the whole session, so the commands must all belong to
    // one opening of the dialog.
    HWND d = s.window(kTitle);
    if (!d) return;
    for (const Command& c : commands) {
        // A dialog that closes early means fewer problems were found than the session lists; the
        // failure names the first command left over.
        if (!IsWindow(d)) return s.fail(std::string("the dialog closed before '") + c.word + "'");
        perform(s, d, c);
    }
    // Closing is given up to 40 waits of 25 ms, one second in all. A dialog still open after that
    // has found a problem the session does not list, and the failure shows which word it is.
    for (int i = 0; i < 40 && IsWindow(d); ++i) Sleep(25);
    if (IsWindow(d)) s.fail("the dialog stayed open after the last command, showing '" + s.text(d, kChangeTo) + "'");
}

// Opens the dialog through one callback and drives it with the other. What the script noted as
// wrong is turned into test failures only after the dialog has returned, and these do not stop the
// test, so the caller's own expectations still run on the returned result.
int run(const std::function<int()>& open, const std::function<void(uitest::Script&)>& script) {
    std::vector<std::string> problems;
    int r = uitest::runDialog(open, script, &problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return r;
}

std::string withoutCrLf(std::string text) {
    // Each replacement shortens the text by one character, so the loop ends although the search
    // starts again from the front each time: "a\r\nb" has four characters and becomes "a\nb" with
    // three.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
}

// The text of a control as its own messages give it (rich edits of the second generation show a
// paragraph break as CR).
std::string textOf(HWND control) {
    char cls[32];
    GetClassNameA(control, cls, sizeof cls);
    // The carriage returns of this class become line feeds here, the same form withoutCrLf gives
    // the expected text, so the two can be compared directly. The comparison of the class name
    // ignores case, as window class names do.
    if (!lstrcmpiA(cls, "RichEdit20A")) {
        std::string t = uitest::controlText(control);
        for (char& c : t)
            if (c == '\r') c = '\n';
        return t;
    }
    int n = GetWindowTextLengthA(control);
    // One character more than the length is needed for the terminator GetWindowTextA writes; the
    // resize afterwards drops it again, so that it does not count in comparisons.
    std::string t(size_t(n) + 1, '\0');
    GetWindowTextA(control, t.data(), n + 1);
    t.resize(size_t(n));
    return t;
}

class Check : public testing::Test {
protected:
    // Each test starts from fresh settings, so words added or options stored by one do not decide
    // the outcome of the next.
    void SetUp() override { uitest::freshSettings(); }
};

struct SessionCase {
    const char* what;
    std::string text;
    std::vector<Command> commands;
    // Written with CR LF breaks; the test shortens them for the control that counts a break as one
    // character.
    std::string result;          // the text afterwards
    // A zero stands for success here because the length to expect depends on the kind of control
    // and is worked out in the test.
    int16_t status;              // 0: the length of the result is returned; else this result
    const char* dictionaryWord;  // a word Add must have put into user.tlx, or null
    int32_t changes, problems;   // ORTH_GetStatistics
};

// The counts show how the statistics work. Change all on "wrods" replaces two occurrences, so it
// adds two changes but only one problem; with "zorbix" that makes two of each. Ignore all on the
// accented word counts one problem, as its second occurrence is passed over. In the cancelled
// session "teh" is asked about twice, because a plain change holds for one occurrence, and "wrold"
// counts as the third problem although it was left alone.
std::vector<SessionCase> sessions() {
    return {
        {"changes typed and an ignore over two paragraphs",
         "Ths is a tset.\r\nSecond paragraf here.",
         {{"Ths", Do::Change, "This"}, {"tset", Do::Change, "test"}, {"paragraf", Do::Ignore}},
         "This is a test.\r\nSecond paragraf here.",
         0,
         nullptr,
         2,
         3},
        {"accented letters, ignore all and a change",
         "Caf\xe9 and na\xefve wrold, and na\xefve.",
         {{"na\xefve", Do::IgnoreAll}, {"wrold", Do::Change, "world"}},
         "Caf\xe9 and na\xefve world, and na\xefve.",
         0,
         nullptr,
         1,
         2},
        {"change all to a suggestion, then add",
         "wrods and wrods and zorbix",
         {{"wrods", Do::ChangeAll, "=words"}, {"zorbix", Do::Add}},
         "words and words and zorbix",
         0,
         "zorbix",
         2,
         2},
        {"cancel after two changes",
         "teh cat teh dog wrold",
         {{"teh", Do::Change, "the"}, {"teh", Do::Change, "the"}, {"wrold", Do::Cancel}},
         "the cat the dog wrold",
         ORTH_CANCELLED_ERR,
         nullptr,
         2,
         3},
    };
}

TEST_F(Check, WholeSessionsInEachKindOfControlAndInABuffer) {
    // The four sessions run against each of three control classes and a plain buffer, sixteen runs
    // in all, with the same commands and the same expected counts.
    for (const char* kind : {"Edit", "RICHEDIT", "RichEdit20A", "block"}) {
        for (const SessionCase& c : sessions()) {
            std::string label = std::string(kind) + ": " + c.what;
            uitest::Step step(label.c_str(), 40);
            // The fixture resets the settings only once per test, so each run has to do it again;
            // otherwise "zorbix", added in one run, would already be known in the next and the
            // dialog would not stop at it.
            uitest::freshSettings();
            uitest::Frame frame;
            bool block = !std::strcmp(kind, "block");
            bool collapsed = !std::strcmp(kind, "RichEdit20A");
            HWND control = block ? nullptr : frame.control(kind, c.text.c_str());
            std::vector<char> buffer(c.text.begin(), c.text.end());
            // The 64 zero bytes leave room for the text to grow and keep it terminated, since the
            // result is read back as a C string.
            buffer.resize(c.text.size() + 64, '\0');
            int r = run(
                [&] {
                    return block ? ORTH_CheckBlockDlg(frame.window(), buffer.data(), int32_t(c.text.size()),
                                                      int32_t(buffer.size()), 0)
                                 : ORTH_CheckCtrlDlg(frame.window(), control, 0);
                },
                [&](uitest::Script& s) { session(s, c.commands); });
            // RichEdit20A holds a paragraph break as one character, which alters the returned
            // length too. The first session ends with 38 characters in the other kinds and 37 in
            // this one.
            std::string expected = collapsed ? withoutCrLf(c.result) : c.result;
            std::string got = block ? std::string(buffer.data()) : textOf(control);
            EXPECT_EQ(got, expected) << label;
            EXPECT_EQ(r, c.status ? c.status : int(expected.size())) << label;
            if (c.dictionaryWord) {
                // The line break in front makes the word match only at the start of a line, so it
                // is not found inside a longer entry.
                EXPECT_NE(uitest::readFile(uitest::userDictionary()).find(std::string("\r\n") + c.dictionaryWord),
                          std::string::npos)
                    << label;
            }
            // Starting from -1 tells a count that was not written from a true zero.
            int32_t words = -1, changes = -1, problems = -1;
            ORTH_GetStatistics(&words, &changes, &problems);
            // The word count is that of the text as it stands after the changes, and it covers the
            // whole text even when the session was cancelled part of the way.
            EXPECT_EQ(words, ORTH_CountStringWords(ORTH_GetSid(), expected.c_str())) << label;
            EXPECT_EQ(changes, c.changes) << label;
            EXPECT_EQ(problems, c.problems) << label;
        }
    }
}

TEST_F(Check, ATextWithoutProblemsClosesAtOnceWithItsLength) {
    uitest::Step step("no problems");
    char text[64] = "The cat sat on the mat.";
    // The script is empty, so nothing here would press a button: the check has to end by itself.
    // The 23 returned is the text's length without its terminator.
    int r =
        run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 23, sizeof text, 0); }, [](uitest::Script&) {});
    EXPECT_EQ(r, 23);
    EXPECT_STREQ(text, "The cat sat on the mat.");
}

TEST_F(Check, AShownBlockIsSearchedOnceTheDialogIsUpAndShowsEveryChange) {
    uitest::Step step("show text");
    char text[128] = "One wrold and anothr.";
    std::string shownFirst, shownAfter;
    bool visible = false;
    // The last argument, 1 here and 0 in the other block tests, asks for the text to be shown in
    // the dialog.
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 21, sizeof text, 1); },
                [&](uitest::Script& s) {
                    HWND d = s.window(kTitle);
                    if (!d) return;
                    visible = IsWindowVisible(GetDlgItem(d, kText));
                    shownFirst = s.text(d, kText);
                    perform(s, d, {"wrold", Do::Change, "world"});
                    // Read while the dialog waits at the second problem, so the change must
                    // already be visible before the check ends. The cancel that follows does not
                    // take it back.
                    shownAfter = s.text(d, kText);
                    perform(s, d, {"anothr", Do::Cancel});
                });
    EXPECT_TRUE(visible);
    EXPECT_EQ(shownFirst, "One wrold and anothr.");
    EXPECT_EQ(shownAfter, "One world and anothr.");
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_STREQ(text, "One world and anothr.");
}

TEST_F(Check, TwoAutomaticChangesIntoEachOtherStopAfterFiveAndTheWordIsSkipped) {
    uitest::Step step("auto-change loop");
    // Each entry turns one word into the other. The letter after the tab is not part of the
    // replacement, as the resulting text shows. The word goes from qqa to qqb, qqa, qqb, qqa and
    // qqb; the fifth change is the last, which leaves "the qqb cat" and a count of five.
    uitest::freshSettings("", "#LID 24941\r\nqqa\taqqb\r\nqqb\taqqa\r\n");
    char text[64] = "the qqa cat";
    int r =
        run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 11, sizeof text, 0); }, [](uitest::Script&) {});
    EXPECT_EQ(r, 11);
    EXPECT_STREQ(text, "the qqb cat");
    int32_t changes = 0;
    ORTH_GetStatistics(nullptr, &changes, nullptr);
    EXPECT_EQ(changes, 5);
}

TEST_F(Check, ChangeAllToTheSameWordRecordsNothingAndTheWordComesBack) {
    uitest::Step step("change all to itself");
    char text[64] = "teh cat teh";
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 11, sizeof text, 0); },
                [](uitest::Script& s) {
                    // Three commands for two occurrences: the change to itself leaves the first
                    // "teh" a problem, so it is shown again and ignored, and then the second one
                    // is shown. A recorded change would have dealt with that one without asking.
                    session(s, {{"teh", Do::ChangeAll, "teh"}, {"teh", Do::Ignore}, {"teh", Do::Ignore}});
                });
    EXPECT_EQ(r, 11);
    EXPECT_STREQ(text, "teh cat teh");
}

TEST_F(Check, ADoubledWordOffersDeleteAndEmptyingTheBoxDoesToo) {
    uitest::Step step("doubled words");
    // The option is switched on for this test alone and put back once the dialog has closed.
    ORTH_SetOption(ORTH_GetSid(), ORTH_REPORT_DOUBLED_WORDS_OPT, 1);
    char text[64] = "it is is here, wrold";
    std::string doubledLabel, deleteText, emptiedText;
    std::vector<bool> disabled;
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 20, sizeof text, 0); },
                [&](uitest::Script& s) {
                    HWND d = s.window(kTitle);
                    if (!d) return;
                    doubledLabel = s.text(d, kLabel);
                    deleteText = s.text(d, kChange);
                    // For a doubled word the buttons that act on a spelling are off; what remains
                    // is to delete the word, ignore it or leave.
                    for (int id : {kIgnoreAll, kChangeAll, kAdd, kSuggest}) disabled.push_back(!s.enabled(d, id));
                    // The button reads Delete at this point. It removes the second "is" together
                    // with one space, so the text shrinks from 20 to 17 characters and the check
                    // moves on to "wrold".
                    s.click(d, kChange);
                    if (s.text(d, kChangeTo) != "wrold") return s.fail("not at wrold after the deletion");
                    // Only the label is read after the box has been emptied. The check is then
                    // cancelled, so "wrold" stays in the text.
                    s.type(d, kChangeTo, "");
                    emptiedText = s.text(d, kChange);
                    s.click(d, IDCANCEL);
                });
    ORTH_SetOption(ORTH_GetSid(), ORTH_REPORT_DOUBLED_WORDS_OPT, 0);
    EXPECT_EQ(doubledLabel, "Dou&bled word:");
    EXPECT_EQ(deleteText, "&Delete");
    EXPECT_EQ(disabled, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(emptiedText, "&Delete");
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_STREQ(text, "it is here, wrold");
}

TEST_F(Check, UndoRightAfterChangeAllRestoresTheLastOccurrenceAndWithdrawsTheEntry) {
    uitest::Step step("undo after change all");
    uitest::Frame frame;
    HWND edit = frame.control("RichEdit20A", "teh cat teh dog wrold");
    int r = run(
        [&] { return ORTH_CheckCtrlDlg(frame.window(), edit, 0); },
        [](uitest::Script& s) {
            // Change all replaces both occurrences and the dialog stops at "wrold", which is
            // therefore the word shown when Undo is pressed. Undo returns to the second "teh" and
            // restores it. Had the change-all entry survived, the word would be replaced again
            // without a question; instead it is shown and can be ignored. The first occurrence
            // stays changed.
            session(s,
                    {{"teh", Do::ChangeAll, "the"}, {"wrold", Do::Undo}, {"teh", Do::Ignore}, {"wrold", Do::Cancel}});
        });
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_EQ(uitest::controlText(edit), "the cat teh dog wrold");
}

TEST_F(Check, AnyDialogEntryWhileTheCheckIsOpenIsRefused) {
    uitest::Step step("busy");
    char text[32] = "wrold";
    std::vector<int> second;
    uitest::Frame frame;
    HWND edit = frame.control("Edit", "x");
    int r =
        run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 5, sizeof text, 0); },
            [&](uitest::Script& s) {
                HWND d = s.window(kTitle);
                char other[8] = "teh";
                // These calls are made while the outer check is still open. Each must come back at
                // once with the busy result, including the last one, which opens no dialog but
                // would change the dictionaries in use.
                second = {ORTH_CheckBlockDlg(nullptr, other, 3, sizeof other, 0), ORTH_CheckCtrlDlg(nullptr, edit, 0),
                          ORTH_OptionsDlg(nullptr), ORTH_EditLexDlg(nullptr), ORTH_SetMainLexFiles("x.clx")};
                // The outer call returns only when its dialog closes, so the script has to cancel
                // it.
                if (d) s.click(d, IDCANCEL);
            });
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_EQ(second, std::vector<int>(5, ORTH_BUSY_ERR));
}

TEST_F(Check, ControlsThatAreNotThereAreRefused) {
    uitest::Step step("bad controls");
    uitest::Frame frame;
    HWND gone = frame.control("Edit", "teh");
    // Gives a handle that is not null but no longer names a window, a separate case from the null
    // one.
    DestroyWindow(gone);
    EXPECT_EQ(ORTH_CheckCtrlDlg(frame.window(), nullptr, 0), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(ORTH_CheckCtrlDlg(frame.window(), gone, 0), ORTH_NOT_SUPPORTED_ERR);
    char small[4] = "teh";
    // Three characters in a buffer declared as three leave no place for the terminator. The calls
    // in this test go without a script, so each has to be refused before a dialog opens.
    EXPECT_EQ(ORTH_CheckBlockDlg(frame.window(), small, 3, 3, 0), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_STREQ(small, "teh");
}

TEST_F(Check, AChangeTooLongForTheBufferSaysSoAndLeavesTheTextWhole) {
    uitest::Step step("buffer too small");
    // The text and its terminator fill all eight bytes. Replacing "teh" by "there" would need two
    // more, so even this small growth cannot fit.
    char text[8] = "a teh b";
    std::string message;
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 7, sizeof text, 0); },
                [&](uitest::Script& s) {
                    HWND d = s.window(kTitle);
                    if (!d) return;
                    s.type(d, kChangeTo, "there");
                    // Here and in the later tests, press is used where the button brings up
                    // another window and click where it does not. No button follows the message:
                    // the check ends by itself with the error as its result.
                    s.press(d, kChange);
                    message = s.message("Check spelling");
                });
    EXPECT_EQ(message, "Can't replace word; probably out of space");
    EXPECT_EQ(r, ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_STREQ(text, "a teh b");
}

TEST_F(Check, AnAddThatCannotBeWrittenSaysSoAndTheWordStillPasses) {
    uitest::Step step("add to a locked dictionary");
    // Sharing for reading only keeps others from opening the file for writing as long as this
    // handle is open, which makes the add fail.
    HANDLE lock = CreateFileA(uitest::userDictionary().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    // Without the lock the add would succeed and the test would prove nothing, so it stops here.
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    char text[64] = "zorbix and zorbix wrold";
    std::string message, next;
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 23, sizeof text, 0); },
                [&](uitest::Script& s) {
                    HWND d = s.window(kTitle);
                    if (!d) return;
                    s.press(d, kAdd);
                    message = s.message("Check spelling");
                    // The second "zorbix" lies between the added word and "wrold". That the dialog
                    // shows "wrold" next means the word passes for this check even though it did
                    // not reach the file.
                    next = s.text(d, kChangeTo);
                    s.click(d, IDCANCEL);
                });
    CloseHandle(lock);
    EXPECT_EQ(message, "Can't add word to user dictionary");
    EXPECT_EQ(next, "wrold");
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_EQ(uitest::readFile(uitest::userDictionary()).find("zorbix"), std::string::npos);
}

TEST_F(Check, AFixedOriginPlacesTheDialogAndAMovedDialogIsRememberedWhereItWasLeft) {
    uitest::Step step("placement");
    char text[32] = "a wrold";
    RECT fixed{};
    ASSERT_EQ(ORTH_SetDialogOrigin(40, 50), 0);
    run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 7, sizeof text, 0); },
        [&](uitest::Script& s) {
            if (HWND d = s.window(kTitle)) {
                GetWindowRect(d, &fixed);
                // Cancelling leaves "wrold" in the text, so the second run below has a problem to
                // stop at and a dialog to move.
                s.click(d, IDCANCEL);
            }
        });
    EXPECT_EQ(fixed.left, 40);
    EXPECT_EQ(fixed.top, 50);
    // Without a fixed origin the dialog's last place is what the settings keep at shutdown.
    orth::app::appState().originFixed = false;
    run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 7, sizeof text, 0); },
        [&](uitest::Script& s) {
            if (HWND d = s.window(kTitle)) {
                // The two flags keep the size and the stacking order; only the position changes.
                SetWindowPos(d, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                s.click(d, IDCANCEL);
            }
        });
    // Closing the dialog puts its place into the application state, and the shutdown then writes
    // it to the settings. The two are checked one after the other, so a failure shows which step
    // lost the position.
    EXPECT_EQ(orth::app::appState().dialogOriginX, 120);
    EXPECT_EQ(orth::app::appState().dialogOriginY, 90);
    orth::app::saveAndShutDown();
    // The default of -1 differs from both coordinates, so a missing entry cannot pass for a stored
    // one.
    EXPECT_EQ(orth::app::readIntSetting("DialogOriginX", -1), 120);
    EXPECT_EQ(orth::app::readIntSetting("DialogOriginY", -1), 90);
}

TEST_F(Check, ALengthBeyondSixteenBitsIsNotReportedAsAFailure) {
    uitest::Step step("a long block", 60);
    std::string text;
    while (text.size() < 40000) text += "the cat sat on the mat. ";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 1024, '\0');
    int r = run(
        [&] {
            return ORTH_CheckBlockDlg(uitest::topWindow(), buffer.data(), int32_t(text.size()), int32_t(buffer.size()),
                                      0);
        },
        [](uitest::Script&) {});
    // The sentence has 24 characters and 1667 copies make 40008, which wrapped into sixteen bits
    // would read as -25528. The result is capped at 32767 instead, so for long texts it is not the
    // exact length.
    EXPECT_EQ(r, 0x7FFF);
    EXPECT_EQ(std::string(buffer.data()), text);
}

TEST_F(Check, OnlyTheSelectionIsCheckedAndItsChangesLandAtItsPlaceInTheControl) {
    uitest::Step step("selection only");
    uitest::Frame frame;
    for (const char* kind : {"Edit", "RichEdit20A"}) {
        HWND edit = frame.control(kind, "teh cat. teh dog.");
        // Positions 9 to 17 hold "teh dog.", the second sentence. The first "teh" lies outside and
        // must stay as it is.
        SendMessageA(edit, EM_SETSEL, 9, 17);
        if (kind[0] == 'R') {
            CHARRANGE r{9, 17};
            SendMessageA(edit, EM_EXSETSEL, 0, LPARAM(&r));
        }
        int r = run([&] { return ORTH_CheckCtrlDlg(frame.window(), edit, 1); },
                    [](uitest::Script& s) {
                        session(s, {{"teh", Do::Change, "the"}});
                    });
        // The result is the length of the checked selection, eight characters, not the 17 of the
        // whole control.
        EXPECT_EQ(r, 8) << kind;
        EXPECT_EQ(textOf(edit), "teh cat. the dog.") << kind;
        DestroyWindow(edit);
    }
}

TEST_F(Check, SuggestSearchesDeeperUntilTheDeepestAndUndoEditPutsTheWordBack) {
    uitest::Step step("suggest and undo edit");
    char text[32] = "a wrold";
    std::vector<bool> suggestEnabled;
    std::string edited, restored, ignoreAfter;
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 7, sizeof text, 0); },
                [&](uitest::Script& s) {
                    HWND d = s.window(kTitle);
                    if (!d) return;
                    // The first list came at depth 50; each press goes 10 deeper, and at 100 the
                    // button is off.
                    for (int i = 0; i < 6; ++i) {
                        // The state is noted before each press, and the button is pressed only
                        // while it is enabled. Six looks therefore give four presses and then two
                        // that find it off.
                        suggestEnabled.push_back(s.enabled(d, kSuggest));
                        if (suggestEnabled.back()) s.click(d, kSuggest);
                    }
                    s.type(d, kChangeTo, "wor");
                    edited = s.text(d, kIgnore);
                    // After the edit this button restores the word and does not skip it: the
                    // dialog stays at "wrold" and the label goes back to Ignore.
                    s.click(d, kIgnore);
                    restored = s.text(d, kChangeTo);
                    ignoreAfter = s.text(d, kIgnore);
                    s.click(d, IDCANCEL);
                });
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_EQ(suggestEnabled, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(edited, "Undo &edit");
    EXPECT_EQ(restored, "wrold");
    EXPECT_EQ(ignoreAfter, "&Ignore");
}

TEST_F(Check, OptionsAndDictionariesOpenFromTheCheckAndTheDictionaryListFollows) {
    uitest::Step step("nested dialogs");
    // A dictionary with its header line and no words, enough to be added to the list.
    uitest::writeFile(uitest::testFile("more.tlx"), "#LID 24941\r\n");
    char text[32] = "a wrold";
    std::vector<std::string> before, after;
    int r = run([&] { return ORTH_CheckBlockDlg(uitest::topWindow(), text, 7, sizeof text, 0); },
                [&](uitest::Script& s) {
                    HWND d = s.window(kTitle);
                    if (!d) return;
                    // Control 1013 holds the list of dictionaries. It is read before and after the
                    // nested dialogs while the check stays open, so the list has to be refreshed
                    // in place.
                    before = s.entries(d, 1013);
                    s.press(d, 1031);
                    if (HWND o = s.window("Spelling Options")) s.click(o, IDCANCEL);
                    s.press(d, 1014);
                    if (HWND e = s.window("Dictionaries")) {
                        // Control ids belong to their dialog: 1003 is Change in the check dialog,
                        // but here it opens the file dialog for adding a dictionary.
                        s.press(e, 1003);
                        s.file("Add Dictionary File", uitest::testFile("more.tlx"));
                        // Leaving through cancel closes the dialog but keeps the dictionary just
                        // added, as the second list shows.
                        s.click(e, IDCANCEL);
                    }
                    after = s.entries(d, 1013);
                    s.click(d, IDCANCEL);
                });
    EXPECT_EQ(r, ORTH_CANCELLED_ERR);
    EXPECT_EQ(before, std::vector<std::string>{"user.tlx"});
    EXPECT_EQ(after, (std::vector<std::string>{"user.tlx", "more.tlx"}));
}

}  // namespace
