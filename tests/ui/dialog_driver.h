// Drives a modal dialog as a user does while the library's entry point holds this thread in the
// dialog's loop: a script runs on a second thread, waits for windows by their titles, ticks
// boxes, types, picks list entries, presses buttons and answers message boxes and file dialogs.
// Every wait is bounded; a script that cannot go on cancels every window of the test thread so
// that the entry point returns, and its problems are reported on the test thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {

class Script {
public:
    // The windows of this (the test's) thread are the ones the script looks for.
    Script();
    HWND window(const char* title);  // waits for a visible window with this title, or fails
    // A click that returns once the dialog has handled it.
    void click(HWND dialog, int id);
    // A click on a button that opens a window of its own (a file dialog, a message box): it
    // returns at once, and the script then waits for that window.
    void press(HWND dialog, int id);
    bool checked(HWND dialog, int id);
    bool enabled(HWND dialog, int id);
    void type(HWND dialog, int id, const std::string& text);         // into an edit field or a combo's edit
    bool pick(HWND dialog, int id, const std::string& entry);        // a combo entry, as a user picks it
    std::string selected(HWND dialog, int id);                       // a combo's selected entry
    bool pickListed(HWND dialog, int id, const std::string& entry);  // a list box entry
    std::vector<std::string> listed(HWND dialog, int id);            // a list box's entries
    std::vector<std::string> entries(HWND dialog, int id);           // a combo's list
    std::string text(HWND dialog, int id);
    // Waits for a message box with this caption, returns its text and presses OK.
    std::string message(const char* caption);
    // The text of a message box with this caption if one comes within `ms` (its OK pressed), else "".
    std::string messageIfAny(const char* caption, int ms);
    // Presses Yes on a question the platform asks (a file dialog's overwrite prompt).
    void answerYes();
    // Waits for a file dialog with this title, types the path and presses its OK button.
    // With `replace`, the question whether to replace the existing file is answered Yes.
    void file(const char* title, const std::string& path, bool replace = false);
    void fail(const std::string& problem);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    DWORD thread_;
    std::vector<std::string> problems_;
};

// Runs the script on a second thread while open() runs on this one; returns open()'s result.
int runDialog(const std::function<int()>& open, const std::function<void(Script&)>& script,
              std::vector<std::string>* problems);

}  // namespace uitest
