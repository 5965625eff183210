/*
 * Reads a file together with a stamp of its state, and later puts new contents in its place by
 * writing a complete temporary file beside it and renaming that over it. The caller keeps the
 * stamp from readFileWithStamp and passes it to replaceFileContents, which compares it with the
 * file as it then stands. The new bytes are synced before the rename and the folder after it, so
 * that the name does not come to point at data still unwritten.
 */
#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cli.h"

namespace cli {
namespace {

FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    // Widened to 64 bits before the multiplication: 1,700,000,000 seconds become 1.7e18
    // nanoseconds, within the 9.2e18 that int64_t holds.
    s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // signal before any byte was written is simply retried.
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Makes the rename itself last through a crash. Failure is not reported, as the new contents are
// already in place.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A complete copy of `bytes` in a new file `path` with the given mode and owner.
bool writeNewFile(const std::string& path, const std::string& bytes, const struct stat& like, std::string& message) {
    // O_EXCL makes the call fail when the name exists, even as a symbolic link, so no other file
    // is overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, like.st_mode & 07777);
    if (fd < 0) {
        message = std::string("cannot create ") + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    // Kept at once, because the calls below may change errno before the message is made.
    int saved = errno;
    if (ok) {
        // The mode again, past the umask; the owner where the user may give it.
        ::fchmod(fd, like.st_mode & 07777);
        if (::fchown(fd, like.st_uid, like.st_gid) != 0) { /* not ours to give: keep the user's */
        }
        ok = ::fsync(fd) == 0;
        saved = errno;
    }
    // close() can be the first to report a failed write. An earlier error keeps its place in the
    // message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        message = std::string("cannot write ") + path + ": " + std::strerror(saved);
        ::unlink(path.c_str());
    }
    return ok;
}

}  // namespace

bool readFileWithStamp(const std::string& path, std::string& bytes, FileStamp& stamp) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error("%s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Checked before reading, since opening a named pipe, for example, could wait without end.
    if (!S_ISREG(st.st_mode)) {
        error("%s: not a regular file", path.c_str());
        return false;
    }
    if (!readInput(path, bytes, true)) return false;
    if (::stat(path.c_str(), &st) != 0) {
        error("%s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    stamp = stampOf(st);
    return true;
}

bool replaceFileContents(const std::string& path, const std::string& bytes, const FileStamp& stamp, bool backup,
                         std::string& message) {
    char resolved[PATH_MAX];
    // Renaming over the link's own path would replace the link and leave its target unchanged.
    if (!::realpath(path.c_str(), resolved)) {
        message = std::strerror(errno);
        return false;
    }
    const std::string target = resolved;
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) {
        message = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        message = "no longer a regular file";
        return false;
    }
    if (!(stampOf(st) == stamp)) {
        message = "the file changed on disk since it was read";
        return false;
    }
    // A file nobody may write stays as it is, even for a user whom the system would let replace it.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
        message = "the file is read-only";
        return false;
    }
    const size_t slash = target.rfind('/');
    // realpath() gives an absolute path, so a slash is found. "/docs/a.txt" splits into "/docs"
    // and "a.txt"; for "/a.txt" the slash is at 0 and the folder is "/".
    const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = target.substr(slash + 1);
    // In the same folder because rename() cannot cross file systems. The process id keeps two runs
    // apart: process 42 uses ".a.txt.orth-42.tmp".
    const std::string temporary = folder + "/." + name + ".orth-" + std::to_string(::getpid()) + ".tmp";
    // Written ahead of the backup, so that a full disk shows before any existing name is touched.
    if (!writeNewFile(temporary, bytes, st, message)) return false;
    if (backup) {
        const std::string bak = target + ".bak";
        const std::string bakTemporary = folder + "/." + name + ".bak.orth-" + std::to_string(::getpid()) + ".tmp";
        // The old contents, whole, under the backup's name before the file itself changes.
        std::string old;
        // The backup also goes through a temporary file, so an earlier .bak gives way only to a
        // complete copy.
        if (!readInput(target, old, true) || !writeNewFile(bakTemporary, old, st, message) ||
            ::rename(bakTemporary.c_str(), bak.c_str()) != 0) {
            // writeNewFile sets its own message; this one serves where none was set.
            if (message.empty()) message = "cannot keep a backup: " + std::string(std::strerror(errno));
            ::unlink(bakTemporary.c_str());
            ::unlink(temporary.c_str());
            return false;
        }
    }
    // Until this succeeds the target keeps its old contents. A backup made above stays even if it
    // fails.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        message = std::string("cannot replace the file: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace cli
