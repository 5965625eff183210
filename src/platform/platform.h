// The only interface to the operating system. Everything above src/platform/ calls these
// functions and never includes an OS header, so the engine compiles unchanged for POSIX and
// Win32.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth::platform {

// --- engine lock -------------------------------------------------------------------------
// One process-wide re-entrant lock. `initLock` may be called more than once only under the
// engine lock's own start-up protocol (see engine/lock.cpp).
void initLock();
void enterLock();
void leaveLock();
int32_t atomicExchange(volatile int32_t* target, int32_t value);
void sleepMilliseconds(unsigned ms);

// --- clock -------------------------------------------------------------------------------
struct LocalTime {
    int hour, minute, second;
};
LocalTime localTimeNow();
// The conventional 24-character date form ("Thu Dec 17 09:08:04 2026") and a newline.
void dateText(char out[32]);
int64_t secondsSinceEpoch();

// --- files -------------------------------------------------------------------------------
using FileHandle = intptr_t;
constexpr FileHandle kInvalidFile = -1;

enum class Seek { Begin, Current, End };

FileHandle openForRead(const char* path);
FileHandle createForWrite(const char* path);                          // creates or truncates
int32_t readFile(FileHandle file, void* buffer, int32_t count);       // bytes read; -1 on error
int32_t writeFile(FileHandle file, const void* data, int32_t count);  // bytes written; -1 on error
int32_t seekFile(FileHandle file, int32_t offset, Seek origin);       // new position; -1 on error
bool closeFile(FileHandle file);
// Waits until the file's written bytes are on the disk itself, so that a file about to replace
// another is complete there first.
bool syncFile(FileHandle file);

bool fileExists(const char* path);
// Modification time in seconds since 1970 UTC; false when the file cannot be examined.
bool fileModificationTime(const char* path, int64_t* seconds);
bool removeFile(const char* path);
// Replaces `target` by `source` in one step: at every moment `target` names either the old
// or the new file.
bool replaceFile(const char* source, const char* target);
bool copyFile(const char* source, const char* target);
// Appends text to a file opened in text mode (CR LF line ends on Windows); false on failure.
bool appendText(const char* path, const char* text);

// --- names and process -------------------------------------------------------------------
// Copies the environment variable into out (cut to size - 1); false when it is not set.
bool environmentVariable(const char* name, char* out, size_t size);
// A file name in `folder` that did not exist when asked for, unique to this call.
bool temporaryFileName(const char* folder, char* out, size_t size);
// Path of the library's own module file (the DLL or the shared object).
bool modulePath(char* out, size_t size);
uint32_t processId();
char pathSeparator();
bool isAbsolutePath(const char* path);

// --- settings store and messages (application layer) --------------------------------------
// An INI file, as the Windows profile functions keep one: "[section]" lines and "key=value"
// lines, sections and keys compared without regard to case. A value that is missing (or a
// file that cannot be read) gives the fallback; out receives at most size - 1 characters.
void profileRead(const char* file, const char* section, const char* key, const char* fallback, char* out, size_t size);
// Sets one value and keeps the file's other sections, keys and comment lines; a missing file
// is created. On POSIX the whole file is written beside the old one and renamed over it, so
// the old or the new file is whole at every moment. False when it could not be written.
bool profileWrite(const char* file, const char* section, const char* key, const char* value);
// The settings file to use when none lies beside the library: on Windows the entry
// "ORTHProfileFile" of the system-wide profile (default `name`); on POSIX the user's
// $XDG_CONFIG_HOME/orth/orth.ini (default ~/.config/orth/orth.ini).
void fallbackSettingsFile(const char* name, char* out, size_t size);

// The registry, where the platform offers one to applications (Windows).
bool hasRegistry();
enum class RegistryRoot { CurrentUser, LocalMachine };
// A REG_SZ value as it is, a REG_DWORD as signed decimal text; false when the key cannot be
// opened, the value is missing or it does not fit in size bytes.
bool registryRead(RegistryRoot root, const char* keyPath, const char* name, char* out, size_t size);
bool registryWriteText(RegistryRoot root, const char* keyPath, const char* name, const char* text);
bool registryWriteNumber(RegistryRoot root, const char* keyPath, const char* name, uint32_t number);
bool registryRemoveTree(RegistryRoot root, const char* keyPath);

// A message box with one OK button owned by `owner` (a window handle); -1 where there is no
// window system.
int messageBox(void* owner, const char* text, const char* caption);
// The wait cursor while the settings are loaded; nothing where there is no such cursor.
void* beginWaitCursor();
void endWaitCursor(void* previous);
// --- end of the settings store section -------------------------------------------------------

}  // namespace orth::platform

// Fault injection for the tests: the Nth call of a kind of file operation fails as the real
// call would. Counting starts at 1; 0 switches the injection off.
namespace orth::test {
enum class IoFault { Open, Create, Read, Write, Close, Replace, Remove, Copy, Sync, Lock, SyncFolder, Count };
void failIoAt(IoFault kind, long nth);
void resetIoFaults();
}  // namespace orth::test

namespace orth::platform {
// Called by each implementation before the real operation: true means "fail this one".
bool ioFaultHit(orth::test::IoFault kind);
}  // namespace orth::platform

// --- user dictionary files: writer lock, identity, folder sync ------------------------------
// What a save of a user's dictionary needs to know about its file, and the lock that keeps
// writers of one file, in any process or thread, from overwriting each other's words.
namespace orth::platform {

// One state of a file. Two states compare equal only when nothing wrote the file between
// them: a replace by rename gives it a new identity, a write in place a new size or time.
struct FileState {
    bool exists;             // false when the path names nothing (then the rest is zero)
    bool regular;            // a regular file (symbolic links followed)
    bool readOnly;           // nobody may write it (mode or attribute), whoever this process is
    uint32_t links;          // hard links to it
    uint64_t device, index;  // the file's identity: device and inode, or volume and file index
    int64_t size;
    int64_t modified, changed;  // nanoseconds since 1970 (Windows: change is creation time)
    uint32_t mode;              // POSIX permission bits; on Windows the file's attributes
    uint32_t owner, group;      // 0 on Windows
};
bool sameFileState(const FileState& a, const FileState& b);
// False only when the path exists but cannot be examined.
bool fileState(const char* path, FileState* out);
// The state of an open file.
bool openFileState(FileHandle file, FileState* out);

// The file a path finally names, symbolic links followed, so that a save replaces that file
// and leaves the link as it was. A path that names nothing comes back unchanged.
bool resolveLinks(const char* path, char* out, size_t size);

// Gives `path` (a file this process just made) the mode, and the owner where the process may
// change that, of the file it is to replace; false when the mode cannot be set.
bool copyFileAttributes(const FileState& like, const char* path);

// Makes a rename in `folder` itself durable; true where the platform needs no such step.
bool syncFolder(const char* folder);

// The writers' lock of the file at `path`: exclusive among every process and thread that takes
// it, waiting at most `waitMs`. A writer that waited while another replaced the file holds the
// lock of the file the path names now. A missing file is made, empty, when `create` (a writer
// then writes it); a reader passes false. Released by unlockFile, or by the end of the process
// however it ends.
using FileLock = intptr_t;
constexpr FileLock kNoFileLock = -1;
enum class LockResult { Taken, TimedOut, Failed };
LockResult lockFile(const char* path, unsigned waitMs, FileLock* out, bool create = true);
void unlockFile(FileLock lock);

// Temporary files of saves are named "orth<process id>_<n>.tmp" (temporaryFileName). Removes
// those in `folder` whose process no longer runs: a save that was killed leaves them. The
// number removed.
int removeStaleTemporaryFiles(const char* folder);
bool processRunning(uint32_t pid);
// True when `name` (a file name alone) is such a temporary file; *pid is its process.
bool temporaryFileOwner(const char* name, uint32_t* pid);

}  // namespace orth::platform
