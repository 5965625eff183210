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
// Whether a path is absolute: one that begins with a slash or a backslash, or names a drive
// ("X:"). The rule is the same on every system, so that a setting means the same path on each.
inline bool isAbsolutePath(const char* path) {
    if (!path || !path[0]) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path[1] == ':';
}

}  // namespace orth::platform

// Fault injection for the tests: the Nth call of a kind of file operation fails as the real
// call would. Counting starts at 1; 0 switches the injection off.
namespace orth::test {
enum class IoFault { Open, Create, Read, Write, Close, Replace, Remove, Copy, Sync, Count };
void failIoAt(IoFault kind, long nth);
void resetIoFaults();
}  // namespace orth::test

namespace orth::platform {
// Called by each implementation before the real operation: true means "fail this one".
bool ioFaultHit(orth::test::IoFault kind);
}  // namespace orth::platform
