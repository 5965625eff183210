// The frequency file's reader. The file comes from outside like a dictionary does, so every
// field is checked before it is believed: a bad count, a word that runs past the end or out of
// order, a class of 0 or bytes after the last entry refuse the whole file.
#include "lexicon/frequency_file.h"

#include <cstring>

#include "engine/alloc.h"
#include "engine/log.h"
#include "orth.h"
#include "platform/platform.h"

namespace orth {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kLongestWord = 63;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Byte order, unsigned, as the file is sorted.
int compareBytes(const char* a, const char* b) {
    return std::strcmp(a, b);  // strcmp compares as unsigned char
}

}  // namespace

int16_t parseFrequencyTable(const unsigned char* data, size_t size, FrequencyTable& table) {
    table = {};
    if (!data || size < kHeaderSize || size > kFrequencyFileLimit || bigEndian32(data) != kFrequencyMagic)
        return ORTH_BAD_FORMAT_ERR;
    const uint32_t count = bigEndian32(data + 4);
    const size_t body = size - kHeaderSize;
    // Each entry takes at least three bytes: one letter, its NUL and its class.
    if (count > body / 3) return ORTH_BAD_FORMAT_ERR;
    const unsigned char* p = data + kHeaderSize;
    const unsigned char* end = data + size;
    const unsigned char* previous = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* word = p;
        while (p < end && *p != 0) {
            if (*p < 0x20 || static_cast<size_t>(p - word) >= kLongestWord) return ORTH_BAD_FORMAT_ERR;
            ++p;
        }
        // the NUL and the class byte must both be there, and the word not empty
        if (p == word || end - p < 2 || p[1] == 0) return ORTH_BAD_FORMAT_ERR;
        if (previous && compareBytes(reinterpret_cast<const char*>(previous), reinterpret_cast<const char*>(word)) >= 0)
            return ORTH_BAD_FORMAT_ERR;
        previous = word;
        p += 2;
    }
    if (p != end) return ORTH_BAD_FORMAT_ERR;

    char* bytes = static_cast<char*>(allocate(body ? body : 1));
    uint32_t* offsets = allocateArray<uint32_t>(count);
    if (!bytes || !offsets) {
        release(bytes);
        release(offsets);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    std::memcpy(bytes, data + kHeaderSize, body);
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        offsets[i] = at;
        at += static_cast<uint32_t>(std::strlen(bytes + at)) + 2;
    }
    table = {bytes, offsets, count};
    return 0;
}

int16_t readFrequencyFile(const char* path, FrequencyTable& table) {
    table = {};
    const platform::FileHandle file = platform::openForRead(path);
    if (file == platform::kInvalidFile) return ORTH_FILE_OPEN_ERR;
    const int32_t size = platform::seekFile(file, 0, platform::Seek::End);
    if (size < 0 || static_cast<uint32_t>(size) > kFrequencyFileLimit ||
        platform::seekFile(file, 0, platform::Seek::Begin) != 0) {
        platform::closeFile(file);
        writeLog("%s: not a frequency file", path);
        return size < 0 ? ORTH_FILE_READ_ERR : ORTH_BAD_FORMAT_ERR;
    }
    auto* data = static_cast<unsigned char*>(allocate(size ? static_cast<size_t>(size) : 1));
    if (!data) {
        platform::closeFile(file);
        writeLog("%s: out of memory", path);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    const int32_t got = size ? platform::readFile(file, data, size) : 0;
    platform::closeFile(file);
    if (got != size) {
        release(data);
        writeLog("%s: read error", path);
        return ORTH_FILE_READ_ERR;
    }
    const int16_t r = parseFrequencyTable(data, static_cast<size_t>(size), table);
    release(data);
    if (r == ORTH_BAD_FORMAT_ERR) writeLog("%s: not a frequency file", path);
    if (r == ORTH_OUT_OF_MEMORY_ERR) writeLog("%s: out of memory", path);
    return r;
}

void releaseFrequencyTable(FrequencyTable& table) {
    release(table.bytes);
    release(table.offsets);
    table = {};
}

uint8_t frequencyClass(const FrequencyTable& table, const char* word) {
    uint32_t lo = 0, hi = table.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const char* entry = table.bytes + table.offsets[mid];
        const int c = compareBytes(entry, word);
        if (c == 0) return static_cast<uint8_t>(entry[std::strlen(entry) + 1]);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

}  // namespace orth
