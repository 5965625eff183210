// What the user-interface tests share: a watchdog that ends the run when a step hangs, a test
// folder with settings and a user dictionary, windows to put controls in, typing and pasting as
// a user does, reading the red marks back, and a probe that reads and answers pop-up menus.
#pragma once

#include <windows.h>
// clang-format off
#include <richedit.h>
// clang-format on

#include <string>
#include <vector>

namespace uitest {

// Arms the watchdog for one step: if the step is still running after `seconds`, the run stops
// with a message naming it (a hanging dialog or menu then fails the test instead of blocking).
class Step {
public:
    Step(const char* what, int seconds = 20);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    std::string previous_;
    int previousSeconds_;
};

// Runs this program again with only the tests that match the filter (its output discarded) and
// returns its exit code; extra arguments and environment settings ("NAME=value") may follow.
DWORD runAlone(const char* filter, const char* extraArguments = "", const char* environment = nullptr);
// The arguments the run was given after GoogleTest took its own.
void setArguments(const std::string& arguments);

// The folder of this run's files (settings, user dictionary), with a trailing backslash.
const std::string& testFolder();
std::string testFile(const char* name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// The user dictionary the settings name (user.tlx in the test folder) and the settings file.
std::string userDictionary();
std::string settingsFile();
void setDictionaryFolder(const std::string& folder);
const std::string& dictionaryFolder();
// The run's settings file and user dictionary as they were at the start, with extra lines for the
// user's section, and the application layer started anew from them.
void freshSettings(const std::string& extra = "",
                   const std::string& dictionary = "#LID 24941\r\nrecieve\tareceive\r\n");

// A visible window to hold controls (a panel in the run's one top-level window); destroyed,
// controls and all, with the object.
class Frame {
public:
    Frame();
    ~Frame();
    HWND window() const { return window_; }
    // A child control filling most of the frame.
    HWND control(const char* windowClass, const char* text = "", DWORD extraStyle = 0);

private:
    HWND window_;
};
HWND topWindow();

void typeText(HWND control, const std::string& keys);  // one WM_CHAR per character
void paste(HWND control, const std::string& text);     // EM_REPLACESEL at the selection
void setCaret(HWND control, LONG position);
std::string controlText(HWND control);  // the rich edit's text, paragraph breaks as CR

enum class Colour { Black, Red, Mixed };
Colour colourOf(HWND control, LONG start, LONG end);
// Every word (a run of letters, digits and apostrophes) that is marked red, in order.
std::vector<std::string> redWords(HWND control);

// The pop-up menu a right click opens: its item texts, read while it is open, and the item
// chosen (a command id, or 0 to close it without a choice).
struct MenuProbe {
    bool opened = false;
    std::vector<std::string> items;  // "-" for a separator
    UINT choose = 0;
};
// Right-clicks the middle of the character at position, answering any menu through the probe.
void rightClick(HWND control, LONG position, MenuProbe& probe);

}  // namespace uitest
