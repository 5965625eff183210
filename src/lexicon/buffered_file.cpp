/*
 * A single 1024-byte buffer serves either reading or writing, as chosen when the file is opened.
 * Reads are served from the buffer and refill it when it runs dry; writes collect in it until it
 * is full or flushed. bufferStart_ is moved on whenever the buffer is emptied, so that position()
 * can tell the logical offset without asking the platform. A failed read, write or sync sets
 * failed_, which nothing here clears, and closing then reports false.
 */
#include "lexicon/buffered_file.h"

#include <cstring>
#include <new>

#include "engine/alloc.h"

namespace orth {

BufferedFile* openBufferedFile(const char* path, bool forWriting, bool* noMemory) {
    if (noMemory) *noMemory = false;
    if (!path) return nullptr;
    // The record comes first, so that running out of memory never leaves a file created or
    // truncated behind.
    void* memory = allocate(sizeof(BufferedFile));
    if (!memory) {
        if (noMemory) *noMemory = true;
        return nullptr;
    }
    platform::FileHandle h = forWriting ? platform::createForWrite(path) : platform::openForRead(path);
    if (h == platform::kInvalidFile) {
        release(memory);
        return nullptr;
    }
    // Built in place in the allocated block, which is why closing runs the destructor by hand
    // before release().
    BufferedFile* f = new (memory) BufferedFile;
    f->handle_ = h;
    f->writing_ = forWriting;
    return f;
}

bool closeBufferedFile(BufferedFile* file) {
    if (!file) return true;
    bool ok = file->writing_ ? file->flush() : !file->failed_;
    // The handle is closed even when the last flush failed; either failure makes the result false.
    if (!platform::closeFile(file->handle_)) ok = false;
    file->~BufferedFile();
    release(file);
    return ok;
}

// False means end of file or an error, and only the error sets failed_. The count is emptied
// before the read, so old bytes are not handed out again after a failure.
bool BufferedFile::refill() {
    if (writing_ || failed_) return false;
    bufferStart_ += bufferCount_;
    bufferCount_ = 0;
    readPosition_ = 0;
    int32_t n = platform::readFile(handle_, buffer_, kBufferSize);
    if (n < 0) {
        failed_ = true;
        return false;
    }
    bufferCount_ = n;
    return n > 0;
}

// With 100 bytes buffered and n = 3000, those 100 are copied first and the other 2900 are asked
// for directly. Should 2500 arrive, the last 400 go through the buffer.
int32_t BufferedFile::read(void* bytes, int32_t n) {
    if (writing_ || n <= 0) return 0;
    auto* out = static_cast<unsigned char*>(bytes);
    int32_t done = 0;
    while (done < n) {
        if (readPosition_ == bufferCount_ && n - done >= kBufferSize) {
            // What is left would fill the buffer: it goes straight to the caller, in one read
            // from the platform instead of one for every buffer's worth.
            if (failed_) break;
            bufferStart_ += bufferCount_;
            bufferCount_ = 0;
            readPosition_ = 0;
            const int32_t got = platform::readFile(handle_, out + done, n - done);
            if (got < 0) {
                failed_ = true;
                break;
            }
            if (got == 0) break;
            // These bytes never enter the buffer, so its start moves past them to keep position()
            // right.
            bufferStart_ += got;
            done += got;
            continue;
        }
        if (readPosition_ == bufferCount_ && !refill()) break;
        int32_t chunk = bufferCount_ - readPosition_;
        if (chunk > n - done) chunk = n - done;
        std::memcpy(out + done, buffer_ + readPosition_, static_cast<size_t>(chunk));
        readPosition_ += chunk;
        done += chunk;
    }
    return done;
}

int32_t BufferedFile::readLine(char* line, int32_t size, bool* cut) {
    if (cut) *cut = false;
    if (!line || size < 1 || writing_) return -1;
    int32_t length = 0;
    // A CR is held back until the next byte shows whether it belongs to the line end. For "a", CR,
    // CR, LF the first CR is stored and the second dropped, giving length 2.
    bool any = false, pendingCr = false, longer = false;
    auto store = [&](char c) {
        // The last byte is kept for the NUL: with size 4, "abcdef" is stored as "abc" and reported
        // as cut.
        if (length < size - 1)
            line[length++] = c;
        else
            longer = true;
    };
    for (;;) {
        int c = nextByte();
        if (c < 0) break;
        any = true;
        if (c == '\n') {
            pendingCr = false;
            break;
        }
        if (pendingCr) store('\r');
        pendingCr = c == '\r';
        if (!pendingCr) store(static_cast<char>(c));
    }
    if (pendingCr) store('\r');  // a CR as the file's very last byte
    line[length] = '\0';
    // An empty line has seen its LF and returns 0, so -1 is left for the end or an error. After an
    // error the part already stored does not count as a line.
    if (failed_ || !any) return -1;
    if (cut) *cut = longer;
    return length;
}

bool BufferedFile::flush() {
    if (!writing_) return !failed_;
    if (failed_) return false;
    if (bufferCount_ == 0) return true;
    int32_t n = platform::writeFile(handle_, buffer_, bufferCount_);
    if (n != bufferCount_) {
        failed_ = true;
        return false;
    }
    bufferStart_ += bufferCount_;
    bufferCount_ = 0;
    return true;
}

bool BufferedFile::sync() {
    if (!writing_ || !flush()) return false;
    if (!platform::syncFile(handle_)) {
        // Recorded so that closing the file also reports the failure.
        failed_ = true;
        return false;
    }
    return true;
}

// On an empty buffer, 2500 bytes go out as two full buffers and 452 stay waiting. A return of 0
// does not mean nothing was written: earlier buffers may already have gone out.
int32_t BufferedFile::write(const void* bytes, int32_t n) {
    if (!writing_ || failed_) return 0;
    if (n <= 0) return 0;
    auto* in = static_cast<const unsigned char*>(bytes);
    int32_t done = 0;
    while (done < n) {
        if (bufferCount_ == kBufferSize && !flush()) return 0;
        int32_t chunk = kBufferSize - bufferCount_;
        if (chunk > n - done) chunk = n - done;
        std::memcpy(buffer_ + bufferCount_, in + done, static_cast<size_t>(chunk));
        bufferCount_ += chunk;
        done += chunk;
    }
    // A buffer filled exactly is written now, so a failure shows in the call that filled it.
    if (bufferCount_ == kBufferSize && !flush()) return 0;
    return n;
}

int32_t BufferedFile::writeByte(unsigned char b) { return write(&b, 1); }

int32_t BufferedFile::writeLine(const char* text) { return writeLine(text, static_cast<int32_t>(std::strlen(text))); }

int32_t BufferedFile::writeLine(const char* text, int32_t length) {
    if (length > 0 && write(text, length) != length) return -1;
    if (write("\r\n", 2) != 2) return -1;
    return length + 2;
}

int32_t BufferedFile::seek(int32_t offset, platform::Seek origin) {
    if (writing_ && !flush()) return -1;
    int32_t target;
    if (origin == platform::Seek::Begin) {
        target = platform::seekFile(handle_, offset, platform::Seek::Begin);
    } else if (origin == platform::Seek::Current) {
        // The platform's own offset is ahead by the unread bytes, so the target is computed from
        // position(). After reading 100 of 1024 buffered bytes from the start, an offset of 50
        // leads to 150, not 1074.
        target = platform::seekFile(handle_, position() + offset, platform::Seek::Begin);
    } else {
        target = platform::seekFile(handle_, offset, platform::Seek::End);
    }
    // The buffer is dropped only after the move succeeded.
    if (target < 0) return -1;
    bufferStart_ = target;
    bufferCount_ = 0;
    readPosition_ = 0;
    return 0;
}

int32_t BufferedFile::position() const { return writing_ ? bufferStart_ + bufferCount_ : bufferStart_ + readPosition_; }

}  // namespace orth
