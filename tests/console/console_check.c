/* orth.exe in a Windows console whose code page is not UTF-8, and in one that is: a word typed
 * with accents (or with letters the code page lacks) reaches the tool as typed, and so does a
 * file name; what the tool prints shows on the screen as it was meant, in the words and in the
 * file names; the console's code pages are the user's again afterwards. Run inside a console
 * (under Wine: a terminal, which the test script gives it); reads the screen back and writes a
 * report.
 * usage: console_check ORTH.EXE DICTIONARY REPORT */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

static FILE* report;
static int passed = 0, failed = 0;
static HANDLE screen;

static void note(int ok, const char* what, const wchar_t* shown) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    fprintf(report, "console: FAILED: %s\n", what);
    if (shown) {
        char text[4096];
        WideCharToMultiByte(CP_UTF8, 0, shown, -1, text, sizeof text, NULL, NULL);
        fprintf(report, "  the screen showed:\n%s\n", text);
    }
}

/* Runs a command line in this console on a cleared screen; returns what the screen shows,
 * wrapped rows joined. */
static int run(const wchar_t* commandLine, wchar_t* shown, size_t size) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    COORD origin = {0, 0};
    DWORD n, cells;
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    wchar_t command[1024];
    SHORT row;
    size_t used = 0;
    GetConsoleScreenBufferInfo(screen, &info);
    cells = (DWORD)info.dwSize.X * (DWORD)info.dwSize.Y;
    FillConsoleOutputCharacterW(screen, L' ', cells, origin, &n);
    SetConsoleCursorPosition(screen, origin);
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    wcsncpy(command, commandLine, sizeof command / sizeof command[0] - 1);
    command[sizeof command / sizeof command[0] - 1] = L'\0';
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return 0;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 3);
        note(0, "orth.exe did not end within a minute", NULL);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    GetConsoleScreenBufferInfo(screen, &info);
    for (row = 0; row <= info.dwCursorPosition.Y && used + (size_t)info.dwSize.X + 2 < size; ++row) {
        COORD at = {0, row};
        DWORD length = 0;
        ReadConsoleOutputCharacterW(screen, shown + used, (DWORD)info.dwSize.X, at, &length);
        /* A row that ends in blanks ended its line; a full one goes on in the next row. */
        if (length > 0 && shown[used + length - 1] == L' ') {
            while (length > 0 && shown[used + length - 1] == L' ') --length;
            shown[used + length++] = L'\n';
        }
        used += length;
    }
    shown[used] = L'\0';
    return 1;
}

int main(int argc, char** argv) {
    static const UINT pages[] = {1252, 65001};
    static const wchar_t* const files[] = {L"cr\u00e8me.txt", L"\u0141\u00f3d\u017a.txt"};
    static wchar_t orth[MAX_PATH], dict[MAX_PATH], command[2048], shown[16384];
    size_t i;
    HANDLE file;
    DWORD written;
    if (argc != 4) {
        fprintf(stderr, "usage: console_check ORTH.EXE DICTIONARY REPORT\n");
        return 2;
    }
    report = fopen(argv[3], "w");
    if (!report) return 2;
    screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                         OPEN_EXISTING, 0, NULL);
    if (screen == INVALID_HANDLE_VALUE) {
        fprintf(report, "console: FAILED: no console to run in\nconsole: 0 passed, 1 failed\n");
        fclose(report);
        return 1;
    }
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, orth, MAX_PATH);
    MultiByteToWideChar(CP_ACP, 0, argv[2], -1, dict, MAX_PATH);
    /* Files whose names have an accent (one the ANSI code page holds, one it lacks), holding a
     * misspelling with one. */
    for (i = 0; i < sizeof files / sizeof files[0]; ++i) {
        file = CreateFileW(files[i], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        note(file != INVALID_HANDLE_VALUE, "create a file to check", NULL);
        WriteFile(file, "cr\xc3\xa8mme\n", 8, &written, NULL);
        CloseHandle(file);
    }

    for (i = 0; i < sizeof pages / sizeof pages[0]; ++i) {
        const UINT page = pages[i];
        char what[128];
        note(SetConsoleOutputCP(page) && SetConsoleCP(page), "set the console's code page", NULL);

        /* Words as typed: one the code page holds, one it does not (the tool refuses it by name). */
        swprintf(command, sizeof command / sizeof command[0],
                 L"\"%ls\" suggest --no-personal --dict \"%ls\" cr\u00e8me \u0141\u00f3d\u017a", orth, dict);
        run(command, shown, sizeof shown / sizeof shown[0]);
        snprintf(what, sizeof what, "code page %u: suggest shows the word it was given", page);
        note(wcsncmp(shown, L"cr\u00e8me: ", 7) == 0, what, shown);
        snprintf(what, sizeof what, "code page %u: the error names the word as typed", page);
        note(wcsstr(shown, L"'\u0141\u00f3d\u017a' is not a word") != NULL, what, shown);
        snprintf(what, sizeof what, "code page %u: no UTF-8 shown as single bytes", page);
        note(wcschr(shown, L'\u00c3') == NULL && wcschr(shown, L'\u00c5') == NULL, what, shown);

        /* File names from the command line, opened and shown with a word from the file. */
        swprintf(command, sizeof command / sizeof command[0],
                 L"\"%ls\" check --no-personal --suggestions 0 --dict \"%ls\" %ls %ls", orth, dict, files[0], files[1]);
        run(command, shown, sizeof shown / sizeof shown[0]);
        snprintf(what, sizeof what, "code page %u: check shows the file name and the word", page);
        note(wcsstr(shown, L"cr\u00e8me.txt:1:1: cr\u00e8mme: misspelled") != NULL, what, shown);
        snprintf(what, sizeof what, "code page %u: check opens a file whose name the ANSI code page lacks", page);
        note(wcsstr(shown, L"\u0141\u00f3d\u017a.txt:1:1: cr\u00e8mme: misspelled") != NULL, what, shown);

        snprintf(what, sizeof what, "code page %u: the console keeps its code pages", page);
        note(GetConsoleOutputCP() == page && GetConsoleCP() == page, what, NULL);
    }
    for (i = 0; i < sizeof files / sizeof files[0]; ++i) DeleteFileW(files[i]);
    fprintf(report, "console: %d passed, %d failed\n", passed, failed);
    fclose(report);
    return failed ? 1 : 0;
}
