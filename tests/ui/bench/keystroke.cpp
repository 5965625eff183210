// The cost of one keystroke in a second-generation rich edit under background checking, against
// the same keystrokes with checking off, in a 10 KB and a 1 MB document. Prints one line per
// document size and mode: median and 95th percentile of a WM_CHAR, in microseconds.
//
// usage: orth_ui_bench DICTIONARY-FOLDER
#include <windows.h>
// clang-format off
#include <richedit.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "orth.h"

namespace {

// A path from the Unix root gets drive Z: in front, and forward slashes turn into backslashes:
// "/opt/lex" becomes "Z:\opt\lex". An empty path stays empty.
std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Prose with a misspelling now and then, in paragraphs of a few lines.
std::string document(size_t bytes) {
    const char* sentences[] = {"The garden looked wonderful in the morning light. ",
                               "We walked along the river and talked about teh summer. ",
                               "Every word that is typed is checked when the caret leaves it. ",
                               "A short letter with a few mispelled words is a good test. "};
    std::string text;
    // The four sentences rotate and a break follows every sixth, so the pattern repeats after
    // twelve. The loop may overshoot; the resize then cuts to the exact size, possibly in the
    // middle of a word.
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += sentences[i % 4];
        if (i % 6 == 5) text += "\r\n";
    }
    text.resize(bytes);
    return text;
}

struct Figures {
    double median, p95;
};

Figures typeInto(HWND parent, const std::string& text, bool checking) {
    HWND edit = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, 0, 600, 400,
                                parent, HMENU(1), GetModuleHandleA(nullptr), nullptr);
    // A rich edit limits typed text to about 32K characters by default. Without the higher limit
    // the keys sent into the 1 MB document could be refused, and the timing would not be that of
    // an insertion.
    SendMessageA(edit, EM_EXLIMITTEXT, 0, 64 << 20);
    SetWindowTextA(edit, text.c_str());
    if (checking) ORTH_CheckCtrlBackground(edit);
    // Type in the middle of the document, at the start of a paragraph.
    LONG middle = LONG(text.size() / 2);
    // Equal ends make a caret without a selection, so the keys insert and replace nothing.
    CHARRANGE at{middle, middle};
    SendMessageA(edit, EM_EXSETSEL, 0, LPARAM(&at));
    SendMessageA(edit, WM_CHAR, '\r', 1);
    const std::string keys = "the quick brown fox jumps over teh lazy dog, and mispelled words turn red. ";
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> micros;
    // The first of the eight rounds is typed but not recorded, which keeps first-use costs out.
    // The 75 keys of the other seven give 525 samples; once sorted, the median is at index 262 and
    // the 95th percentile at index 498.
    for (int round = 0; round < 8; ++round) {
        for (char c : keys) {
            QueryPerformanceCounter(&before);
            // SendMessageA returns once the control has handled the character, so the interval
            // covers the work done inside that call.
            SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
            QueryPerformanceCounter(&after);
            if (round > 0)
                micros.push_back(double(after.QuadPart - before.QuadPart) * 1e6 / double(frequency.QuadPart));
        }
    }
    if (checking) ORTH_CheckCtrlBackground(nullptr);
    DestroyWindow(edit);
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 95 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orth_ui_bench DICTIONARY-FOLDER\n");
        return 2;
    }
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its result with a backslash, so the name is appended directly. The process
    // id keeps runs at the same time apart.
    std::string folder = std::string(temp) + "orth-ui-bench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string ini = folder + "\\orth.ini";
    std::string settings = "[ORTH User]\r\nMainLexPath=" + windowsPath(argv[1]) + "\r\nMainLexFiles=ortham2.clx\r\n";
    FILE* f = std::fopen(ini.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(settings.data(), 1, settings.size(), f);
    std::fclose(f);
    ORTH_SetIniFile(ini.c_str());
    // Loading this library registers the RichEdit20A class, so it must come before the first
    // typeInto.
    LoadLibraryA("riched20.dll");
    HWND frame = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 440, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    std::printf("| document | checking | median (us) | 95th percentile (us) |\n|---|---|---|---|\n");
    for (size_t bytes : {size_t(10) << 10, size_t(1) << 20}) {
        std::string text = document(bytes);
        Figures off = typeInto(frame, text, false);
        Figures on = typeInto(frame, text, true);
        const char* size = bytes < (1 << 20) ? "10 KB" : "1 MB";
        std::printf("| %s | off | %.0f | %.0f |\n", size, off.median, off.p95);
        std::printf("| %s | on | %.0f | %.0f |\n", size, on.median, on.p95);
        // The extra cost is the difference between the two figures, not a figure of paired
        // differences, so noise can make it negative.
        std::printf("| %s | extra | %.0f | %.0f |\n", size, on.median - off.median, on.p95 - off.p95);
        std::fflush(stdout);
    }
    // RemoveDirectoryA takes only an empty folder, so the settings file has to go first.
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
