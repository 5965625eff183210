// Drives a running orthpad from outside, as the screenshots need: a right click on a word, a
// menu command, waiting for a window. Every wait is bounded.
//
// orth_ui_driver wait TITLE            until a visible top-level window has this title (10 s)
// orth_ui_driver rightclick WORD       right click on the first whole occurrence of WORD
// orth_ui_driver command ID            a menu command to orthpad's window
// orth_ui_driver type TEXT             characters typed into orthpad's editor
// orth_ui_driver close TITLE           Cancel (or Close) on the dialog with this title
// orth_ui_driver saveas PATH           File > Save As, the file name typed into the save dialog
// orth_ui_driver text                  prints orthpad's text
// orth_ui_driver click TITLE ID        a click on button ID of the dialog with this title
#include <windows.h>
// clang-format off
#include <fcntl.h>
#include <io.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND findPad() {
    for (int i = 0; i < 100; ++i) {
        HWND w = FindWindowA("orthpad", nullptr);
        if (w && IsWindowVisible(w)) return w;
        Sleep(100);
    }
    return nullptr;
}

HWND editorOf(HWND pad) { return pad ? FindWindowExA(pad, nullptr, "RichEdit20A", nullptr) : nullptr; }

bool isWordChar(char c) { return IsCharAlphaNumericA(c) || c == '\''; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 && !(argc == 2 && !std::strcmp(argv[1], "text"))) {
        std::fprintf(stderr, "usage: orth_ui_driver wait|rightclick|command|type|close|saveas ARGUMENT, or text\n");
        return 2;
    }
    std::string verb = argv[1];
    if (verb == "wait") {
        for (int i = 0; i < 100; ++i) {
            HWND w = FindWindowA(nullptr, argv[2]);
            if (w && IsWindowVisible(w)) return 0;
            Sleep(100);
        }
        std::fprintf(stderr, "no window '%s'\n", argv[2]);
        return 1;
    }
    if (verb == "click" && argc > 3) {
        HWND w = FindWindowA(nullptr, argv[2]);
        HWND button = w ? GetDlgItem(w, std::atoi(argv[3])) : nullptr;
        if (!button) return 1;
        PostMessageA(button, BM_CLICK, 0, 0);
        return 0;
    }
    if (verb == "close") {
        HWND w = FindWindowA(nullptr, argv[2]);
        if (!w) return 1;
        PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    HWND pad = findPad();
    HWND editor = editorOf(pad);
    if (!editor) {
        std::fprintf(stderr, "orthpad is not running\n");
        return 1;
    }
    if (verb == "command") {
        PostMessageA(pad, WM_COMMAND, WPARAM(std::atoi(argv[2])), 0);
        return 0;
    }
    if (verb == "text") {
        int length = int(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0));
        std::string text(size_t(length) + 1, '\0');
        SendMessageA(editor, WM_GETTEXT, WPARAM(length + 1), LPARAM(text.data()));
        _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are, line ends included
        std::fwrite(text.c_str(), 1, std::strlen(text.c_str()), stdout);
        return 0;
    }
    if (verb == "saveas") {
        PostMessageA(pad, WM_COMMAND, 102, 0);  // File > Save As...
        HWND dialog = nullptr;
        for (int i = 0; i < 100 && !dialog; ++i, Sleep(100)) dialog = FindWindowA(nullptr, "Save As");
        if (!dialog) {
            std::fprintf(stderr, "no save dialog\n");
            return 1;
        }
        HWND name = GetDlgItem(dialog, 0x47C);
        if (!name) name = GetDlgItem(dialog, 0x480);
        SendMessageA(name, WM_SETTEXT, 0, LPARAM(argv[2]));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
        for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(100);
        return IsWindow(dialog) ? 1 : 0;
    }
    if (verb == "type") {
        for (const char* p = argv[2]; *p; ++p) SendMessageA(editor, WM_CHAR, WPARAM(static_cast<unsigned char>(*p)), 1);
        return 0;
    }
    if (verb == "rightclick") {
        // GetWindowText would give another process's control its caption, not its text.
        int length = int(SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0));
        std::string text(size_t(length) + 1, '\0');
        SendMessageA(editor, WM_GETTEXT, WPARAM(length + 1), LPARAM(text.data()));
        // The control counts one position for a paragraph break that its text shows as CR LF.
        std::string positions;
        for (size_t i = 0; i < text.size() && text[i]; ++i)
            if (!(text[i] == '\r' && text[i + 1] == '\n')) positions += text[i];
        size_t n = std::strlen(argv[2]);
        for (size_t at = positions.find(argv[2]); at != std::string::npos; at = positions.find(argv[2], at + 1)) {
            bool whole = (at == 0 || !isWordChar(positions[at - 1])) && !isWordChar(positions[at + n]);
            if (!whole) continue;
            LRESULT point = SendMessageA(editor, EM_POSFROMCHAR, WPARAM(at + 1), 0);
            LPARAM xy = MAKELPARAM(short(LOWORD(point)) + 2, short(HIWORD(point)) + 6);
            PostMessageA(editor, WM_RBUTTONDOWN, MK_RBUTTON, xy);
            PostMessageA(editor, WM_RBUTTONUP, 0, xy);
            return 0;
        }
        std::fprintf(stderr, "no word '%s' in orthpad (%d characters)\n", argv[2], length);
        return 1;
    }
    std::fprintf(stderr, "unknown verb %s\n", argv[1]);
    return 2;
}
