/*
 * Drives real controls inside one shared window and reads back what they hold, using settings and
 * files made for this process. A detached thread checks the clock against the current step, which
 * Step objects swap under one mutex. Most messages are sent, not posted, so a control that hangs
 * blocks the caller until that thread ends the process. The arguments must be set before runAlone
 * and the dictionary folder before freshSettings.
 */
#include "ui_support.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/managed_session.h"

namespace uitest {

namespace {

// Guards the three variables below, which the test thread writes and the watchdog thread reads.
std::mutex watchdogMutex;
std::string currentStep = "start-up";
int stepSeconds = 60;
DWORD stepStarted = GetTickCount();

void watchdog() {
    for (;;) {
        Sleep(100);
        std::lock_guard<std::mutex> lock(watchdogMutex);
        // Unsigned subtraction stays right when the tick count wraps: started at 0xFFFFFF00 and
        // read at 0x100, it gives 0x200, or 512 ms.
        if (GetTickCount() - stepStarted > DWORD(stepSeconds) * 1000) {
            std::printf("\nwatchdog: step '%s' did not finish within %d s\n", currentStep.c_str(), stepSeconds);
            // TerminateProcess does not flush stdio buffers, so the message could be lost without
            // this.
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 124);
        }
    }
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void startWatchdog() { std::thread(watchdog).detach(); }

Step::Step(const char* what, int seconds) {
    std::lock_guard<std::mutex> lock(watchdogMutex);
    previous_ = currentStep;
    previousSeconds_ = stepSeconds;
    currentStep = what;
    stepSeconds = seconds;
    stepStarted = GetTickCount();
}

// The enclosing step gets its whole limit again, not what was left: after a 15 s inner step, a 60
// s step may run 60 s more. Steps must end in reverse order.
Step::~Step() {
    std::lock_guard<std::mutex> lock(watchdogMutex);
    currentStep = previous_;
    stepSeconds = previousSeconds_;
    stepStarted = GetTickCount();
}

namespace {
std::string runArguments;
}

void setArguments(const std::string& arguments) { runArguments = arguments; }

// Returns 255 when the child cannot be started or is still running after 50 s. A step around this
// call needs a longer limit, or the watchdog ends the parent first.
DWORD runAlone(const char* filter, const char* extraArguments, const char* environment) {
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string line =
        std::string("\"") + program + "\" " + runArguments + " --gtest_filter=" + filter + " " + extraArguments;
    std::string name, value;
    if (environment) {
        name = std::string(environment).substr(0, std::string(environment).find('='));
        // The first equals sign splits, so A=b=c gives the name A and the value b=c. The child
        // inherits the variable, so it is set before CreateProcessA.
        value = std::string(environment).substr(name.size() + 1);
        SetEnvironmentVariableA(name.c_str(), value.c_str());
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION child{};
    DWORD code = 255;
    if (CreateProcessA(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        if (WaitForSingleObject(child.hProcess, 50000) == WAIT_OBJECT_0)
            GetExitCodeProcess(child.hProcess, &code);
        else
            TerminateProcess(child.hProcess, 255);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    CloseHandle(nul);
    if (environment) SetEnvironmentVariableA(name.c_str(), nullptr);
    return code;
}

const std::string& testFolder() {
    // Runs once, on the first call. The process id gives a child started by runAlone a different
    // folder from its waiting parent's.
    static std::string folder = [] {
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        std::string f = std::string(temp) + "orth-ui-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(f.c_str(), nullptr);
        return f;
    }();
    return folder;
}

std::string testFile(const char* name) { return testFolder() + name; }
std::string userDictionary() { return testFile("user.tlx"); }
std::string settingsFile() { return testFile("orth.ini"); }

namespace {
std::string dictionary;
}

void setDictionaryFolder(const std::string& folder) { dictionary = folder; }
const std::string& dictionaryFolder() { return dictionary; }

// The order matters: the application layer is shut down before its files are replaced, so nothing
// it saves can overwrite them, and starts again once both are written.
void freshSettings(const std::string& extra, const std::string& words) {
    orth::app::saveAndShutDown();
    writeFile(userDictionary(), words);
    // A key of the extra lines takes the place of the same key in the usual ones.
    std::string lines;
    for (std::string line : {"MainLexPath=" + dictionary, std::string("MainLexFiles=ortham2.clx"),
                             "UserLexPath=" + testFolder().substr(0, testFolder().size() - 1),
                             std::string("UserLexFiles=user.tlx"), std::string("LastSelectedLex=user.tlx")}) {
        std::string key = line.substr(0, line.find('=') + 1);
        // The key must begin a line and includes its equals sign, so the same text inside a value
        // does not count. An extra UserLexFiles=a.tlx drops one usual line and keeps four.
        if (extra.rfind(key, 0) != 0 && extra.find("\n" + key) == std::string::npos) lines += line + "\r\n";
    }
    writeFile(settingsFile(), "[ORTH User]\r\n" + lines + extra);
    orth::app::ensureInitialised();
}

// A file that cannot be opened gives an empty string, as an empty file does.
std::string readFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// One top-level window for the whole run: Wine waits for a window manager that never comes
// each time a top-level window is hidden or destroyed, so each Frame is a panel inside it.
HWND topWindow() {
    static HWND top = [] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        for (const char* name : {"OrthTestFrame", "OrthTestPanel"}) {
            WNDCLASSA cls{};
            cls.lpfnWndProc = frameProc;
            cls.hInstance = instance;
            cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
            cls.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
            cls.lpszClassName = name;
            RegisterClassA(&cls);
        }
        return CreateWindowExA(0, "OrthTestFrame", "orth test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 620, 420,
                               nullptr, nullptr, instance, nullptr);
    }();
    return top;
}

Frame::Frame() {
    RECT r;
    GetClientRect(topWindow(), &r);
    window_ = CreateWindowExA(0, "OrthTestPanel", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, r.right, r.bottom,
                              topWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Takes the child controls with it, so handles from control() are invalid afterwards; the top
// window stays.
Frame::~Frame() { DestroyWindow(window_); }

HWND Frame::control(const char* windowClass, const char* text, DWORD extraStyle) {
    // Loading the library registers its window classes, without which CreateWindowExA fails. The
    // prefix covers RichEdit20A and RichEdit20W.
    if (!std::strncmp(windowClass, "RichEdit20", 10)) LoadLibraryA("riched20.dll");
    if (!lstrcmpiA(windowClass, "RICHEDIT")) LoadLibraryA("riched32.dll");
    HWND c = CreateWindowExA(WS_EX_CLIENTEDGE, windowClass, text,
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | extraStyle, 5, 5, 570,
                             340, window_, HMENU(1), GetModuleHandleA(nullptr), nullptr);
    if (c) SendMessageA(c, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    // A rich edit holds 32767 characters unless told otherwise.
    if (c) SendMessageA(c, EM_EXLIMITTEXT, 0, 16 << 20);
    return c;
}

void typeText(HWND control, const std::string& keys) {
    for (char c : keys) {
        // Enter and Backspace act on the key itself, as a keyboard delivers them.
        UINT key = c == '\r' ? VK_RETURN : c == '\b' ? VK_BACK : 0;
        if (key) SendMessageA(control, WM_KEYDOWN, key, 1);
        // Without the cast a signed char such as 0xE9 would be widened to a negative value.
        SendMessageA(control, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
        if (key) SendMessageA(control, WM_KEYUP, key, 0xC0000001);
    }
}

void paste(HWND control, const std::string& text) { SendMessageA(control, EM_REPLACESEL, TRUE, LPARAM(text.c_str())); }

void setCaret(HWND control, LONG position) {
    CHARRANGE r{position, position};
    SendMessageA(control, EM_EXSETSEL, 0, LPARAM(&r));
}

// A paragraph break counts as one character, so with a single-byte code page an index in the
// string is also a position in the control, as redWords needs.
std::string controlText(HWND control) {
    GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    LONG length = LONG(SendMessageA(control, EM_GETTEXTLENGTHEX, WPARAM(&how), 0));
    std::string text(size_t(length) + 1, '\0');
    TEXTRANGEA range{{0, length}, text.data()};
    text.resize(size_t(SendMessageA(control, EM_GETTEXTRANGE, 0, LPARAM(&range))));
    return text;
}

// The format is read through the selection, so the caller's selection is saved and put back.
Colour colourOf(HWND control, LONG start, LONG end) {
    CHARRANGE saved;
    SendMessageA(control, EM_EXGETSEL, 0, LPARAM(&saved));
    CHARRANGE r{start, end};
    SendMessageA(control, EM_EXSETSEL, 0, LPARAM(&r));
    CHARFORMATA f{};
    f.cbSize = sizeof f;
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&f));
    SendMessageA(control, EM_EXSETSEL, 0, LPARAM(&saved));
    // The control clears this bit when the selection holds more than one colour.
    if (!(f.dwMask & CFM_COLOR)) return Colour::Mixed;
    // With automatic colour, crTextColor does not count. Any uniform colour but pure red is
    // reported as Black.
    if (!(f.dwEffects & CFE_AUTOCOLOR) && f.crTextColor == RGB(255, 0, 0)) return Colour::Red;
    return Colour::Black;
}

std::vector<std::string> redWords(HWND control) {
    std::string text = controlText(control);
    std::vector<std::string> red;
    auto inWord = [](char c) { return IsCharAlphaNumericA(c) || c == '\''; };
    for (size_t i = 0; i < text.size();) {
        if (!inWord(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && inWord(text[j])) ++j;
        Colour c = colourOf(control, LONG(i), LONG(j));
        // In "a teh b" with teh red, i is 2, j is 5 and "teh" is added; if its letters differ in
        // colour, "teh?" is added instead.
        if (c != Colour::Black) red.push_back(c == Colour::Red ? text.substr(i, j - i) : text.substr(i, j - i) + "?");
        i = j;
    }
    return red;
}

namespace {

// A timer callback gets no pointer from its caller, so rightClick leaves the probe here.
MenuProbe* activeProbe = nullptr;

// Runs from the menu's own message loop while rightClick waits in SendMessageA. Until a menu is
// visible, it leaves the timer running for another try.
VOID CALLBACK menuTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (!menuWindow || !IsWindowVisible(menuWindow) || !activeProbe) return;
    // Stopped first, so that a later tick cannot answer the same menu twice.
    KillTimer(nullptr, id);
    MenuProbe& probe = *activeProbe;
    probe.opened = true;
    HMENU menu = HMENU(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    int target = -1, selectable = 0;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char text[128] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            probe.items.push_back("-");
            continue;
        }
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        probe.items.push_back(text);
        if (info.wID == probe.choose) target = selectable;
        ++selectable;
    }
    if (target < 0) {
        PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    // No item is highlighted at first, so one Down reaches item 0. Arrow keys skip separators,
    // hence their absence from the count: for Ignore, separator, Add with Add wanted, target is 1
    // and two Downs are posted.
    for (int i = 0; i <= target; ++i) PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace

void rightClick(HWND control, LONG position, MenuProbe& probe) {
    LRESULT at = SendMessageA(control, EM_POSFROMCHAR, WPARAM(position), 0);
    // The casts keep the sign of a position scrolled out of view: 65526 becomes -10.
    int x = short(LOWORD(at)) + 3, y = short(HIWORD(at)) + 5;
    activeProbe = &probe;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, menuTimer);
    SendMessageA(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    SendMessageA(control, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    // Needed when no menu came up; the callback has otherwise stopped the timer already.
    KillTimer(nullptr, timer);
    activeProbe = nullptr;
}

}  // namespace uitest
