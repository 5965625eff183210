// The writer lock, file states and folder sync of user dictionaries on Windows.
//
// The lock is LockFileEx on a hidden file beside the dictionary, "<name>.lock". It cannot be
// the dictionary itself: a file held open there cannot be replaced by MoveFileEx, and its
// byte-range locks would stop readers. The lock file stays after use; removing it could let
// a writer lock a file that a third one has just made anew under the same name. Locks are per
// handle, so threads of one process exclude each other as processes do, and the system
// releases them when a process ends, however it ends.
#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

using orth::test::IoFault;

namespace orth::platform {

namespace {

int64_t nanoseconds(const FILETIME& t) {
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    // 100 ns steps from 1601; 11644473600 seconds separate 1601 and 1970.
    return (static_cast<int64_t>(v.QuadPart) - 116444736000000000LL) * 100;
}

bool fill(HANDLE h, FileState* out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    *out = FileState{};
    out->exists = true;
    out->regular = !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) &&
                   GetFileType(h) == FILE_TYPE_DISK;
    out->readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    out->links = info.nNumberOfLinks;
    out->device = info.dwVolumeSerialNumber;
    out->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    out->size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    out->modified = nanoseconds(info.ftLastWriteTime);
    out->changed = nanoseconds(info.ftCreationTime);
    out->mode = info.dwFileAttributes;
    return true;
}

}  // namespace

bool fileState(const char* path, FileState* out) {
    // No access asked: the state can be read while another program has the file open.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *out = FileState{};
        DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
    }
    bool ok = fill(h, out);
    CloseHandle(h);
    return ok;
}

bool openFileState(FileHandle file, FileState* out) { return fill(reinterpret_cast<HANDLE>(file), out); }

bool resolveLinks(const char* path, char* out, size_t size) {
    // Links are rare on Windows and MoveFileEx replaces a link itself; the path stays as given.
    int n = std::snprintf(out, size, "%s", path);
    return n >= 0 && static_cast<size_t>(n) < size;
}

bool copyFileAttributes(const FileState& like, const char* path) {
    if (!like.exists) return true;
    const DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD attributes = like.mode & kept;
    return SetFileAttributesA(path, attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

bool syncFolder(const char*) {
    // MOVEFILE_WRITE_THROUGH already returns only once the rename is on the disk.
    return !ioFaultHit(IoFault::SyncFolder);
}

LockResult lockFile(const char* path, unsigned waitMs, FileLock* out, bool create) {
    *out = kNoFileLock;
    if (ioFaultHit(IoFault::Lock)) return LockResult::Failed;
    char name[MAX_PATH + 8];
    int n = std::snprintf(name, sizeof name, "%s.lock", path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof name) return LockResult::Failed;
    // Only a writer makes the lock file: a reader of a dictionary no one has written (the ones
    // installed beside the main dictionaries) leaves its folder as it was, and a writer that
    // rewrites a file in place has made the lock file before it starts.
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LockResult::Failed;
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 1;
    for (;;) {
        OVERLAPPED at{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            *out = reinterpret_cast<FileLock>(h);
            return LockResult::Taken;
        }
        DWORD e = GetLastError();
        if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) {
            CloseHandle(h);
            return LockResult::Failed;
        }
        if (GetTickCount64() - start >= waitMs) {
            CloseHandle(h);
            return LockResult::TimedOut;
        }
        Sleep(pause);
        if (pause < 8) pause *= 2;
    }
}

void unlockFile(FileLock lock) {
    if (lock == kNoFileLock) return;
    HANDLE h = reinterpret_cast<HANDLE>(lock);
    OVERLAPPED at{};
    UnlockFileEx(h, 0, 1, 0, &at);
    CloseHandle(h);
}

bool processRunning(uint32_t pid) {
    if (pid == 0) return false;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // it runs, as another user's
    bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
}

int removeStaleTemporaryFiles(const char* folder) {
    size_t len = std::strlen(folder);
    const char* sep = (len && folder[len - 1] != '\\' && folder[len - 1] != '/') ? "\\" : "";
    char pattern[MAX_PATH];
    int n = std::snprintf(pattern, sizeof pattern, "%s%sorth*_*.tmp", folder, sep);
    if (n < 0 || static_cast<size_t>(n) >= sizeof pattern) return 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    const uint32_t self = processId();
    int removed = 0;
    do {
        uint32_t pid = 0;
        if (!temporaryFileOwner(found.cFileName, &pid) || pid == self || processRunning(pid)) continue;
        char full[MAX_PATH];
        n = std::snprintf(full, sizeof full, "%s%s%s", folder, sep, found.cFileName);
        if (n < 0 || static_cast<size_t>(n) >= sizeof full) continue;
        // Not removeFile: this tidying is no step of the save that fault tests count.
        if (DeleteFileA(full)) ++removed;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return removed;
}

}  // namespace orth::platform
#endif
