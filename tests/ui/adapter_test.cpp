// The text-control adapter on real controls: the kind from the class name and the settings,
// reading text with each kind's line ends, bounded buffers, positions and points, undo.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/managed_session.h"
#include "app/settings.h"
#include "orth.h"
#include "ui/text_control.h"
#include "ui_support.h"

using orth::ui::TextControlKind;

namespace {

// Leaves everything to the default procedure, so windows built on it have no text behaviour at all
// and only their class name or a setting can tell their kind.
LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Windows of classes spelled like the rich edits' own can be made only before a rich-edit
// library registers its classes: once one is loaded, the test runs alone in a new process.
TEST(ControlKind, ComesFromTheClassNameInAnyCaseAndFromTheSettingKeyedByIt) {
    uitest::Step step("control kinds", 60);
    // GetModuleHandleA only looks a library up and never loads it, so asking here does not spoil
    // the condition being tested. In the new process neither library is loaded yet, this branch is
    // skipped and the rows below run there; their outcome comes back as the exit code.
    if (GetModuleHandleA("riched32.dll") || GetModuleHandleA("riched20.dll")) {
        EXPECT_EQ(uitest::runAlone("ControlKind.*"), 0u) << "run with --gtest_filter=ControlKind.* to see why";
        return;
    }
    ASSERT_EQ(orth::app::ensureInitialised(), 0);
    // Order matters for repeated classes. A null setting means that nothing is written, not that
    // an old value is removed, so the null rows of TRichEdit and HostMemo must stand before the
    // rows that write one.
    struct Case {
        const char* windowClass;
        const char* setting;  // null: no setting for the class
        TextControlKind kind;
    } cases[] = {
        {"richedit", nullptr, TextControlKind::RichEdit1},
        {"RICHEDIT20A", nullptr, TextControlKind::RichEdit2},
        {"richedit20w", nullptr, TextControlKind::RichEdit2},
        {"TRichEdit", nullptr, TextControlKind::RichEdit1},
        {"richtextwndclass", nullptr, TextControlKind::RichEdit1},
        {"HostMemo", nullptr, TextControlKind::PlainEdit},
        {"TRichEdit", "RichEdit20W", TextControlKind::RichEdit2},
        {"TRichEdit", "Edit", TextControlKind::PlainEdit},
        {"HostMemo", "RICHEDIT", TextControlKind::RichEdit1},
        {"HostMemo", "richedit20a", TextControlKind::RichEdit2},
        {"HostMemo", "Memo", TextControlKind::PlainEdit},
    };
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const Case& c : cases) {
        WNDCLASSA cls{};
        cls.lpfnWndProc = plainProc;
        cls.hInstance = instance;
        cls.lpszClassName = c.windowClass;
        RegisterClassA(&cls);
        // The key is the window's real class name and the value names the class it should count
        // as: TRichEdit with "RichEdit20W" is taken for RichEdit2. Each later row of the same
        // class overwrites the value.
        if (c.setting) orth::app::writeSetting(c.windowClass, c.setting);
        HWND w = CreateWindowExA(0, c.windowClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(w, nullptr) << c.windowClass;
        EXPECT_EQ(orth::ui::getTextControlKind(w), c.kind)
            << c.windowClass << " with setting " << (c.setting ? c.setting : "(none)");
        // The window goes first because Windows refuses to unregister a class that still has one.
        // The class must then go too, since TRichEdit and HostMemo are registered again by later
        // rows.
        DestroyWindow(w);
        UnregisterClassA(c.windowClass, instance);
    }
    // A null value deletes the key, so neither class stays mapped for whatever reads the settings
    // file next.
    WritePrivateProfileStringA("ORTH User", "TRichEdit", nullptr, uitest::settingsFile().c_str());
    WritePrivateProfileStringA("ORTH User", "HostMemo", nullptr, uitest::settingsFile().c_str());
    // Real controls come last: the rich-edit classes have to be absent while the rows above
    // register names spelled like them.
    uitest::Frame frame;
    EXPECT_EQ(orth::ui::getTextControlKind(frame.control("Edit")), TextControlKind::PlainEdit);
    EXPECT_EQ(orth::ui::getTextControlKind(frame.control("RICHEDIT")), TextControlKind::RichEdit1);
    EXPECT_EQ(orth::ui::getTextControlKind(frame.control("RichEdit20A")), TextControlKind::RichEdit2);
}

// One control class with the width of its line breaks. In "ab\r\ncd" the 'c' is at position 4
// where a break takes two positions and at 3 where it takes one.
struct KindCase {
    const char* windowClass;
    int32_t breakWidth;  // positions a line break takes
};
// The undo test tells rich edits from plain ones by the capital R that starts the name, so a new
// row has to keep to that spelling.
const KindCase kKinds[] = {{"Edit", 2}, {"RICHEDIT", 2}, {"RichEdit20A", 1}};

TEST(TextControl, OffsetsIntoTheTextAreTheControlsPositionsForEveryKind) {
    uitest::Step step("reading text of each kind");
    uitest::Frame frame;
    for (const KindCase& k : kKinds) {
        // Every kind is given the same CR LF text; what differs is how the control stores and
        // returns the break.
        HWND c = frame.control(k.windowClass, "ab\r\ncd");
        char text[64];
        int32_t n = orth::ui::getControlText(c, text, sizeof text);
        std::string expected = k.breakWidth == 2 ? "ab\r\ncd" : "ab\ncd";
        EXPECT_EQ(std::string(text), expected) << k.windowClass;
        EXPECT_EQ(n, int32_t(expected.size())) << k.windowClass;
        // The same number is used as an index into the text read and as a position in the control,
        // which is the agreement under test.
        int32_t c_at = 2 + k.breakWidth;
        EXPECT_EQ(text[c_at], 'c') << k.windowClass;
        char one[8];
        EXPECT_EQ(orth::ui::getTextRange(c, c_at, c_at + 1, one, sizeof one), 1) << k.windowClass;
        EXPECT_STREQ(one, "c") << k.windowClass;
        // A range covering just the break must count 2 or 1 characters. A reader that widened or
        // dropped part of the break would shift every offset after it.
        EXPECT_EQ(orth::ui::getTextRange(c, 2, 2 + k.breakWidth, one, sizeof one), k.breakWidth) << k.windowClass;
        EXPECT_EQ(orth::ui::getTextLength(c), int32_t(expected.size())) << k.windowClass;
        // The selection spans the break, 1 to 5 or 1 to 4, so an end converted with the wrong
        // break width would not come back as it was set.
        orth::ui::setSelection(c, 1, c_at + 1);
        int32_t s = -1, e = -1;
        orth::ui::getSelection(c, &s, &e);
        EXPECT_EQ(s, 1) << k.windowClass;
        EXPECT_EQ(e, c_at + 1) << k.windowClass;
        DestroyWindow(c);
    }
}

TEST(TextControl, ABufferTooSmallGetsTheStartOfTheTextAndNeverOverflows) {
    uitest::Step step("bounded reads");
    uitest::Frame frame;
    std::string text;
    // The alphabet repeats every 26 characters, so a read starting a few places off would not
    // match. There are no line breaks, so all kinds return the same text.
    for (int i = 0; i < 300; ++i) text += char('a' + i % 26);
    for (const KindCase& k : kKinds) {
        HWND c = frame.control(k.windowClass, text.c_str());
        char buffer[120];
        // Each operation is told it has 101 bytes of a 120-byte array: 100 characters, then the
        // terminator at index 100. Index 101 is the first byte it may not touch, and the spare
        // bytes take a small overrun without harming the stack. A missing terminator also shows,
        // because the '#' filling would then join the string compared.
        auto read = [&](const char* what, auto operation) {
            std::memset(buffer, '#', sizeof buffer);
            int32_t n = operation(buffer);
            EXPECT_EQ(n, 100) << k.windowClass << " " << what;
            EXPECT_EQ(std::string(buffer), text.substr(0, 100)) << k.windowClass << " " << what;
            EXPECT_EQ(buffer[101], '#') << k.windowClass << " " << what << " wrote past its buffer";
        };
        read("whole text", [&](char* b) { return orth::ui::getControlText(c, b, 101); });
        read("range", [&](char* b) { return orth::ui::getTextRange(c, 0, 300, b, 101); });
        orth::ui::setSelection(c, 0, 300);
        read("selection", [&](char* b) { return orth::ui::getSelectedText(c, b, 101); });
        DestroyWindow(c);
    }
}

TEST(TextControl, PositionsBeyondSixteenBitsStayWhole) {
    uitest::Step step("a long plain edit text");
    uitest::Frame frame;
    // Many short lines: a plain edit control lays out one very long line slowly.
    std::string line(78, 'x');
    std::string text;
    while (text.size() < 70000) text += line + "\r\n";
    // Each line is 80 characters with its break, so 68000 is exactly the start of a line (850 *
    // 80) and the five letters replace x's without touching a break. Cut to 16 bits, 68000 would
    // become 2464.
    text.replace(68000, 5, "hello");
    HWND c = frame.control("Edit", "");
    SendMessageA(c, EM_SETLIMITTEXT, 200000, 0);
    SetWindowTextA(c, text.c_str());
    orth::ui::setSelection(c, 68000, 68005);
    int32_t s = 0, e = 0;
    // The return value of EM_GETSEL packs both ends into 16 bits each and cannot carry these
    // positions; only its pointer parameters can.
    orth::ui::getSelection(c, &s, &e);
    EXPECT_EQ(s, 68000);
    EXPECT_EQ(e, 68005);
    char word[16];
    EXPECT_EQ(orth::ui::getSelectedText(c, word, sizeof word), 5);
    EXPECT_STREQ(word, "hello");
    EXPECT_EQ(orth::ui::getTextRange(c, 68000, 68005, word, sizeof word), 5);
    EXPECT_STREQ(word, "hello");
}

TEST(TextControl, PointFromCharGivesTheCharactersPlaceOnRichEditsOnly) {
    uitest::Step step("points of characters");
    uitest::Frame frame;
    for (const char* cls : {"RICHEDIT", "RichEdit20A"}) {
        HWND c = frame.control(cls, "abcdefgh");
        POINTL first{-7, -7}, fifth{-7, -7};
        EXPECT_EQ(orth::ui::pointFromChar(c, 0, &first), 0) << cls;
        EXPECT_EQ(orth::ui::pointFromChar(c, 4, &fifth), 0) << cls;
        EXPECT_GT(fifth.x, first.x) << cls;
        EXPECT_EQ(fifth.y, first.y) << cls;
        // The way back must give the same index. The point is moved slightly right and down so
        // that it lies inside the fifth letter and not on its edge.
        EXPECT_EQ(orth::ui::charFromPoint(c, fifth.x + 1, fifth.y + 2), 4) << cls;
    }
    HWND plain = frame.control("Edit", "abcdefgh");
    // Odd starting values show that a refusal leaves the caller's point alone.
    POINTL untouched{-7, -9};
    EXPECT_EQ(orth::ui::pointFromChar(plain, 4, &untouched), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(untouched.x, -7);
    EXPECT_EQ(untouched.y, -9);
}

TEST(TextControl, ReplacingTheSelectionIsUndoableOnRichEditsOnlyAndLeavesTheCaretAfterIt) {
    uitest::Step step("replace and undo");
    uitest::Frame frame;
    for (const KindCase& k : kKinds) {
        HWND c = frame.control(k.windowClass, "one two three");
        // Putting the initial text in must not count as something to undo, or EM_CANUNDO below
        // could answer for that and not for the replacement.
        SendMessageA(c, EM_EMPTYUNDOBUFFER, 0, 0);
        orth::ui::setSelection(c, 4, 7);
        orth::ui::replaceSelection(c, "2");
        char text[64];
        orth::ui::getControlText(c, text, sizeof text);
        EXPECT_STREQ(text, "one 2 three") << k.windowClass;
        int32_t s = 0, e = 0;
        orth::ui::getSelection(c, &s, &e);
        // "2" went in at position 4, so an empty selection at 5 is the caret just behind it.
        EXPECT_EQ(s, 5) << k.windowClass;
        EXPECT_EQ(e, 5) << k.windowClass;
        bool rich = k.windowClass[0] == 'R';
        EXPECT_EQ(SendMessageA(c, EM_CANUNDO, 0, 0) != 0, rich) << k.windowClass;
        if (rich) {
            SendMessageA(c, EM_UNDO, 0, 0);
            orth::ui::getControlText(c, text, sizeof text);
            EXPECT_STREQ(text, "one two three") << k.windowClass;
        }
        DestroyWindow(c);
    }
}

TEST(TextControl, CharacterFormatIsReadAndSetOnRichEditsAndRefusedOnPlainEdits) {
    uitest::Step step("character formats");
    uitest::Frame frame;
    for (const char* cls : {"RICHEDIT", "RichEdit20A"}) {
        HWND c = frame.control(cls, "red black");
        orth::ui::setSelection(c, 0, 3);
        CHARFORMATA f{};
        // The current format is read first and only its colour changed, so the other attributes go
        // back as they were.
        ASSERT_EQ(orth::ui::getCharFormat(c, &f), 0) << cls;
        f.dwMask |= CFM_COLOR;
        // While CFE_AUTOCOLOR is set a rich edit uses the system text colour and ignores
        // crTextColor, so the flag has to be cleared along with setting the colour.
        f.dwEffects &= ~CFE_AUTOCOLOR;
        f.crTextColor = RGB(255, 0, 0);
        orth::ui::setCharFormat(c, &f);
        EXPECT_EQ(uitest::colourOf(c, 0, 3), uitest::Colour::Red) << cls;
        EXPECT_EQ(uitest::colourOf(c, 4, 9), uitest::Colour::Black) << cls;
        EXPECT_EQ(uitest::colourOf(c, 0, 9), uitest::Colour::Mixed) << cls;
    }
    HWND plain = frame.control("Edit", "text");
    CHARFORMATA f{};
    // A size no real structure has serves as a marker: it must survive the refused call.
    f.cbSize = 1;
    EXPECT_EQ(orth::ui::getCharFormat(plain, &f), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(f.cbSize, 1u);
}

}  // namespace
