// The buffered file layer of all lexicon code: text lexicons, compressed lexicons and the
// compressor read and write their files through it, 1024 bytes at a time.
//
//     BufferedFile* f = openBufferedFile(path, false);
//     if (!f) return ORTH_FILE_OPEN_ERR;
//     char line[131];
//     while (f->readLine(line, sizeof line) >= 0) ...
//     bool readError = f->failed();
//     closeBufferedFile(f);
//
// Errors are sticky: after a failed platform read or write, `failed()` stays true, and a
// reader must not take the lines it got so far for the whole file.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace orth {

class BufferedFile {
public:
    static constexpr int32_t kBufferSize = 1024;

    // Hands out up to n bytes; returns how many (fewer at the end of the file or after a read
    // error, which `failed()` then tells apart).
    int32_t read(void* bytes, int32_t n);

    // Reads one line into `line` and returns its length, or -1 when the end of the file comes
    // before any byte of a line, or on a read error (then `failed()` is true).
    //
    // A line ends at LF; a CR right before that LF belongs to the line end, so CR LF and LF
    // alone both end a line, and a CR anywhere else is an ordinary byte. A last line without a
    // line end is still a line. At most size - 1 bytes are stored, then a NUL; the rest of a
    // longer line is read past (so the next call starts on the next line) and `*cut`, when
    // given, tells that it happened. Lines may hold NUL bytes: use the returned length.
    int32_t readLine(char* line, int32_t size, bool* cut = nullptr);

    // Appends to the buffer, writing it out whenever it is full; returns n, or 0 when the
    // platform wrote fewer bytes than asked (then and after, `failed()` is true).
    int32_t write(const void* bytes, int32_t n);
    int32_t writeByte(unsigned char b);
    // The text's bytes and CR LF; returns length + 2, or -1 when any write failed.
    int32_t writeLine(const char* text);
    int32_t writeLine(const char* text, int32_t length);

    // Writes out pending bytes (writing mode), then moves to offset from origin (Begin or
    // Current, which is the logical position) and empties the buffer; 0, or -1 on failure.
    int32_t seek(int32_t offset, platform::Seek origin);
    // The logical offset: where the next byte read or written goes.
    int32_t position() const;

    // Writes out the pending bytes now; false when the platform refused some of them.
    bool flush();
    // flush(), then waits until the bytes are on the disk: a file that is to replace another
    // must be complete there before the replace.
    bool sync();
    bool failed() const { return failed_; }
    // The state of the open file (its identity, size and times): what a reader read.
    bool state(platform::FileState* out) const { return platform::openFileState(handle_, out); }
    bool writing() const { return writing_; }

private:
    friend BufferedFile* openBufferedFile(const char* path, bool forWriting, bool* noMemory);
    friend bool closeBufferedFile(BufferedFile* file);

    bool refill();
    int nextByte() {
        if (readPosition_ < bufferCount_) return buffer_[readPosition_++];
        if (!refill()) return -1;
        return buffer_[readPosition_++];
    }

    platform::FileHandle handle_ = platform::kInvalidFile;
    bool writing_ = false;
    bool failed_ = false;
    int32_t bufferStart_ = 0;  // file offset of buffer_[0]
    int32_t bufferCount_ = 0;  // reading: valid bytes; writing: bytes waiting to be written
    int32_t readPosition_ = 0;
    unsigned char buffer_[kBufferSize];
};

// Reading opens an existing file read-only; writing creates the file or truncates it. Null
// when the platform call fails or memory runs out (then no file was created); `noMemory`, when
// given, tells which, so that a caller can report running out of memory as such.
BufferedFile* openBufferedFile(const char* path, bool forWriting, bool* noMemory = nullptr);

// Writes out pending bytes, closes the handle and releases the record (null is accepted).
// True only when every write, the last one included, and the close itself succeeded: a file
// written through a BufferedFile is known complete only when this returns true.
bool closeBufferedFile(BufferedFile* file);

}  // namespace orth
