// The writer lock, file states and folder sync of user dictionaries on POSIX systems.
//
// The lock is flock() on the dictionary itself: it binds to the open file, so every thread that
// opens the file on its own competes like another process would, and it leaves no lock file
// behind. A save replaces the file by rename, so a writer that waited may hold the lock of a
// file that no longer has the name; it then locks the new file instead.
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

using orth::test::IoFault;

namespace orth::platform {

namespace {

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

void fill(const struct stat& st, FileState* out) {
    *out = FileState{};
    out->exists = true;
    out->regular = S_ISREG(st.st_mode);
    // Write bits decide, not access(): a process of the superuser may write anything, and
    // would otherwise turn a dictionary its owner made read-only writable again.
    out->readOnly = (st.st_mode & 0222) == 0;
    out->links = static_cast<uint32_t>(st.st_nlink);
    out->device = static_cast<uint64_t>(st.st_dev);
    out->index = static_cast<uint64_t>(st.st_ino);
    out->size = static_cast<int64_t>(st.st_size);
    out->modified = nanoseconds(st.st_mtim);
    out->changed = nanoseconds(st.st_ctim);
    out->mode = static_cast<uint32_t>(st.st_mode & 07777);
    out->owner = static_cast<uint32_t>(st.st_uid);
    out->group = static_cast<uint32_t>(st.st_gid);
}

long elapsedMs(const timespec& since) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - since.tv_sec) * 1000L + (now.tv_nsec - since.tv_nsec) / 1000000L;
}

}  // namespace

bool fileState(const char* path, FileState* out) {
    struct stat st {};
    if (::stat(path, &st) != 0) {
        *out = FileState{};
        return errno == ENOENT || errno == ENOTDIR;
    }
    fill(st, out);
    return true;
}

bool openFileState(FileHandle file, FileState* out) {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0) return false;
    fill(st, out);
    return true;
}

bool resolveLinks(const char* path, char* out, size_t size) {
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) {
        int n = std::snprintf(out, size, "%s", path);
        return n >= 0 && static_cast<size_t>(n) < size;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path, resolved)) return false;  // a dangling link: nothing to write through to
    int n = std::snprintf(out, size, "%s", resolved);
    return n >= 0 && static_cast<size_t>(n) < size;
}

bool copyFileAttributes(const FileState& like, const char* path) {
    if (!like.exists) return true;
    // The owner first: a change of owner may clear the set-id bits that the mode then restores.
    // Only a privileged process may give a file away; the group it may set where it belongs to it.
    if (::chown(path, like.owner, like.group) != 0) (void)::chown(path, static_cast<uid_t>(-1), like.group);
    return ::chmod(path, static_cast<mode_t>(like.mode)) == 0;
}

bool syncFolder(const char* folder) {
    if (ioFaultHit(IoFault::SyncFolder)) return false;
    int fd = ::open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    ::close(fd);
    return ok;
}

LockResult lockFile(const char* path, unsigned waitMs, FileLock* out, bool create) {
    *out = kNoFileLock;
    if (ioFaultHit(IoFault::Lock)) return LockResult::Failed;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    unsigned pause = 1;
    for (;;) {
        // O_NONBLOCK: a FIFO at the path must not stall the open; the caller refuses it anyway.
        // A file that is gone is made anew, empty, as the save would make it.
        int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd < 0) return LockResult::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {
            }, named{};
            if (::fstat(fd, &held) == 0 && ::stat(path, &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                *out = fd;
                return LockResult::Taken;
            }
            ::close(fd);  // the file was replaced meanwhile: lock the one the name gives now
            continue;
        }
        int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) return LockResult::Failed;
        if (elapsedMs(start) >= static_cast<long>(waitMs)) return LockResult::TimedOut;
        // Short waits while the holder is likely to finish soon, longer ones after.
        usleep(pause * 1000u);
        if (pause < 8) pause *= 2;
    }
}

void unlockFile(FileLock lock) {
    if (lock != kNoFileLock) ::close(static_cast<int>(lock));  // the close releases the lock
}

bool processRunning(uint32_t pid) {
    if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int removeStaleTemporaryFiles(const char* folder) {
    DIR* dir = ::opendir(folder[0] ? folder : ".");
    if (!dir) return 0;
    const uint32_t self = processId();
    int removed = 0;
    while (dirent* e = ::readdir(dir)) {
        uint32_t pid = 0;
        if (!temporaryFileOwner(e->d_name, &pid) || pid == self || processRunning(pid)) continue;
        char full[PATH_MAX];
        const char* sep = folder[0] && folder[std::strlen(folder) - 1] != '/' ? "/" : "";
        int n = std::snprintf(full, sizeof full, "%s%s%s", folder, sep, e->d_name);
        if (n < 0 || static_cast<size_t>(n) >= sizeof full) continue;
        // Not removeFile: this tidying is no step of the save that fault tests count.
        if (::unlink(full) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace orth::platform
#endif
