/*
 * Lets a script on a second thread operate the windows of the thread that built the Script, while
 * that thread sits in open(). Windows are found by polling EnumThreadWindows, and their controls
 * are read and worked through window messages. A sent message blocks the script until the dialog's
 * thread has handled it; a posted one returns at once, which a step that may open a further modal
 * window needs. Problems gather in problems_ without a lock, so they are read only after the
 * script thread has been joined.
 */
#include "dialog_driver.h"

#include <atomic>
#include <thread>

namespace uitest {

namespace {

struct Search {
    const char* title;
    HWND found;
};

BOOL CALLBACK findTitled(HWND w, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    char text[256] = "";
    GetWindowTextA(w, text, sizeof text);
    if (IsWindowVisible(w) && !lstrcmpA(text, s->title)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// Posted, not sent, so that a busy window cannot hold up the failing script. TRUE keeps the
// enumeration going to the remaining windows.
BOOL CALLBACK cancelWindow(HWND w, LPARAM) {
    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

BOOL CALLBACK findMessageText(HWND w, LPARAM data) {
    char cls[32] = "", text[512] = "";
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    // A message box's icon is a Static too but has no text, so the first non-empty one is the
    // message.
    if (!lstrcmpiA(cls, "Static") && text[0]) {
        *reinterpret_cast<std::string*>(data) = text;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// Records the constructing thread, so a Script must be built on the test's thread before the
// script thread starts.
Script::Script() : thread_(GetCurrentThreadId()) {}

void Script::fail(const std::string& problem) {
    problems_.push_back(problem);
    // Closing a nested dialog can uncover its owner, which then needs a cancel of its own; five
    // rounds 100 ms apart work down such a stack.
    for (int i = 0; i < 5; ++i) {
        EnumThreadWindows(thread_, cancelWindow, 0);
        Sleep(100);
    }
}

HWND Script::window(const char* title) {
    // 200 looks 25 ms apart give about 5 seconds. A timeout goes through fail(), which cancels the
    // windows, and callers get null to test for.
    for (int i = 0; i < 200; ++i) {
        Search s{title, nullptr};
        EnumThreadWindows(thread_, findTitled, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            Sleep(50);  // let the dialog finish its first messages
            return s.found;
        }
        Sleep(25);
    }
    fail(std::string("no window '") + title + "' appeared");
    return nullptr;
}

void Script::click(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return fail("no button " + std::to_string(id));
    if (!IsWindowEnabled(button)) return fail("button " + std::to_string(id) + " is disabled");
    // Sent, so the script stays blocked while the handler runs; a button whose handler opens a
    // modal window needs press().
    SendMessageA(button, BM_CLICK, 0, 0);
}

void Script::press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return fail("no button " + std::to_string(id));
    if (!IsWindowEnabled(button)) return fail("button " + std::to_string(id) + " is disabled");
    PostMessageA(button, BM_CLICK, 0, 0);
}

// Returns once the dialog's thread has finished what it was doing and waits for input again.
static void settle(HWND dialog) { SendMessageA(dialog, WM_NULL, 0, 0); }

bool Script::checked(HWND dialog, int id) {
    settle(dialog);
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Script::enabled(HWND dialog, int id) {
    settle(dialog);
    return IsWindowEnabled(GetDlgItem(dialog, id));
}

void Script::type(HWND dialog, int id, const std::string& text) {
    HWND field = GetDlgItem(dialog, id);
    if (HWND inner = FindWindowExA(field, nullptr, "Edit", nullptr)) field = inner;
    if (!field) return fail("no field " + std::to_string(id));
    // Selects everything and erases it with a backspace, so the new text replaces the old and an
    // empty text just clears the field.
    SendMessageA(field, EM_SETSEL, 0, -1);
    SendMessageA(field, WM_CHAR, VK_BACK, 1);
    // Through unsigned char a byte such as 0xE9 arrives as 0xE9 and is not sign-extended.
    for (char c : text) SendMessageA(field, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}

bool Script::pick(HWND dialog, int id, const std::string& entry) {
    HWND combo = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str()));
    if (at < 0) {
        fail("no entry '" + entry + "' in " + std::to_string(id));
        return false;
    }
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
    // CB_SETCURSEL sends no notification, so the dialog is told by hand; otherwise its other
    // controls would not follow the choice.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo));
    return true;
}

std::string Script::selected(HWND dialog, int id) {
    settle(dialog);
    HWND combo = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return "";
    char text[256] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    return text;
}

std::vector<std::string> Script::entries(HWND dialog, int id) {
    settle(dialog);
    HWND combo = GetDlgItem(dialog, id);
    std::vector<std::string> all;
    for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        all.push_back(text);
    }
    return all;
}

bool Script::pickListed(HWND dialog, int id, const std::string& entry) {
    settle(dialog);
    HWND list = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str()));
    if (at < 0) {
        fail("no entry '" + entry + "' in list " + std::to_string(id));
        return false;
    }
    SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(list));
    return true;
}

std::vector<std::string> Script::listed(HWND dialog, int id) {
    settle(dialog);
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> all;
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        all.push_back(text);
    }
    return all;
}

std::string Script::text(HWND dialog, int id) {
    settle(dialog);
    char text[600] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string Script::message(const char* caption) {
    HWND box = window(caption);
    if (!box) return "";
    std::string text;
    EnumChildWindows(box, findMessageText, reinterpret_cast<LPARAM>(&text));
    SendMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
}

std::string Script::messageIfAny(const char* caption, int ms) {
    for (int waited = 0; waited < ms; waited += 25) {
        Search s{caption, nullptr};
        EnumThreadWindows(thread_, findTitled, reinterpret_cast<LPARAM>(&s));
        // A file dialog can bear the same caption; control 0x47C, the file name field in file(),
        // tells it apart from a message box. message() then finds the box again and closes it.
        if (s.found && GetDlgItem(s.found, IDOK) && !GetDlgItem(s.found, 0x47C)) return message(caption);
        Sleep(25);
    }
    return "";
}

namespace {
BOOL CALLBACK findQuestion(HWND w, LPARAM data) {
    if (IsWindowVisible(w) && GetDlgItem(w, IDYES)) {
        *reinterpret_cast<HWND*>(data) = w;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

void Script::answerYes() {
    for (int i = 0; i < 200; ++i) {
        HWND question = nullptr;
        EnumThreadWindows(thread_, findQuestion, reinterpret_cast<LPARAM>(&question));
        if (question) {
            SendMessageA(question, WM_COMMAND, IDYES, 0);
            return;
        }
        Sleep(25);
    }
    fail("no question to answer");
}

void Script::file(const char* title, const std::string& path, bool replace) {
    HWND dialog = window(title);
    if (!dialog) return;
    // The file name field of the platform's dialog (a combo box, or an edit field in older ones).
    HWND name = GetDlgItem(dialog, 0x47C);
    if (!name) name = GetDlgItem(dialog, 0x480);
    if (!name) return fail(std::string("no file name field in '") + title + "'");
    SendMessageA(name, WM_SETTEXT, 0, LPARAM(path.c_str()));
    // Posted because accepting the name can bring up the overwrite question, and a sent message
    // would not return until that was answered.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
    // The file dialog stays open beneath the question, so the answer must come before the wait for
    // its closing.
    if (replace) answerYes();
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(25);
    if (IsWindow(dialog)) fail(std::string("'") + title + "' did not take " + path);
}

int runDialog(const std::function<int()>& open, const std::function<void(Script&)>& script,
              std::vector<std::string>* problems) {
    Script s;
    std::atomic<bool> returned{false};
    std::thread t([&] {
        script(s);
        // A script that forgot to close its dialog must not leave the test waiting for ever.
        for (int i = 0; i < 60 && !returned; ++i) Sleep(50);
        // After about 3 seconds of grace (60 times 50 ms) fail() cancels the windows, which lets
        // open() return.
        if (!returned) s.fail("the dialog was left open");
    });
    int r = open();
    // The flag goes up first so that the waiting loop ends early; the join then makes problems()
    // complete and readable from this thread.
    returned = true;
    t.join();
    if (problems) *problems = s.problems();
    return r;
}

}  // namespace uitest
