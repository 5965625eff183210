/*
 * Carries out the platform interface with POSIX calls. File descriptors travel as FileHandle
 * values, and a failed open becomes kInvalidFile. The operations that open, read, write, close,
 * sync, remove, replace or copy ask ioFaultHit first, so a test can fail a chosen one; the stat
 * queries, seekFile and appendText do not. A careful save runs temporaryFileName, createForWrite,
 * writeFile, syncFile, closeFile and then replaceFile, so the new contents are on the disk before
 * the name points to them.
 */
#ifndef _WIN32
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

using orth::test::IoFault;

namespace orth::platform {

namespace {
pthread_mutex_t engineMutex;
}

// Must run before the first enterLock. The recursive type lets the thread that holds the lock
// enter again without deadlock; each enterLock then needs its own leaveLock.
void initLock() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&engineMutex, &attr);
    pthread_mutexattr_destroy(&attr);
}
void enterLock() { pthread_mutex_lock(&engineMutex); }
void leaveLock() { pthread_mutex_unlock(&engineMutex); }

// Returns the previous value, so when several threads swap 1 into a 0, just one of them gets the 0
// back.
int32_t atomicExchange(volatile int32_t* target, int32_t value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

void sleepMilliseconds(unsigned ms) { usleep(ms * 1000u); }

LocalTime localTimeNow() {
    time_t now = time(nullptr);
    struct tm parts {};
    localtime_r(&now, &parts);
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void dateText(char out[32]) {
    time_t now = time(nullptr);
    char buf[64];
    if (!ctime_r(&now, buf)) buf[0] = '\0';
    buf[31] = '\0';  // the date form is 25 bytes with its newline
    std::memcpy(out, buf, 32);
}

int64_t secondsSinceEpoch() { return static_cast<int64_t>(time(nullptr)); }

FileHandle openForRead(const char* path) {
    if (ioFaultHit(IoFault::Open)) return kInvalidFile;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    return fd < 0 ? kInvalidFile : fd;
}

FileHandle createForWrite(const char* path) {
    // Asked before the open, because O_TRUNC would already have emptied an existing file.
    if (ioFaultHit(IoFault::Create)) return kInvalidFile;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd < 0 ? kInvalidFile : fd;
}

// Repeats short reads until count bytes are in, so a result below count means the end of the file
// and 0 means nothing was left. An error gives -1 even if earlier rounds read something.
int32_t readFile(FileHandle file, void* buffer, int32_t count) {
    if (ioFaultHit(IoFault::Read)) return -1;
    if (count < 0) return -1;
    ssize_t total = 0;
    while (total < count) {
        ssize_t n = ::read(static_cast<int>(file), static_cast<char*>(buffer) + total, count - total);
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
    }
    return static_cast<int32_t>(total);
}

// Continues after a short write, so success returns count in full; replaceWhole compares the
// result with its chunk size.
int32_t writeFile(FileHandle file, const void* data, int32_t count) {
    if (ioFaultHit(IoFault::Write)) return -1;
    if (count < 0) return -1;
    ssize_t total = 0;
    while (total < count) {
        ssize_t n = ::write(static_cast<int>(file), static_cast<const char*>(data) + total, count - total);
        if (n < 0) return -1;
        total += n;
    }
    return static_cast<int32_t>(total);
}

int32_t seekFile(FileHandle file, int32_t offset, Seek origin) {
    int whence = origin == Seek::Begin ? SEEK_SET : origin == Seek::Current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(static_cast<int>(file), offset, whence);
    // A position above INT32_MAX does not fit the result and is reported as -1.
    return r < 0 || r > INT32_MAX ? -1 : static_cast<int32_t>(r);
}

bool closeFile(FileHandle file) {
    // An injected failure still closes the descriptor below, so fault tests do not leak handles.
    bool injected = ioFaultHit(IoFault::Close);
    bool ok = ::close(static_cast<int>(file)) == 0;
    return ok && !injected;
}

bool syncFile(FileHandle file) {
    if (ioFaultHit(IoFault::Sync)) return false;
    return ::fsync(static_cast<int>(file)) == 0;
}

bool fileExists(const char* path) {
    struct stat st {};
    // Follows links and accepts folders too: a link whose target is gone counts as missing.
    return ::stat(path, &st) == 0;
}

bool fileModificationTime(const char* path, int64_t* seconds) {
    struct stat st {};
    if (::stat(path, &st) != 0) return false;
    *seconds = static_cast<int64_t>(st.st_mtime);
    return true;
}

bool removeFile(const char* path) {
    if (ioFaultHit(IoFault::Remove)) return false;
    return ::unlink(path) == 0;
}

bool replaceFile(const char* source, const char* target) {
    if (ioFaultHit(IoFault::Replace)) return false;
    // rename works only within one file system, which is why temporary files are made in the
    // target's own folder.
    return ::rename(source, target) == 0;
}

// Calls read and write directly, so a whole copy counts as one Copy operation and leaves the Read
// and Write counters alone. After a failure the target may hold part of the data.
bool copyFile(const char* source, const char* target) {
    if (ioFaultHit(IoFault::Copy)) return false;
    int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buf[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (::write(out, buf, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // Some file systems report a failed write only at close.
    if (::close(out) != 0) ok = false;
    return ok;
}

bool appendText(const char* path, const char* text) {
    FILE* f = std::fopen(path, "a");
    if (!f) return false;
    bool ok = std::fputs(text, f) >= 0;
    // The text may sit in the stream's buffer until fclose, so a full disk can show up only here.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

// A variable that is set but empty returns true with an empty string, so callers test the first
// character as well.
bool environmentVariable(const char* name, char* out, size_t size) {
    const char* value = std::getenv(name);
    if (!value || size == 0) return false;
    std::snprintf(out, size, "%s", value);
    return true;
}

bool temporaryFileName(const char* folder, char* out, size_t size) {
    // Shared by all threads, so calls running at once get different numbers; the existence check
    // skips names left on disk. Process 4321 with number 7 in "/tmp" gives "/tmp/orth4321_7.tmp".
    static std::atomic<unsigned> sequence{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned n = sequence.fetch_add(1);
        const char* sep = (folder[0] && folder[std::strlen(folder) - 1] != '/') ? "/" : "";
        // The whole process id: the name tells whose the file is, so that a later save can
        // remove it once that process is gone (removeStaleTemporaryFiles).
        int w = std::snprintf(out, size, "%s%sorth%u_%u.tmp", folder, sep, static_cast<unsigned>(getpid()), n);
        if (w < 0 || static_cast<size_t>(w) >= size) return false;
        if (!fileExists(out)) return true;
    }
    return false;
}

bool modulePath(char* out, size_t size) {
    Dl_info info{};
    // The address of this very function leads dladdr to the module that contains it.
    if (!dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname) return false;
    std::snprintf(out, size, "%s", info.dli_fname);
    return true;
}

uint32_t processId() { return static_cast<uint32_t>(getpid()); }

char pathSeparator() { return '/'; }

bool isAbsolutePath(const char* path) {
    if (!path || !path[0]) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    // Drive forms such as "C:\x" count as absolute here too. Reading path[1] is in bounds because
    // path[0] is not the terminator.
    return path[1] == ':';
}

}  // namespace orth::platform
#endif
