// The Windows console the tool may write to (console.h).
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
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

// Length of the valid UTF-8 sequence at s[0..n), 0 when it is not one, -1 when it is cut short.
int sequenceLength(const unsigned char* s, size_t n) {
    const unsigned char c = s[0];
    int length;
    uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, cp = c & 0x07;
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (static_cast<size_t>(k) >= n) return -1;
        if ((s[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Converts what can be converted of `bytes` to UTF-16 and writes it; leaves in `bytes` a UTF-8
// sequence cut short at its end (unless `last`), to be completed by the next read.
void show(std::string& bytes, bool last) {
    std::wstring text;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        int length = sequenceLength(s + i, n - i);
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
