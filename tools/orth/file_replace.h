// Reading a text file with what identifies its state, and writing new contents over it
// without a moment at which the file is half written.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace cli {

// What tells whether a file changed since it was read: more than its time in whole seconds.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Reads the whole file; prints one message and returns false when it cannot.
bool readFileWithStamp(const std::string& path, std::string& bytes, FileStamp& stamp);

// Replaces the contents of the file at `path` (through a symbolic link, its target) with
// `bytes`: a temporary file in the same folder, synced, given the old file's mode and (where
// allowed) owner, renamed over it, and the folder synced. Refuses when the file changed since
// `stamp`, is read-only or is not a regular file. With `backup`, the old contents stay as
// PATH.bak. On failure the file is as it was and `message` says why.
bool replaceFileContents(const std::string& path, const std::string& bytes, const FileStamp& stamp, bool backup,
                         std::string& message);

}  // namespace cli
