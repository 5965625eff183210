// Background checking driven as a user drives it: keys typed one by one, pastes, right clicks
// on the words with the pop-up menu read back and answered, the marks read back word by word.
#include "ui/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "orth.h"
#include "ui_support.h"

using Words = std::vector<std::string>;

namespace {

// Gives each test new settings and one watched rich edit in its own frame. The frame is a member,
// so it is destroyed only after TearDown has ended the watch on the control inside it.
class Background : public testing::Test {
protected:
    void SetUp() override {
        // Settings are renewed before the watch starts, so that it begins under them.
        uitest::freshSettings();
        edit = watched();
    }
    void TearDown() override {
        // A null control ends the watch. The lines after it put back session state, which the
        // fixture does not own: auto-correct turned off or doubled words turned on in one test
        // would otherwise carry into the next.
        ORTH_CheckCtrlBackground(nullptr);
        orth::app::setAutoCorrect(orth::app::managedSession(), 1);
        ORTH_SetOption(ORTH_GetSid(), ORTH_REPORT_DOUBLED_WORDS_OPT, 0);
        orth::app::resetTemporaryLexicon(orth::app::managedSession());
    }
    // A fresh second-generation rich edit under watch.
    HWND watched() {
        // The old control is destroyed but the member is not updated here. Callers must store the
        // result in edit, or the next call would destroy a stale handle.
        if (edit) DestroyWindow(edit);
        HWND c = frame.control("RichEdit20A");
        // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_EQ(ORTH_CheckCtrlBackground(c), 0);
        return c;
    }
    uitest::Frame frame;
    HWND edit = nullptr;
};

// The bare "teh" stays black because the caret is still at its end; a space or Enter after it
// brings the check. In "don't stop" the apostrophe must not end the word, or "don" would be
// checked by itself.
TEST_F(Background, ATypedWordIsCheckedWhenTheCaretLeavesIt) {
    struct Case {
        const char* keys;
        Words red;
    } cases[] = {
        {"teh", {}},
        {"teh ", {"teh"}},
        {"I saw teh cat.", {"teh"}},
        {"teh\r", {"teh"}},
        {"a wrold, a tset ", {"wrold", "tset"}},
        {"don't stop", {}},
    };
    for (const Case& c : cases) {
        uitest::Step step(c.keys);
        edit = watched();
        uitest::typeText(edit, c.keys);
        EXPECT_EQ(uitest::redWords(edit), c.red) << c.keys;
    }
}

TEST_F(Background, AKeystrokeThatMendsARedWordClearsTheRedAtOnce) {
    uitest::Step step("mending red words");
    uitest::typeText(edit, "helo wrld ");
    ASSERT_EQ(uitest::redWords(edit), (Words{"helo", "wrld"}));
    // Position 3 lies between "hel" and "o", so one "l" makes "hello". The caret is still inside
    // the word then, so the red has to go without waiting for it to leave.
    uitest::setCaret(edit, 3);
    uitest::typeText(edit, "l");
    EXPECT_EQ(uitest::controlText(edit), "hello wrld ");
    EXPECT_EQ(uitest::redWords(edit), (Words{"wrld"}));
    // A deletion inside a red word checks it again too: "wrld" -> "wld" is still wrong, and
    // typing after the mark does not come out red.
    uitest::setCaret(edit, 11);
    // Position 11 is the end of "hello wrld ". No separator follows "done", so its black is the
    // colour it was typed in and not the result of a check on leaving it.
    uitest::typeText(edit, "done");
    EXPECT_EQ(uitest::redWords(edit), (Words{"wrld"}));
    EXPECT_EQ(uitest::colourOf(edit, 11, 15), uitest::Colour::Black);
}

// Unlike typing, a paste also checks its last word with nothing after it, as "threee" shows. In
// the doubled-words row the option is on, yet the second "the" is not marked; only the misspelling
// is.
TEST_F(Background, PastedTextIsCheckedAsAWhole) {
    struct Case {
        const char* before;  // typed first; the paste goes at the end
        const char* pasted;
        bool doubledWords;
        Words red;
    } cases[] = {
        {"", "one twoo three", false, {"twoo"}},
        {"", "one two threee", false, {"threee"}},
        {"", "the the cat sat on teh mat", true, {"teh"}},
        {"start ", "mdidle of it", false, {"mdidle"}},
    };
    for (const Case& c : cases) {
        uitest::Step step(c.pasted);
        edit = watched();
        // Set in every row, since the option belongs to the session and would otherwise carry over
        // from the row before.
        ORTH_SetOption(ORTH_GetSid(), ORTH_REPORT_DOUBLED_WORDS_OPT, c.doubledWords);
        uitest::typeText(edit, c.before);
        uitest::paste(edit, c.pasted);
        EXPECT_EQ(uitest::redWords(edit), c.red) << c.pasted;
    }
}

TEST_F(Background, APasteBeyondSixteenBitPositionsIsCheckedToItsEnd) {
    uitest::Step step("a 70000-character paste", 60);
    std::string text;
    while (text.size() < 70000) text += "the cat sat on the mat\r";
    // Breaks are single \r characters, which this control also counts as one position, so indexes
    // into the string serve as positions.
    text += "and zxqvbn at the end";
    uitest::paste(edit, text);
    // "zxqvbn at the end" is 17 characters long. The loop stops at 3044 lines of 23, or 70012
    // characters, and the last line adds 21, so the word starts at 70016, beyond what 16 bits
    // hold.
    LONG at = LONG(text.size()) - 17;
    EXPECT_EQ(uitest::colourOf(edit, at, at + 6), uitest::Colour::Red);
    EXPECT_EQ(uitest::colourOf(edit, 0, at - 1), uitest::Colour::Black);
}

TEST_F(Background, AnAutomaticChangeIsMadeWhenTheCaretLeavesTheWordAndTypingGoesOn) {
    {
        uitest::Step step("typed automatic change");
        // The space after "recieve" triggers the change while keys are still coming; "mail" must
        // then land behind the corrected word.
        uitest::typeText(edit, "I recieve mail");
        EXPECT_EQ(uitest::controlText(edit), "I receive mail");
        EXPECT_EQ(uitest::redWords(edit), Words{});
    }
    {
        uitest::Step step("pasted automatic change");
        edit = watched();
        uitest::typeText(edit, "we ");
        uitest::paste(edit, "recieve it");
        uitest::typeText(edit, " all");
        EXPECT_EQ(uitest::controlText(edit), "we receive it all");
    }
    {
        uitest::Step step("automatic change with auto-correct off");
        edit = watched();
        // Turned off while the watch is already running, so the change has to take effect without
        // starting the watch again.
        orth::app::setAutoCorrect(orth::app::managedSession(), 0);
        uitest::typeText(edit, "I recieve ");
        uitest::paste(edit, "we recieve");
        EXPECT_EQ(uitest::controlText(edit), "I recieve we recieve");
        // With no automatic change both copies are marked instead: the typed one when the space
        // follows it, the pasted one although it ends the text.
        EXPECT_EQ(uitest::redWords(edit), (Words{"recieve", "recieve"}));
    }
}

// The final stop stays on "e.g." and "U.S.A." but not on "example.com", so an inner stop alone
// does not make an abbreviation. An opening quote is left out while a closing one is kept: 'helo'
// gives "helo'" from 6. A position just behind the last letter still finds the word, as 3 does in
// "end", but one between two spaces finds none and gives start -1 with empty text.
TEST(WordAt, InnerStopsAndApostrophesBelongToTheWordAFinalStopOnlyToAnAbbreviation) {
    uitest::Step step("words at positions");
    uitest::Frame frame;
    struct Case {
        const char* text;
        int32_t position;
        const char* word;  // null: no word there
        int32_t start;
    } cases[] = {
        {"see e.g. this", 5, "e.g.", 4},
        {"and etc. more", 6, "etc", 4},
        {"at example.com. Next", 5, "example.com", 3},
        {"the U.S.A. now", 6, "U.S.A.", 4},
        {"said 'helo' to", 7, "helo'", 6},
        {"the dogs' bone", 5, "dogs'", 4},
        {"rock' on", 2, "rock'", 0},
        {"end", 3, "end", 0},
        {"two  spaces", 4, nullptr, -1},
        {"", 0, nullptr, -1},
    };
    HWND c = frame.control("RichEdit20A");
    for (const Case& k : cases) {
        SetWindowTextA(c, k.text);
        orth::ui::Word w = orth::ui::wordAt(c, k.position);
        EXPECT_EQ(w.start, k.start) << k.text;
        EXPECT_STREQ(w.text, k.word ? k.word : "") << k.text;
        EXPECT_EQ(w.length, int(std::string(w.text).size())) << k.text;
    }
}

TEST_F(Background, ARightClickOnARedWordOffersItsSuggestionsIgnoreAllAndAdd) {
    uitest::paste(edit, "one twoo three");
    {
        uitest::Step step("right click on a black word");
        uitest::MenuProbe probe;
        uitest::rightClick(edit, 1, probe);
        EXPECT_FALSE(probe.opened);
    }
    // Kept outside the blocks because the last one works out its menu command from the list read
    // in the one before.
    std::vector<std::string> items;
    {
        uitest::Step step("right click on a red word, nothing chosen");
        uitest::MenuProbe probe;
        uitest::rightClick(edit, 5, probe);
        ASSERT_TRUE(probe.opened);
        items = probe.items;
        // The three fixed entries and at least one suggestion. This must be fatal, since the code
        // below steps back three entries from the end.
        ASSERT_GE(items.size(), 4u);
        // Sixteen suggestions and the three fixed entries. Numbered from 40013, sixteen end at
        // 40028, below the 40030 and 40031 that other tests choose for Ignore All and Add.
        EXPECT_LE(items.size(), 19u);
        EXPECT_NE(std::find(items.begin(), items.end() - 3, "two"), items.end() - 3) << items[0];
        EXPECT_EQ((Words{items.end() - 3, items.end()}), (Words{"-", "I&gnore All", "&Add"}));
        EXPECT_EQ(uitest::controlText(edit), "one twoo three");
    }
    {
        uitest::Step step("choosing the first suggestion");
        uitest::MenuProbe probe;
        // Suggestion commands are numbered in menu order, so "two" as the second entry would be
        // 40014. Its place is looked up because the order of suggestions is not fixed here.
        probe.choose = 40013 + UINT(std::find(items.begin(), items.end(), "two") - items.begin());
        uitest::rightClick(edit, 6, probe);
        EXPECT_TRUE(probe.opened);
        EXPECT_EQ(uitest::controlText(edit), "one two three");
        EXPECT_EQ(uitest::redWords(edit), Words{});
    }
}

TEST_F(Background, IgnoreAllTurnsEveryRedCopyBlack) {
    uitest::Step step("ignore all");
    // The capitalised copy shows that ignoring "wrods" covers "Wrods" as well.
    uitest::paste(edit, "wrods and Wrods, then wrods.");
    ASSERT_EQ(uitest::redWords(edit), (Words{"wrods", "Wrods", "wrods"}));
    uitest::MenuProbe probe;
    probe.choose = 40030;
    uitest::rightClick(edit, 1, probe);
    EXPECT_TRUE(probe.opened);
    EXPECT_EQ(uitest::redWords(edit), Words{});
    // 28 is the end of the pasted text. A copy typed afterwards has to stay black too, so ignoring
    // lasts beyond the copies present when the item was chosen.
    uitest::setCaret(edit, 28);
    uitest::typeText(edit, " wrods ");
    EXPECT_EQ(uitest::controlText(edit), "wrods and Wrods, then wrods. wrods ");
    EXPECT_EQ(uitest::redWords(edit), Words{});
}

TEST_F(Background, AddWritesTheWordToTheUserDictionaryOnDisk) {
    uitest::Step step("add to the user dictionary");
    uitest::paste(edit, "zorbix here, zorbix there");
    ASSERT_EQ(uitest::redWords(edit), (Words{"zorbix", "zorbix"}));
    uitest::MenuProbe probe;
    probe.choose = 40031;
    uitest::rightClick(edit, 2, probe);
    EXPECT_TRUE(probe.opened);
    EXPECT_EQ(uitest::redWords(edit), Words{});
    // The line break in front shows that the word starts a line of its own in the file.
    EXPECT_NE(uitest::readFile(uitest::userDictionary()).find("\r\nzorbix"), std::string::npos)
        << uitest::readFile(uitest::userDictionary());
}

TEST_F(Background, WithNoDictionaryToAddToTheMenuHasNoAddItem) {
    uitest::Step step("menu without add");
    orth::app::writeSetting("LastSelectedLex", "");
    // The watch from SetUp began before the setting was changed, so a new one is started under it.
    edit = watched();
    uitest::paste(edit, "a twoo");
    uitest::MenuProbe probe;
    uitest::rightClick(edit, 3, probe);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.items.back(), "I&gnore All");
}

// A watch replaces the window procedure of the control's parent, so comparing this value before
// and after shows whether a frame is being watched.
LONG_PTR procOf(HWND w) { return GetWindowLongPtrA(w, GWLP_WNDPROC); }

TEST_F(Background, ASecondControlEndsTheWatchOnTheFirst) {
    uitest::Step step("two controls");
    ORTH_CheckCtrlBackground(nullptr);
    // Each control needs its own frame: under a shared parent, the procedure could not show which
    // of the two is watched.
    uitest::Frame first, second;
    LONG_PTR firstProc = procOf(first.window()), secondProc = procOf(second.window());
    HWND a = first.control("RichEdit20A"), b = second.control("RICHEDIT");
    ASSERT_EQ(ORTH_CheckCtrlBackground(a), 0);
    EXPECT_NE(procOf(first.window()), firstProc);
    ASSERT_EQ(ORTH_CheckCtrlBackground(b), 0);
    // Starting the second watch must give the first frame its own procedure back, without a
    // separate call to end the first.
    EXPECT_EQ(procOf(first.window()), firstProc);
    EXPECT_NE(procOf(second.window()), secondProc);
    // The text goes into both controls, since a restored procedure alone would not show that
    // checking has stopped in the first.
    uitest::typeText(a, "teh ");
    uitest::typeText(b, "teh ");
    EXPECT_EQ(uitest::redWords(a), Words{});
    EXPECT_EQ(uitest::redWords(b), Words{"teh"});
    ASSERT_EQ(ORTH_CheckCtrlBackground(nullptr), 0);
    EXPECT_EQ(procOf(second.window()), secondProc);
}

TEST_F(Background, ControlsThatCannotBeWatchedAreRefusedAndEndTheWatch) {
    uitest::Step step("bad controls");
    ORTH_CheckCtrlBackground(nullptr);
    // Read after the fixture's watch has ended, so this is the frame's own procedure and not the
    // one a watch puts in.
    LONG_PTR original = procOf(frame.window());
    struct Case {
        const char* what;
        HWND control;
        int16_t result;
    } cases[] = {
        {"a plain edit control", frame.control("Edit"), ORTH_NOT_SUPPORTED_ERR},
        {"a window that is no control", uitest::topWindow(), ORTH_NOT_SUPPORTED_ERR},
        {"a handle that is no window", reinterpret_cast<HWND>(0x7654), ORTH_NOT_SUPPORTED_ERR},
        {"no control", nullptr, 0},
    };
    for (const Case& c : cases) {
        HWND rich = frame.control("RichEdit20A");
        // Every row needs a new watch, because the call under test ends it even when it refuses
        // the control. Passing null ends it too but counts as success.
        ASSERT_EQ(ORTH_CheckCtrlBackground(rich), 0);
        EXPECT_EQ(ORTH_CheckCtrlBackground(c.control), c.result) << c.what;
        EXPECT_EQ(procOf(frame.window()), original) << c.what << " left the earlier watch in place";
        uitest::typeText(rich, "teh ");
        EXPECT_EQ(uitest::redWords(rich), Words{}) << c.what;
        DestroyWindow(rich);
    }
}

TEST_F(Background, AControlDestroyedWhileWatchedEndsTheWatch) {
    uitest::Step step("destroyed control");
    ORTH_CheckCtrlBackground(nullptr);
    LONG_PTR original = procOf(frame.window());
    HWND rich = frame.control("RichEdit20A");
    ASSERT_EQ(ORTH_CheckCtrlBackground(rich), 0);
    uitest::typeText(rich, "teh ");
    DestroyWindow(rich);
    // Notifications naming the destroyed control, like those a live one sends its parent. They
    // must pass harmlessly, and the frame must have its own procedure back afterwards.
    NMHDR header{rich, 1, EN_SELCHANGE};
    SendMessageA(frame.window(), WM_NOTIFY, 1, LPARAM(&header));
    SendMessageA(frame.window(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), LPARAM(rich));
    EXPECT_EQ(procOf(frame.window()), original);
    // Ending a watch that is already over still succeeds.
    EXPECT_EQ(ORTH_CheckCtrlBackground(nullptr), 0);
    edit = nullptr;
}

TEST_F(Background, AHostsOwnColourStaysOnCorrectWordsAndTheFirstLetterOfARedWordOpensTheMenu) {
    uitest::Step step("host colours and the first letter");
    CHARFORMATA blue{};
    blue.cbSize = sizeof blue;
    blue.dwMask = CFM_COLOR;
    blue.crTextColor = RGB(0, 0, 255);
    // With nothing selected, SCF_SELECTION sets the format for text typed next, so the keys below
    // come out blue. The mask names only the colour, so nothing else changes.
    SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&blue));
    uitest::typeText(edit, "sky blue twoo ");
    CHARFORMATA f{};
    f.cbSize = sizeof f;
    CHARRANGE sky{0, 3};
    SendMessageA(edit, EM_EXSETSEL, 0, LPARAM(&sky));
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&f));
    // A space follows "sky", so it has been checked by now; finding it correct must not repaint it
    // black.
    EXPECT_EQ(f.crTextColor, RGB(0, 0, 255)) << "a correct word keeps the host's colour";
    EXPECT_EQ(uitest::redWords(edit), Words{"twoo"});
    uitest::MenuProbe probe;
    // "twoo" covers 9 to 13, so 9 is also where the space before it ends. The click has to count
    // for the word that starts there.
    uitest::rightClick(edit, 9, probe);
    EXPECT_TRUE(probe.opened) << "a right click on the first letter of a red word";
}

}  // namespace
