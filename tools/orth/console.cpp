// The Windows console the tool may write to (console.h).
#include "console.h"

#include "cli.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cli {
namespace {

HANDLE relayInput = nullptr;  // the pipe's read end
HANDLE console = nullptr;     // where the relay writes
HANDLE relayThread = nullptr;

bool isConsole(HANDLE handle) {
    DWORD mode;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Length of the UTF-8 sequence at s[0..n): 0 when it is not one, -1 when it may be one cut short.
int sequenceLength(const char* s, size_t n) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return 1;
    if (lead < 0xC2 || lead > 0xF4) return 0;
    const size_t length = utf8SequenceLength(lead);
    for (size_t k = 1; k < length; ++k) {
        if (k >= n) return -1;
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
    wchar_t units[2];
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, static_cast<int>(length), units, 2);
    return count > 0 ? static_cast<int>(length) : 0;
}

// Converts what can be converted of `bytes` to UTF-16 and writes it; leaves in `bytes` a UTF-8
// sequence cut short at its end (unless `last`), to be completed by the next read.
void show(std::string& bytes, bool last) {
    std::wstring text;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        int length = sequenceLength(bytes.data() + i, n - i);
        if (length < 0 && !last) break;
        wchar_t units[2];
        int count;
        if (length > 0) {
            count = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + i, length, units, 2);
        } else {
            // Not UTF-8: a byte in the ANSI code page, as the command line gave it.
            length = 1;
            count = MultiByteToWideChar(CP_ACP, 0, bytes.data() + i, 1, units, 2);
        }
        text.append(units, count > 0 ? static_cast<size_t>(count) : 0);
        i += static_cast<size_t>(length);
    }
    bytes.erase(0, i);
    for (size_t at = 0; at < text.size();) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() - at < 8192 ? text.size() - at : 8192);
        if (!WriteConsoleW(console, text.data() + at, chunk, &written, nullptr) || written == 0) break;
        at += written;
    }
}

DWORD WINAPI relay(void*) {
    std::string pending;
    char buffer[4096];
    DWORD n;
    while (ReadFile(relayInput, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        pending.append(buffer, n);
        show(pending, false);
    }
    show(pending, true);
    return 0;
}

// At exit: what the runtime still holds goes into the pipe, the pipe is closed, and the relay
// writes the rest before the process ends.
void drain() {
    std::fflush(stdout);
    std::fflush(stderr);
    // The pipe's last write ends are the descriptors; in their place comes the null device.
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0) {
        _dup2(null, _fileno(stdout));
        _dup2(null, _fileno(stderr));
        _close(null);
    } else {
        _close(_fileno(stdout));
        _close(_fileno(stderr));
    }
    WaitForSingleObject(relayThread, 10000);
}

}  // namespace

void useUnicodeConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    const bool outConsole = isConsole(out), errConsole = isConsole(err);
    if (!outConsole && !errConsole) return;
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return;
    const int pipe = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_TEXT);
    if (pipe < 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return;
    }
    // The runtime closes the console's handle when it puts the pipe in its place, and points the
    // standard handle at the pipe: the relay keeps a handle of its own.
    if (!DuplicateHandle(GetCurrentProcess(), outConsole ? out : err, GetCurrentProcess(), &console, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        _close(pipe);
        CloseHandle(readEnd);
        return;
    }
    relayInput = readEnd;
    relayThread = CreateThread(nullptr, 0, relay, nullptr, 0, nullptr);
    if (!relayThread) {
        _close(pipe);
        CloseHandle(readEnd);
        return;
    }
    // One pipe for both when both go to the console, so their lines keep their order; written
    // at once (unbuffered), as a console's output is.
    if (outConsole) {
        _dup2(pipe, _fileno(stdout));
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    if (errConsole) {
        _dup2(pipe, _fileno(stderr));
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
    _close(pipe);
    std::atexit(drain);
}

}  // namespace cli

#else

namespace cli {
void useUnicodeConsole() {}
}  // namespace cli

#endif
