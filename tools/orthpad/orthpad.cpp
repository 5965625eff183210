// orthpad: a second-generation rich-edit control filling a window, with File Open/Save of 8-bit
// text, background checking through orth.dll, and the library's dialogs on the Tools menu.
//
// orthpad [-ini SETTINGS-FILE] [TEXT-FILE]
// The settings go to orthpad.ini beside the program unless -ini names another file. On the first
// run they name the dictionaries in the dict folder beside the program and a user dictionary
// user.tlx beside the settings file.
#include <windows.h>
// clang-format off
#include <commdlg.h>
#include <richedit.h>
// clang-format on

#include <cstdio>
#include <cstring>
#include <string>

#include "orth.h"
#include "orthpad_ids.h"

namespace {

// Set when CreateWindowExA returns, so it is still null while WM_CREATE runs; the editor is
// created in that message and is there first.
HWND frame = nullptr;
HWND editor = nullptr;
// Empty while the text has no file. It changes after a successful open or save, so a failed one
// keeps the old name and title.
char currentFile[MAX_PATH] = "";
bool backgroundOn = true;

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    // A bare name such as "my.ini" gives ".", the current folder, so a file name can be joined to
    // the result either way.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string programFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return folderOf(path);
}

// True for a folder as well, since folders have attributes too.
bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Settings of a first run: the dictionaries shipped beside the program, an empty user dictionary.
void prepareSettings(const std::string& ini) {
    // Comes before the other library calls so that they read and write this settings file.
    ORTH_SetIniFile(ini.c_str());
    char list[1024] = "";
    ORTH_GetMainLexFiles(list, sizeof list);
    // A list that is already there means the settings were prepared before, and the user's choices
    // are left alone.
    if (list[0]) return;
    std::string dict = programFolder() + "\\dict";
    std::string files = "ortham2.clx";
    if (fileExists(dict + "\\ortham.tlx")) files += ",ortham.tlx";
    ORTH_SetMainLexPath(dict.c_str());
    ORTH_SetMainLexFiles(files.c_str());
    std::string userFolder = folderOf(ini);
    std::string user = userFolder + "\\user.tlx";
    if (!fileExists(user)) {
        // CREATE_NEW fails if the file has appeared since the test above, so an existing user
        // dictionary is not emptied.
        HANDLE f = CreateFileA(user.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            const char header[] = "#LID 24941\r\n";
            DWORD written = 0;
            // The size less 1 leaves out the string's closing zero: 12 bytes are written.
            WriteFile(f, header, sizeof header - 1, &written, nullptr);
            CloseHandle(f);
        }
    }
    ORTH_SetUserLexPath(userFolder.c_str());
    ORTH_SetUserLexFiles("user.tlx");
    ORTH_SetSelUserLexFile("user.tlx");
}

void setTitle() {
    // With "C:\docs\a.txt" the title is "a.txt - orthpad"; a name without a backslash is shown
    // whole.
    const char* name = currentFile[0] ? std::strrchr(currentFile, '\\') : nullptr;
    std::string title = std::string(name ? name + 1 : currentFile[0] ? currentFile : "Untitled") + " - orthpad";
    SetWindowTextA(frame, title.c_str());
}

// The format must contain exactly one %s, for the path. A text too long for the buffer is cut.
void showError(const char* format, const char* path) {
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof text, format, path);
    MessageBoxA(frame, text, "orthpad", MB_OK | MB_ICONEXCLAMATION);
}

bool openFile(const char* path) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        showError("Can't open %s", path);
        return false;
    }
    DWORD size = GetFileSize(f, nullptr);
    std::string text(size, '\0');
    DWORD got = 0;
    // A short read counts as a failure; an empty file passes, with 0 bytes read of 0.
    bool ok = size == INVALID_FILE_SIZE ? false : ReadFile(f, text.data(), size, &got, nullptr) && got == size;
    CloseHandle(f);
    if (!ok) {
        showError("Can't read %s", path);
        return false;
    }
    // The text goes in as one insertion, so background checking checks it as a whole.
    SetWindowTextA(editor, "");
    SendMessageA(editor, EM_REPLACESEL, FALSE, LPARAM(text.c_str()));
    CHARRANGE start{0, 0};
    SendMessageA(editor, EM_EXSETSEL, 0, LPARAM(&start));
    // Without this, Undo right after opening would take the whole text out again. The insertion
    // also marks the text as modified, which the next line clears.
    SendMessageA(editor, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    lstrcpynA(currentFile, path, sizeof currentFile);
    setTitle();
    return true;
}

bool saveFile(const char* path) {
    // The control keeps a line end as a single CR, so the length is asked for in bytes with CR LF
    // counted: "a", line end, "b" gives 4, not 3. The flags must match those of the fetch below,
    // or the buffer would not fit the text.
    GETTEXTLENGTHEX how{GTL_USECRLF | GTL_PRECISE | GTL_NUMBYTES, CP_ACP};
    LRESULT length = SendMessageA(editor, EM_GETTEXTLENGTHEX, WPARAM(&how), 0);
    std::string text(size_t(length) + 1, '\0');
    // The size given here includes the closing zero, hence the 1 added; the count that comes back
    // leaves it out, so no zero reaches the file.
    GETTEXTEX get{DWORD(length + 1), GT_USECRLF, CP_ACP, nullptr, nullptr};
    LRESULT got = SendMessageA(editor, EM_GETTEXTEX, WPARAM(&get), LPARAM(text.data()));
    // CREATE_ALWAYS empties an existing file at once, so the text is fetched from the editor
    // first.
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool ok =
        f != INVALID_HANDLE_VALUE && WriteFile(f, text.data(), DWORD(got), &written, nullptr) && written == DWORD(got);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    if (!ok) {
        showError("Can't save %s", path);
        return false;
    }
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    lstrcpynA(currentFile, path, sizeof currentFile);
    setTitle();
    return true;
}

bool askFile(bool save, char* path) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = frame;
    // Pairs of label and pattern, each closed by a zero. The list ends with an empty string, for
    // which the literal's own closing zero serves.
    ofn.lpstrFilter = "Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    // Used both ways: the dialog starts with the name found here and writes the chosen one back.
    // The caller must pass MAX_PATH bytes that hold a name or an empty string.
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = "txt";
    ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
                     : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
}

void setBackground(bool on) {
    backgroundOn = on;
    // Null ends the watch. Passing the editor again while the watch is on renews it, which the
    // dictionaries command relies on.
    ORTH_CheckCtrlBackground(on ? editor : nullptr);
    CheckMenuItem(GetMenu(frame), IDM_BACKGROUND, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void command(int id) {
    char path[MAX_PATH] = "";
    switch (id) {
        case IDM_OPEN:
            if (askFile(false, path)) openFile(path);
            break;
        case IDM_SAVE:
            // A text without a file has nowhere to go yet, so Save carries on as Save As.
            if (currentFile[0]) {
                saveFile(currentFile);
                break;
            }
            [[fallthrough]];
        case IDM_SAVE_AS:
            lstrcpynA(path, currentFile, sizeof path);
            if (askFile(true, path)) saveFile(path);
            break;
        case IDM_EXIT:
            // Takes the same way out as the window's close button: the default handling of
            // WM_CLOSE destroys the window, and WM_DESTROY then ends the message loop.
            PostMessageA(frame, WM_CLOSE, 0, 0);
            break;
        case IDM_BACKGROUND:
            setBackground(!backgroundOn);
            break;
        case IDM_CHECK:
            ORTH_CheckCtrlDlg(frame, editor, 0);
            SetFocus(editor);
            break;
        case IDM_OPTIONS:
            ORTH_OptionsDlg(frame);
            break;
        case IDM_DICTIONARIES:
            // The dictionaries may have changed: the watch takes the chosen one for Add anew.
            ORTH_EditLexDlg(frame);
            if (backgroundOn) setBackground(true);
            break;
    }
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Created with no size; the WM_SIZE that follows makes it fill the window. The class
            // exists because WinMain has loaded riched20.dll by then.
            editor = CreateWindowExA(0, "RichEdit20A", "",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL,
                                     0, 0, 0, 0, window, HMENU(1), GetModuleHandleA(nullptr), nullptr);
            // -1 cancels the creation of the frame: CreateWindowExA returns null and WinMain ends
            // with 1.
            if (!editor) return -1;
            SendMessageA(editor, EM_EXLIMITTEXT, 0, 64 << 20);  // 32767 characters otherwise
            SendMessageA(editor, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
            SendMessageA(editor, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4, 4));
            return 0;
        case WM_SIZE:
            MoveWindow(editor, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            SetFocus(editor);
            return 0;
        case WM_COMMAND:
            // Zero for menu items and accelerators. Notifications from the editor carry its handle
            // here and go to the default handling, so they are not mistaken for commands.
            if (lParam == 0) {
                command(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_DESTROY:
            // A parent gets WM_DESTROY before its child windows are destroyed, so the editor still
            // exists while the watch is taken off it.
            ORTH_CheckCtrlBackground(nullptr);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    std::string ini = programFolder() + "\\orthpad.ini";
    const char* file = nullptr;
    for (int i = 1; i < __argc; ++i) {
        // Without a value after it, "-ini" is taken as a file name. Of several file names the last
        // one counts.
        if (!std::strcmp(__argv[i], "-ini") && i + 1 < __argc)
            ini = __argv[++i];
        else
            file = __argv[i];
    }
    if (!LoadLibraryA("riched20.dll")) {
        MessageBoxA(nullptr, "The rich-edit control (riched20.dll) is missing.", "orthpad", MB_OK | MB_ICONSTOP);
        return 1;
    }
    // The settings must be in place before setBackground() starts the checking that uses them.
    prepareSettings(ini);
    WNDCLASSA cls{};
    cls.lpfnWndProc = frameProc;
    cls.hInstance = instance;
    cls.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.lpszClassName = "orthpad";
    cls.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    RegisterClassA(&cls);
    frame = CreateWindowExA(0, "orthpad", "orthpad", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 680, 420,
                            nullptr, nullptr, instance, nullptr);
    if (!frame) return 1;
    setTitle();
    // Needs the frame and its menu for the check mark, and precedes openFile() so that the watch
    // sees the file's text go in.
    setBackground(true);
    if (file) openFile(file);
    ShowWindow(frame, show);
    UpdateWindow(frame);
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN));
    MSG msg;
    // GetMessageA returns 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A translated key has already reached frameProc as WM_COMMAND; dispatching it as well
        // would also hand it to the editor.
        if (TranslateAcceleratorA(frame, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return int(msg.wParam);
}
