#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

using orth::test::IoFault;

namespace orth::platform {

namespace {
CRITICAL_SECTION engineSection;
HMODULE thisModule() {
    HMODULE module = nullptr;
    // The address of this function picks the module that holds it, so a DLL finds itself and not
    // the host program. The reference count stays as it is, so no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&thisModule), &module);
    return module;
}
}  // namespace

void initLock() { InitializeCriticalSection(&engineSection); }
// A critical section admits the thread that already owns it, which makes the lock re-entrant; each
// entry needs its own leave.
void enterLock() { EnterCriticalSection(&engineSection); }
void leaveLock() { LeaveCriticalSection(&engineSection); }

int32_t atomicExchange(volatile int32_t* target, int32_t value) {
    return static_cast<int32_t>(InterlockedExchange(reinterpret_cast<volatile LONG*>(target), value));
}

void sleepMilliseconds(unsigned ms) { Sleep(ms); }

LocalTime localTimeNow() {
    time_t now = time(nullptr);
    struct tm parts {};
    // Microsoft's localtime_s takes the result first and the time second, the reverse of
    // localtime_r.
    localtime_s(&parts, &now);
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void dateText(char out[32]) {
    time_t now = time(nullptr);
    char buf[64];
    if (ctime_s(buf, sizeof buf, &now) != 0) buf[0] = '\0';
    buf[31] = '\0';  // the date form is 25 bytes with its newline
    std::memcpy(out, buf, 32);
}

int64_t secondsSinceEpoch() { return static_cast<int64_t>(time(nullptr)); }

FileHandle openForRead(const char* path) {
    if (ioFaultHit(IoFault::Open)) return kInvalidFile;
    HFILE h = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    return h == HFILE_ERROR ? kInvalidFile : static_cast<FileHandle>(h);
}

FileHandle createForWrite(const char* path) {
    if (ioFaultHit(IoFault::Create)) return kInvalidFile;
    HFILE h = _lcreat(path, 0);
    return h == HFILE_ERROR ? kInvalidFile : static_cast<FileHandle>(h);
}

int32_t readFile(FileHandle file, void* buffer, int32_t count) {
    if (ioFaultHit(IoFault::Read)) return -1;
    if (count < 0) return -1;
    UINT n = _lread(static_cast<HFILE>(file), buffer, static_cast<UINT>(count));
    // _lread returns HFILE_ERROR as an unsigned value, hence the cast before comparing; a smaller
    // count than asked for means the file ended.
    return n == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<int32_t>(n);
}

int32_t writeFile(FileHandle file, const void* data, int32_t count) {
    if (ioFaultHit(IoFault::Write)) return -1;
    if (count < 0) return -1;
    UINT n = _lwrite(static_cast<HFILE>(file), static_cast<LPCCH>(data), static_cast<UINT>(count));
    // A short write is an error here: 60 bytes written of 100 give -1, not 60.
    return n == static_cast<UINT>(HFILE_ERROR) || n != static_cast<UINT>(count) ? -1 : static_cast<int32_t>(n);
}

int32_t seekFile(FileHandle file, int32_t offset, Seek origin) {
    int how = origin == Seek::Begin ? FILE_BEGIN : origin == Seek::Current ? FILE_CURRENT : FILE_END;
    LONG r = _llseek(static_cast<HFILE>(file), offset, how);
    return r == HFILE_ERROR ? -1 : static_cast<int32_t>(r);
}

bool closeFile(FileHandle file) {
    bool injected = ioFaultHit(IoFault::Close);
    // The handle is released before the injected failure is applied to the result.
    bool ok = _lclose(static_cast<HFILE>(file)) != HFILE_ERROR;
    return ok && !injected;
}

bool syncFile(FileHandle file) {
    if (ioFaultHit(IoFault::Sync)) return false;
    // The handle of the _lopen family is the kernel handle itself.
    return FlushFileBuffers(reinterpret_cast<HANDLE>(file)) != 0;
}

bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool fileModificationTime(const char* path, int64_t* seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    // Joins the two 32-bit halves of the FILETIME into one 64-bit count. For example,
    // 116444736010000000 steps are 11644473601 whole seconds, which gives 1; fractions of a second
    // are dropped.
    ULARGE_INTEGER t;
    t.LowPart = data.ftLastWriteTime.dwLowDateTime;
    t.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // FILETIME counts 100 ns steps from 1601; 11644473600 seconds separate 1601 and 1970.
    *seconds = static_cast<int64_t>(t.QuadPart / 10000000ULL) - 11644473600LL;
    return true;
}

bool removeFile(const char* path) {
    if (ioFaultHit(IoFault::Remove)) return false;
    return DeleteFileA(path) != 0;
}

bool replaceFile(const char* source, const char* target) {
    if (ioFaultHit(IoFault::Replace)) return false;
    // Without MOVEFILE_REPLACE_EXISTING the call fails when target exists; MOVEFILE_WRITE_THROUGH
    // makes it return only once the move is on the disk.
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool copyFile(const char* source, const char* target) {
    if (ioFaultHit(IoFault::Copy)) return false;
    return CopyFileA(source, target, FALSE) != 0;
}

bool appendText(const char* path, const char* text) {
    FILE* f = std::fopen(path, "a");
    if (!f) return false;
    bool ok = std::fputs(text, f) >= 0;
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool environmentVariable(const char* name, char* out, size_t size) {
    if (size == 0) return false;
    char buf[1024];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    // On success the count excludes the terminator, but for a buffer too small it is the size
    // needed, so 1023 characters is the longest value accepted. An empty value also yields 0 and
    // counts as not set.
    if (n == 0 || n >= sizeof buf) return false;
    std::snprintf(out, size, "%s", buf);
    return true;
}

bool temporaryFileName(const char* folder, char* out, size_t size) {
    static volatile LONG sequence = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned n = static_cast<unsigned>(InterlockedIncrement(&sequence));
        size_t len = std::strlen(folder);
        const char* sep = (len && folder[len - 1] != '\\' && folder[len - 1] != '/') ? "\\" : "";
        // The whole process id: the name tells whose the file is (removeStaleTemporaryFiles).
        int w = std::snprintf(out, size, "%s%sorth%lu_%u.tmp", folder, sep,
                              static_cast<unsigned long>(GetCurrentProcessId()), n);
        if (w < 0 || static_cast<size_t>(w) >= size) return false;
        if (!fileExists(out)) return true;
    }
    return false;
}

bool modulePath(char* out, size_t size) {
    if (size == 0) return false;
    DWORD n = GetModuleFileNameA(thisModule(), out, static_cast<DWORD>(size));
    // For a path that had to be cut the call returns size itself, so n < size accepts only a
    // complete one.
    return n > 0 && n < size;
}

uint32_t processId() { return static_cast<uint32_t>(GetCurrentProcessId()); }

char pathSeparator() { return '\\'; }

bool isAbsolutePath(const char* path) {
    if (!path || !path[0]) return false;
    if (path[0] == '\\' || path[0] == '/') return true;
    // The colon marks a drive: "C:\data" passes here, "data" does not.
    return path[1] == ':';
}

}  // namespace orth::platform
#endif
