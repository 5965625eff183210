#include "lexicon/compressed_lexicon.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "lexicon/buffered_file.h"
#include "orth.h"
#include "suggest/candidates.h"

namespace orth {

namespace {

constexpr size_t kArenaBlockBytes = 20000;
constexpr uint32_t kMaxSegments = 1u << 24;  // keys are three distinct bytes
constexpr int kWordBuffer = 64;
constexpr int kMaxTail = kWordBuffer - 1 - kSegmentKeySize;

}  // namespace

struct DescriptorBlock {
    DescriptorBlock* next;
    size_t used;
    SegmentDescriptor items[1];
};

namespace {

constexpr size_t kDescriptorsPerBlock =
    (kArenaBlockBytes - offsetof(DescriptorBlock, items)) / sizeof(SegmentDescriptor);

bool readU32(BufferedFile* file, uint32_t& value) {
    unsigned char b[4];
    if (file->read(b, 4) != 4) return false;
    value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    return true;
}

uint32_t keyHash(uint32_t packed) { return (packed * 0x9E3779B1u) >> 8; }

uint32_t u32At(const unsigned char* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

SegmentDescriptor* takeDescriptor(CompressedLexicon& lex) {
    DescriptorBlock* block = lex.arena;
    if (!block || block->used == kDescriptorsPerBlock) {
        block = static_cast<DescriptorBlock*>(allocate(kArenaBlockBytes));
        if (!block) return nullptr;
        block->next = lex.arena;
        block->used = 0;
        lex.arena = block;
    }
    return &block->items[block->used++];
}

void releaseContents(CompressedLexicon& lex) {
    for (uint32_t i = 0; i < lex.segmentCount; ++i) {
        release(lex.segments[i]->data);
        release(lex.segments[i]->jumps);
        release(lex.segments[i]->words);
    }
    release(lex.segments);
    release(lex.keyTable);
    release(lex.wordsByIndex);
    release(lex.keyGroups);
    for (DescriptorBlock* b = lex.arena; b;) {
        DescriptorBlock* next = b->next;
        release(b);
        b = next;
    }
    release(lex.simpleSuffixes);
    release(lex.extendedSuffixes);
    release(lex.simpleBytes);
    release(lex.extendedBytes);
}

// Splits a suffix table into its NUL-terminated strings; bytes after the last NUL belong to no
// string, so every pointer ends inside the buffer. The lengths follow the pointers.
bool splitSuffixes(char* bytes, uint32_t size, const char**& strings, const uint16_t*& lengths, uint16_t& count) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < size; ++i) n += bytes[i] == '\0';
    strings = static_cast<const char**>(allocate((sizeof(const char*) + sizeof(uint16_t)) * (n ? n : 1)));
    if (!strings) return false;
    auto* sizes = reinterpret_cast<uint16_t*>(strings + n);
    lengths = sizes;
    count = static_cast<uint16_t>(n);
    uint32_t k = 0, start = 0;
    for (uint32_t i = 0; i < size; ++i) {
        if (bytes[i] != '\0') continue;
        strings[k] = bytes + start;
        sizes[k++] = static_cast<uint16_t>(i - start);
        start = i + 1;
    }
    return true;
}

// The parts of opening that fail, in file order. Each returns 0 or the result of opening,
// after its log line.
class Opener {
public:
    Opener(CompressedLexicon& lex, BufferedFile* file, const char* path) : lex_(lex), file_(file), path_(path) {}

    int16_t sections() {
        for (;;) {
            uint32_t id, length;
            if (!readU32(file_, id)) break;
            if (!readU32(file_, length)) {
                writeLog("%s: error reading section length", path_);
                return ORTH_BAD_FORMAT_ERR;
            }
            if (id >= 1 && id <= 5) {
                if (seen_ & (1u << id)) return invalid();
                seen_ |= 1u << id;
            }
            int16_t e = 0;
            switch (id) {
                case 1:
                case 2:
                    e = smallSection(id, length);
                    break;
                case 3:
                    e = suffixSection(length);
                    break;
                case 4:
                    e = indexSection(length);
                    break;
                case 5:
                    e = dataSection(length);
                    break;
                default:
                    e = skip(length);
                    break;
            }
            if (e) return e;
        }
        constexpr uint32_t required = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5);
        if ((seen_ & required) != required || lex_.segmentCount == 0) return invalid();
        for (uint32_t i = 0; i < lex_.segmentCount; ++i) {
            const SegmentDescriptor* d = lex_.segments[i];
            if (uint64_t{d->offset} + d->length > dataLength_) return invalid();
        }
        return 0;
    }

private:
    int16_t invalid() {
        writeLog("%s invalid compressed lexicon", path_);
        return ORTH_BAD_FORMAT_ERR;
    }
    int16_t readError() {
        writeLog("%s: read error", path_);
        return ORTH_FILE_READ_ERR;
    }
    int16_t outOfMemory() {
        writeLog("%s: out of memory", path_);
        return ORTH_OUT_OF_MEMORY_ERR;
    }

    // Moves forward over a body; a length that no readable file can have is malformed.
    int16_t skip(uint32_t length) {
        int32_t here = file_->position();
        if (here < 0 || length > static_cast<uint32_t>(INT32_MAX - here)) return invalid();
        if (file_->seek(static_cast<int32_t>(length), platform::Seek::Current) != 0) return invalid();
        return 0;
    }

    int16_t smallSection(uint32_t id, uint32_t length) {
        uint32_t value;
        if (length != 4) return invalid();
        if (!readU32(file_, value)) return readError();
        if (id == 1) {
            lex_.languageId = static_cast<int16_t>(value & 0xFFFF);
            return 0;
        }
        lex_.characterSize = static_cast<uint16_t>(value & 0xFFFF);
        if (lex_.characterSize == 2) {
            writeLog("%s: Unicode lexicon not supported", path_);
            return ORTH_NOT_SUPPORTED_ERR;
        }
        if (value != 1) {
            writeLog("%s: character size %lu not supported", path_, static_cast<unsigned long>(value));
            return ORTH_NOT_SUPPORTED_ERR;
        }
        return 0;
    }

    int16_t suffixTable(uint32_t& consumed, uint32_t length, char*& bytes, const char**& strings,
                        const uint16_t*& lengths, uint16_t& count) {
        uint32_t size;
        if (length - consumed < 4) return invalid();
        if (!readU32(file_, size)) return readError();
        consumed += 4;
        if (size >= 65536 || size > length - consumed) return invalid();
        consumed += size;
        if (size == 0) {
            strings = nullptr;
            count = 0;
            return 0;
        }
        bytes = static_cast<char*>(allocate(size));
        if (!bytes) return outOfMemory();
        if (file_->read(bytes, static_cast<int32_t>(size)) != static_cast<int32_t>(size)) return readError();
        if (!splitSuffixes(bytes, size, strings, lengths, count)) return outOfMemory();
        return 0;
    }

    int16_t suffixSection(uint32_t length) {
        uint32_t consumed = 0;
        if (int16_t e = suffixTable(consumed, length, lex_.simpleBytes, lex_.simpleSuffixes, lex_.simpleLengths,
                                    lex_.simpleCount))
            return e;
        if (int16_t e = suffixTable(consumed, length, lex_.extendedBytes, lex_.extendedSuffixes, lex_.extendedLengths,
                                    lex_.extendedCount))
            return e;
        return consumed == length ? 0 : invalid();
    }

    // Entries are read one at a time and the pointer array grows with them, so a count that the
    // file does not back costs no more memory than the file itself.
    int16_t indexSection(uint32_t length) {
        uint32_t count;
        if (length < 4) return invalid();
        if (!readU32(file_, count)) return readError();
        if (count > kMaxSegments || uint64_t{length} != 4 + uint64_t{count} * kIndexEntrySize) return invalid();
        uint32_t capacity = 0;
        for (uint32_t i = 0; i < count; ++i) {
            unsigned char entry[kIndexEntrySize];
            if (file_->read(entry, kIndexEntrySize) != kIndexEntrySize) return readError();
            if (i == capacity) {
                uint32_t grown =
                    capacity ? (capacity > count / 2 ? count : capacity * 2) : (count < 1024 ? count : 1024);
                auto** larger = allocateArray<SegmentDescriptor*>(grown);
                if (!larger) return outOfMemory();
                if (capacity) std::memcpy(larger, lex_.segments, sizeof(SegmentDescriptor*) * capacity);
                release(lex_.segments);
                lex_.segments = larger;
                capacity = grown;
            }
            SegmentDescriptor* d = takeDescriptor(lex_);
            if (!d) return outOfMemory();
            *d = SegmentDescriptor{};
            std::memcpy(d->key.bytes, entry, kSegmentKeySize);
            d->offset = u32At(entry + 3);
            d->length = u32At(entry + 7);
            // Binary search needs strictly ascending keys.
            if (i > 0 && compareKeys(lex_.segments[i - 1]->key, d->key) >= 0) return invalid();
            lex_.segments[i] = d;
            lex_.segmentCount = i + 1;
        }
        // A hash table of the keys and the keys side by side, in one block: the look-up of a
        // key is made for every word checked. Each entry holds its key beside the index, so that
        // a look-up reads one place of memory, not two.
        uint32_t tableSize = 16;
        while (tableSize < 2 * count) tableSize *= 2;
        lex_.keyTable = allocateArray<KeySlot>(tableSize + (count + 3) / 4);
        if (!lex_.keyTable) return outOfMemory();
        lex_.keys = reinterpret_cast<uint32_t*>(lex_.keyTable + tableSize);
        lex_.keyTableMask = tableSize - 1;
        std::memset(lex_.keyTable, 0, sizeof(KeySlot) * tableSize);
        for (uint32_t i = 0; i < count; ++i) {
            lex_.keys[i] = packedKey(lex_.segments[i]->key);
            uint32_t h = keyHash(lex_.keys[i]) & lex_.keyTableMask;
            while (lex_.keyTable[h].entry) h = (h + 1) & lex_.keyTableMask;
            lex_.keyTable[h].entry = (uint64_t{lex_.keys[i]} << 32) | (i + 1);
        }
        return 0;
    }

    // The data stays on disk; its last byte is probed so that a section cut short is found now
    // rather than by every later look-up.
    int16_t dataSection(uint32_t length) {
        int32_t here = file_->position();
        if (here < 0 || length > static_cast<uint32_t>(INT32_MAX - here)) return invalid();
        lex_.dataStart = static_cast<uint32_t>(here);
        dataLength_ = length;
        if (length == 0) return 0;
        unsigned char last;
        if (file_->seek(static_cast<int32_t>(length - 1), platform::Seek::Current) != 0 || file_->read(&last, 1) != 1)
            return invalid();
        return 0;
    }

    CompressedLexicon& lex_;
    BufferedFile* file_;
    const char* path_;
    uint32_t seen_ = 0;
    uint32_t dataLength_ = 0;
};

void unlinkSegment(CompressedLexicon& lex, SegmentDescriptor& d) {
    (d.newer ? d.newer->older : lex.mostRecent) = d.older;
    (d.older ? d.older->newer : lex.leastRecent) = d.newer;
    d.newer = d.older = nullptr;
}

void linkMostRecent(CompressedLexicon& lex, SegmentDescriptor& d) {
    d.newer = nullptr;
    d.older = lex.mostRecent;
    (lex.mostRecent ? lex.mostRecent->newer : lex.leastRecent) = &d;
    lex.mostRecent = &d;
}

void evict(CompressedLexicon& lex, SegmentDescriptor& d) {
    unlinkSegment(lex, d);
    release(d.data);
    release(d.jumps);
    release(d.words);
    d.data = nullptr;
    d.jumps = nullptr;
    d.words = nullptr;
    lex.cacheRemaining += static_cast<int32_t>(d.length);
    d.jumpsPending = false;
}

int16_t findCompressed(void* record, const char* word, bool caseSensitive, char*, int16_t) {
    return findCompressedWord(*static_cast<CompressedLexicon*>(record), word, caseSensitive);
}

int16_t languageOf(void* record) { return static_cast<CompressedLexicon*>(record)->languageId; }

int16_t openOp(LexiconSlot& slot, const char* path, int32_t cacheBudget) {
    return openCompressedLexicon(slot, path, cacheBudget);
}

}  // namespace

SegmentKey segmentKeyOf(const char* word) {
    SegmentKey key{};
    for (int i = 0; i < kSegmentKeySize && word[i]; ++i) key.bytes[i] = static_cast<unsigned char>(word[i]);
    return key;
}

int16_t openCompressedLexicon(LexiconSlot& slot, const char* path, int32_t cacheBudget) {
    bool noMemory = false;
    BufferedFile* file = openBufferedFile(path, false, &noMemory);
    if (!file) {
        // A file that is there but could not be given a buffer is no missing file.
        if (noMemory) {
            writeLog("%s: out of memory", path);
            return ORTH_OUT_OF_MEMORY_ERR;
        }
        writeLog("file open(%s) failed", path);
        return ORTH_FILE_OPEN_ERR;
    }
    unsigned char magic[4];
    if (file->read(magic, 4) != 4) {
        writeLog("%s: error reading magic number", path);
        closeBufferedFile(file);
        return ORTH_BAD_FORMAT_ERR;
    }
    if (u32At(magic) != kCompressedMagic) {
        writeLog("%s: magic number 0x%lx != 0x%lx", path, static_cast<unsigned long>(u32At(magic)),
                 static_cast<unsigned long>(kCompressedMagic));
        closeBufferedFile(file);
        return ORTH_BAD_FORMAT_ERR;
    }
    // Zeroed as it is allocated: the record is too large for a temporary on a small thread
    // stack, and most of it is the remembered answers, whose pages a short check never touches.
    static_assert(std::is_trivial_v<CompressedLexicon>, "all zero bytes must be an empty record");
    auto* lex = static_cast<CompressedLexicon*>(allocateZeroed(sizeof(CompressedLexicon)));
    if (!lex) {
        writeLog("%s: out of memory", path);
        closeBufferedFile(file);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    const auto storage = reinterpret_cast<uintptr_t>(lex->rememberedStorage);
    lex->remembered = reinterpret_cast<RememberedSet*>((storage + 63) & ~uintptr_t{63});
    std::strncpy(lex->path, path, sizeof lex->path - 1);
    int16_t result = Opener(*lex, file, path).sections();
    closeBufferedFile(file);
    if (result == 0) {
        lex->cacheBudget = cacheBudget;
        lex->cacheRemaining = cacheBudget;
        lex->useClock = 0;
        if (cacheBudget > 0) {
            for (uint32_t i = 0; i < lex->segmentCount; ++i) {
                uint32_t length = lex->segments[i]->length;
                if (length > static_cast<uint32_t>(cacheBudget)) {
                    writeLog("%s: segment size %lu > budget %lu", path, static_cast<unsigned long>(length),
                             static_cast<unsigned long>(cacheBudget));
                    result = ORTH_OUT_OF_MEMORY_ERR;
                    break;
                }
            }
        }
    }
    if (result != 0) {
        releaseContents(*lex);
        release(lex);
        return result;
    }
    slot.record = lex;
    return 0;
}

namespace {
// The key table's entry of a key, or null when no segment has it.
KeySlot* findSlot(const CompressedLexicon& lex, uint32_t wanted) {
    for (uint32_t h = keyHash(wanted) & lex.keyTableMask;; h = (h + 1) & lex.keyTableMask) {
        KeySlot& slot = lex.keyTable[h];
        if (slot.entry == 0) return nullptr;
        if (slot.entry >> 32 == wanted) return &slot;
    }
}

int32_t indexOf(const KeySlot& slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot.entry) - 1); }
}  // namespace

int32_t findSegment(const CompressedLexicon& lex, const SegmentKey& key) {
    const KeySlot* slot = findSlot(lex, packedKey(key));
    return slot ? indexOf(*slot) : -1;
}

namespace {
void buildJumps(const CompressedLexicon& lex, SegmentDescriptor& d);

// Without a cache budget every segment once read stays, and a text soon needs many of the
// segments that lie near one it needs. Opening the file costs more than reading some kilobytes
// of it, so each opening also reads the absent segments that follow, up to this many bytes,
// in one read.
constexpr uint32_t kReadAhead = 32768;

// Reads the absent segments after d (just read from file) into blocks of their own, as their own
// loads would. One that cannot be had stays absent: its first look-up loads it, and says what is
// wrong, as ever. The segments of short keys are read past and not kept: a check answers their
// words from the index alone.
void readAhead(CompressedLexicon& lex, BufferedFile* file, const SegmentDescriptor& d) {
    const int32_t at = findSegment(lex, d.key);
    if (at < 0) return;
    uint32_t end = d.offset + d.length, span = 0, last = static_cast<uint32_t>(at);
    for (uint32_t i = last + 1; i < lex.segmentCount; ++i) {
        const SegmentDescriptor& next = *lex.segments[i];
        if (next.data || next.length == 0 || next.offset != end || next.length > kReadAhead - span) break;
        end += next.length;
        span += next.length;
        last = i;
    }
    if (span == 0) return;
    auto* bytes = static_cast<unsigned char*>(allocate(span));
    if (!bytes) return;
    const int32_t got = file->read(bytes, static_cast<int32_t>(span));
    uint32_t from = 0;
    for (uint32_t i = static_cast<uint32_t>(at) + 1; i <= last; ++i) {
        SegmentDescriptor& next = *lex.segments[i];
        if (from + next.length > static_cast<uint32_t>(got < 0 ? 0 : got)) break;
        const unsigned char* source = bytes + from;
        from += next.length;
        if (std::memchr(next.key.bytes, 0, kSegmentKeySize)) continue;
        auto* own = static_cast<unsigned char*>(allocate(next.length));
        if (!own) break;
        std::memcpy(own, source, next.length);
        next.data = own;
        next.lastUse = lex.useClock;
        next.jumpsPending = true;
        linkMostRecent(lex, next);
    }
    release(bytes);
}

// Puts a present segment's jumps in its key table entry, where a look-up finds them first; only
// without a cache budget, for then the segment and its jumps stay until the lexicon closes.
void publishJumps(CompressedLexicon& lex, const SegmentDescriptor& d) {
    if (lex.cacheBudget > 0 || !d.jumps) return;
    if (KeySlot* slot = findSlot(lex, packedKey(d.key))) slot->jumps = d.jumps;
}
}  // namespace

int16_t loadSegment(CompressedLexicon& lex, SegmentDescriptor& d) {
    ++lex.useClock;
    if (d.data) {
        d.lastUse = lex.useClock;
        if (d.jumpsPending) {
            d.jumpsPending = false;
            buildJumps(lex, d);
            publishJumps(lex, d);
        }
        // Only eviction reads the order of use, and without a budget nothing is evicted: the
        // move would touch two more descriptors for nothing.
        if (lex.cacheBudget > 0 && lex.mostRecent != &d) {
            unlinkSegment(lex, d);
            linkMostRecent(lex, d);
        }
        return 0;
    }
    if (d.length == 0) return ORTH_NOT_FOUND_ERR;
    if (lex.cacheBudget > 0) {
        while (lex.cacheRemaining < static_cast<int32_t>(d.length) && lex.leastRecent) evict(lex, *lex.leastRecent);
    }
    auto* bytes = static_cast<unsigned char*>(allocate(d.length));
    if (!bytes) {
        writeLog("loadSeg: out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    BufferedFile* file = openBufferedFile(lex.path, false);
    if (!file) {
        writeLog("%s: can't open", lex.path);
        release(bytes);
        return ORTH_FILE_ACCESS_ERR;
    }
    int16_t result = 0;
    if (file->seek(static_cast<int32_t>(lex.dataStart + d.offset), platform::Seek::Begin) != 0) {
        writeLog("%s: seek error", lex.path);
        result = ORTH_BAD_FORMAT_ERR;
    } else if (file->read(bytes, static_cast<int32_t>(d.length)) != static_cast<int32_t>(d.length)) {
        writeLog("%s: read error", lex.path);
        result = ORTH_BAD_FORMAT_ERR;
    } else if (lex.cacheBudget <= 0) {
        readAhead(lex, file, d);
    }
    closeBufferedFile(file);
    if (result != 0) {
        release(bytes);
        return result;
    }
    d.data = bytes;
    d.lastUse = lex.useClock;
    buildJumps(lex, d);
    publishJumps(lex, d);
    linkMostRecent(lex, d);
    if (lex.cacheBudget > 0) lex.cacheRemaining -= static_cast<int32_t>(d.length);
    return 0;
}

namespace {

// The one parser of segment bytes. It checks every rule a reader relies on (shared prefix
// within the previous tail, tails within the word buffer, suffix numbers within their tables,
// words of one or two bytes without a tail) and hands the tail bytes to a sink:
//   start(shared) before a word: -1 stops the walk with 0, 0 goes on;
//   append(position, byte) for each tail byte: -1 stops with 0, 0 goes on;
//   ignoresBytes(position) before a suffix's bytes: true when those from position on need no
//   append;
//   finish(tailLength) after a word: 1 stops with 1, -1 stops with 0, 0 goes on.
// Malformed bytes stop the walk with 0.
//
// The walk covers the bytes from `from` to `to` (the whole segment by default); a walk of a part of
// a segment begins at a word whose predecessor's tail had tailBefore bytes. `clean` (may be null)
// tells whether the walk reached the end of its bytes without a fault and without being stopped.
template <class Sink>
int walkSegment(const CompressedLexicon& lex, const SegmentDescriptor& d, Sink& sink, uint32_t from = 0,
                uint32_t to = UINT32_MAX, bool* clean = nullptr, int tailBefore = 0) {
    if (clean) *clean = false;
    if (!d.data) return 0;
    const unsigned char* p = d.data + from;
    const unsigned char* end = d.data + (to < d.length ? to : d.length);
    const bool padded = !d.key.bytes[0] || !d.key.bytes[1] || !d.key.bytes[2];
    int tailLength = tailBefore;
    while (p < end) {
        const uint32_t at = static_cast<uint32_t>(p - d.data);
        int shared = *p++;
        if (shared > tailLength) return 0;
        tailLength = shared;
        if (sink.start(shared, at) < 0) return 0;
        for (bool ended = false; !ended;) {
            if (p == end) return 0;
            unsigned char code = *p++;
            if (code >= 0x20) {
                if (tailLength == kMaxTail) return 0;
                if (sink.append(tailLength++, static_cast<char>(code)) < 0) return 0;
                continue;
            }
            const char* suffix = nullptr;
            int n = 0;
            if (code >= 0x02) {
                if (code - 2 >= lex.simpleCount) return 0;
                suffix = lex.simpleSuffixes[code - 2];
                n = lex.simpleLengths[code - 2];
            } else if (code == 0x01) {
                if (p == end || *p >= lex.extendedCount) return 0;
                suffix = lex.extendedSuffixes[*p];
                n = lex.extendedLengths[*p++];
            }
            if (suffix) {
                if (n > kMaxTail - tailLength) return 0;
                if (sink.ignoresBytes(tailLength)) {
                    tailLength += n;
                } else {
                    for (int i = 0; i < n; ++i)
                        if (sink.append(tailLength++, suffix[i]) < 0) return 0;
                }
            }
            ended = true;
        }
        if (padded && tailLength > 0) return 0;
        int r = sink.finish(tailLength);
        if (r != 0) return r > 0 ? 1 : 0;
    }
    if (clean) *clean = true;
    return 0;
}

// Builds every whole word and hands it, with its length and the number of leading bytes it
// shares with the word before it (0 for the first), to deliver: a positive result goes on, 0
// stops the walk as a match, a negative one stops it as no match.
template <class Deliver>
struct WordSink {
    WordSink(const SegmentDescriptor& d, Deliver deliverWord) : deliver(deliverWord) {
        std::memcpy(word, d.key.bytes, kSegmentKeySize);
    }
    int start(int sharedTail, uint32_t) {
        shared = first ? 0 : kSegmentKeySize + sharedTail;
        first = false;
        return 0;
    }
    bool ignoresBytes(int) const { return false; }
    int append(int position, char c) {
        word[kSegmentKeySize + position] = c;
        return 0;
    }
    int finish(int tailLength) {
        word[kSegmentKeySize + tailLength] = '\0';
        int r = deliver(word, kSegmentKeySize + tailLength, shared);
        return r == 0 ? 1 : r < 0 ? -1 : 0;
    }
    Deliver deliver;
    int32_t shared = 0;
    bool first = true;
    char word[kWordBuffer];
};

// Compares the tails with the search word's tail as they are decoded, without building them.
// `matched` counts the leading bytes that the previous word shares with the search word; at that
// position the previous word differed or ended. A word that shares more than `matched` bytes
// with its predecessor differs at the same place and needs no comparing.
//
// The words are in ascending byte order, and so are the bytes at any position among the words
// that share everything before it. Once a word's byte at `matched` lies above every byte that
// could match there (`closed`), the words that share `matched` bytes or more with their
// predecessor cannot match either. Case-sensitively nothing after such a word can match; ignoring
// case, a word that shares fewer bytes may still match in another case form.
struct SearchSink {
    SearchSink(const char* search, bool sensitive) : tail(search), caseSensitive(sensitive) {
        for (int i = 0; i < kSegmentKeySize && *tail; ++i) ++tail;
    }
    int start(int shared, uint32_t) {
        if (closed && (caseSensitive ? shared <= matched : matched == 0)) return -1;
        comparing = closed ? shared < matched : shared <= matched;
        if (comparing) closed = false;
        return 0;
    }
    // Bytes of a word that is not being compared change nothing.
    bool ignoresBytes(int) const { return !comparing; }
    int append(int position, char c) {
        if (!comparing) return 0;
        const char want = tail[position];
        if (want && (caseSensitive ? want == c : toLower(want) == toLower(c))) return 0;
        // The highest byte that matches here is the lower-case form (32 above the upper-case one).
        const unsigned char highest = static_cast<unsigned char>(caseSensitive ? want : toLower(want));
        comparing = false;
        matched = position;
        closed = !want || static_cast<unsigned char>(c) > highest;
        return closed && (caseSensitive || position == 0) ? -1 : 0;
    }
    int finish(int tailLength) {
        if (!comparing) return 0;
        if (tail[tailLength] == '\0') return 1;
        matched = tailLength;  // a prefix of the search word
        return 0;
    }
    const char* tail;
    bool caseSensitive;
    bool comparing = false;
    bool closed = false;
    int matched = 0;
};

// Collects the parts and subparts of a segment and whether its order allows jumps: the key-only
// word may come first only, and the first three tail bytes never decrease. A word whose first two
// (three) tail bytes are not its predecessor's shares at most one (two) bytes with it.
struct JumpSink {
    int start(int s, uint32_t at) {
        shared = s;
        wordStart = at;
        return 0;
    }
    // Only the first three tail bytes count.
    bool ignoresBytes(int position) const { return position >= 3; }
    int append(int position, char c) {
        if (position < 3) bytes[position] = static_cast<unsigned char>(c);
        return 0;
    }
    int finish(int tailLength) {
        if (tailLength == 0) {
            if (words++ > 0) ordered = false;
            return 0;
        }
        ++words;
        if (tailLength == 1) bytes[1] = 0;
        if (tailLength <= 2) bytes[2] = 0;
        if (shared > 2) return 0;
        const unsigned triple = (unsigned{bytes[0]} << 16) | (unsigned{bytes[1]} << 8) | bytes[2];
        if (shared <= 1) {
            const unsigned pair = triple >> 8;
            if (parts > 0 && pair < last) ordered = false;
            if (parts == 0 || pair > last) {
                if (parts == kMaxParts) {
                    ordered = false;
                    return -1;
                }
                if (parts == 0 || bytes[0] != static_cast<unsigned char>(last >> 8)) {
                    runByte[runs] = bytes[0];
                    runPart[runs++] = parts;
                }
                partByte[parts] = bytes[1];
                partSubpart[parts] = subparts;  // a new part begins a new subpart as well
                partOffset[parts++] = static_cast<uint16_t>(wordStart);
                last = pair;
            }
        }
        if (subparts > 0 && triple < lastTriple) ordered = false;
        if (subparts == 0 || triple > lastTriple) {
            if (subparts == kMaxParts) {
                subpartsKept = false;
            } else {
                subpartByte[subparts] = bytes[2];
                subpartOffset[subparts++] = static_cast<uint16_t>(wordStart);
            }
            lastTriple = triple;
        }
        return 0;
    }
    static constexpr int kMaxParts = 2048;  // of parts, and of subparts
    int shared = 0;
    uint32_t wordStart = 0;
    unsigned char bytes[3] = {0, 0, 0};
    bool ordered = true;
    bool subpartsKept = true;
    uint32_t words = 0;
    unsigned last = 0, lastTriple = 0;
    uint16_t runs = 0, parts = 0, subparts = 0;
    unsigned char runByte[256];
    uint16_t runPart[256];
    unsigned char partByte[kMaxParts];
    uint16_t partOffset[kMaxParts];
    uint16_t partSubpart[kMaxParts];
    unsigned char subpartByte[kMaxParts];
    uint16_t subpartOffset[kMaxParts];
};

// Short segments are walked whole: their jumps would save little. So are short parts: their
// subparts would cost more memory than the few words they pass over.
constexpr uint32_t kMinJumpSegment = 64;
// Bytes after a segment's jumps that firstNotBelow may read and not use.
constexpr size_t kByteSearchSlack = 16;
constexpr uint32_t kMinSubpartWalk = 48;

void buildJumps(const CompressedLexicon& lex, SegmentDescriptor& d) {
    d.jumps = nullptr;
    if (d.length < kMinJumpSegment || d.length > UINT16_MAX || std::memchr(d.key.bytes, 0, kSegmentKeySize)) return;
    JumpSink collected;
    JumpSink* sink = &collected;
    bool clean = false;
    walkSegment(lex, d, collected, 0, UINT32_MAX, &clean);
    if (!clean || !sink->ordered || sink->parts == 0) return;
    const size_t runs = sink->runs, parts = sink->parts;
    size_t subparts = 0;  // those kept, moved down over the dropped ones
    for (size_t p = 0; p < parts; ++p) {
        const size_t first = sink->partSubpart[p], end = p + 1 < parts ? sink->partSubpart[p + 1] : sink->subparts;
        const uint32_t partEnd = p + 1 < parts ? sink->partOffset[p + 1] : d.length;
        sink->partSubpart[p] = static_cast<uint16_t>(subparts);
        if (!sink->subpartsKept || partEnd - sink->partOffset[p] < kMinSubpartWalk) continue;
        for (size_t q = first; q < end; ++q, ++subparts) {
            sink->subpartByte[subparts] = sink->subpartByte[q];
            sink->subpartOffset[subparts] = sink->subpartOffset[q];
        }
    }
    // Without room for them the segment is walked whole, which answers the same. The byte
    // arrays come last, with room after them for firstNotBelow's reads of sixteen at a time.
    void* block = allocate(sizeof(SegmentJumps) + (runs + 1 + 2 * (parts + 1) + subparts + 1) * sizeof(uint16_t) +
                           runs + parts + subparts + kByteSearchSlack);
    if (!block) return;
    auto* j = static_cast<SegmentJumps*>(block);
    j->data = d.data;
    j->runCount = static_cast<uint16_t>(runs);
    j->partCount = static_cast<uint16_t>(parts);
    j->subpartCount = static_cast<uint16_t>(subparts);
    j->runPart = reinterpret_cast<uint16_t*>(j + 1);
    j->partOffset = j->runPart + runs + 1;
    j->partSubpart = j->partOffset + parts + 1;
    j->subpartOffset = j->partSubpart + parts + 1;
    j->runByte = reinterpret_cast<unsigned char*>(j->subpartOffset + subparts + 1);
    j->partByte = j->runByte + runs;
    j->subpartByte = j->partByte + parts;
    std::memcpy(j->partSubpart, sink->partSubpart, parts * sizeof(uint16_t));
    j->partSubpart[parts] = static_cast<uint16_t>(subparts);
    std::memcpy(j->subpartByte, sink->subpartByte, subparts);
    std::memcpy(j->subpartOffset, sink->subpartOffset, subparts * sizeof(uint16_t));
    j->subpartOffset[subparts] = static_cast<uint16_t>(d.length);  // no walk goes past its part
    std::memcpy(j->runByte, sink->runByte, runs);
    std::memcpy(j->runPart, sink->runPart, runs * sizeof(uint16_t));
    j->runPart[runs] = static_cast<uint16_t>(parts);
    std::memcpy(j->partByte, sink->partByte, parts);
    std::memcpy(j->partOffset, sink->partOffset, parts * sizeof(uint16_t));
    j->partOffset[parts] = static_cast<uint16_t>(d.length);
    d.jumps = j;
}

// Whether byte c can stand for the search word's byte at its place, and the highest byte that can.
bool canMatch(unsigned char c, unsigned char want, bool caseSensitive) {
    return caseSensitive ? c == want : toLower(static_cast<char>(c)) == toLower(static_cast<char>(want));
}
unsigned char highestMatch(unsigned char want, bool caseSensitive) {
    return caseSensitive ? want : static_cast<unsigned char>(toLower(static_cast<char>(want)));
}

// The first of n ascending bytes that is not below c, or n.
uint32_t firstNotBelow(const unsigned char* bytes, uint32_t n, unsigned char c) {
#if defined(__SSE2__)
    // Sixteen bytes compared at once (unsigned, by way of the sign bit), up to the first that is
    // not below c; a run of a segment's tail bytes is rarely longer. The bytes read past n lie
    // within the jumps' block (kByteSearchSlack) and do not count.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(c ^ 0x80));
    for (uint32_t i = 0;; i += 16) {
        const __m128i chunk = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), flip);
        const auto below = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(chunk, wanted)));
        const auto first = static_cast<uint32_t>(std::countr_zero(~below));  // at most 16: ~below has its high bits set
        if (first < 16 || i + 16 >= n) return std::min(i + first, n);
    }
#else
    return static_cast<uint32_t>(std::lower_bound(bytes, bytes + n, c) - bytes);
#endif
}

// The case-sensitive walk of SearchSink over the words from p to end, made without a sink for the
// bytes of a segment with jumps: those decoded without fault when the jumps were made, so every
// word ends in its suffix code before end and every suffix number lies within its table. matched
// is what the word before p shares with the tail sought (as SearchSink's).
bool walkExactly(const CompressedLexicon& lex, const unsigned char* p, const unsigned char* end, const char* tail,
                 int matched) {
    // Steps over the rest of a word's bytes, to its suffix code and the number of an extended one.
    const auto passWord = [&p] {
        while (*p >= 0x20) ++p;
        if (*p++ == 0x01) ++p;
    };
    while (p < end) {
        int at = *p++;
        if (at > matched) {
            // It differs from the tail where its predecessor did, and in the same way.
            passWord();
            continue;
        }
        // The word's bytes from `at` on against the tail's. A differing byte above the tail's (or
        // past the tail's end) puts this word and every later one past the tail.
        unsigned char code = *p++;
        for (; code >= 0x20 && code == static_cast<unsigned char>(tail[at]); code = *p++) ++at;
        if (code >= 0x20) {
            const auto want = static_cast<unsigned char>(tail[at]);
            if (!want || code > want) return false;
            matched = at;
            passWord();
            continue;
        }
        const char* suffix = nullptr;
        int n = 0;
        if (code >= 0x02) {
            suffix = lex.simpleSuffixes[code - 2];
            n = lex.simpleLengths[code - 2];
        } else if (code == 0x01) {
            suffix = lex.extendedSuffixes[*p];
            n = lex.extendedLengths[*p++];
        }
        int i = 0;
        for (; i < n && suffix[i] == tail[at]; ++i) ++at;
        if (i < n) {
            const auto want = static_cast<unsigned char>(tail[at]);
            if (!want || static_cast<unsigned char>(suffix[i]) > want) return false;
            matched = at;
            continue;
        }
        if (tail[at] == '\0') return true;
        matched = at;  // a prefix of the tail
    }
    return false;
}

// searchSegment's walk with jumps for the case-sensitive search of a word of at least two tail
// bytes. The bytes of the runs, of the parts of a run and of the subparts of a part ascend
// without repeats, so at most one of each can match, and it is found by halving.
bool searchSegmentExactly(const CompressedLexicon& lex, const SegmentJumps* j, const char* word) {
    const unsigned char* data = j->data;
    const char* tail = word + kSegmentKeySize;
    const auto want0 = static_cast<unsigned char>(tail[0]), want1 = static_cast<unsigned char>(tail[1]),
               want2 = static_cast<unsigned char>(tail[2]);
    const uint32_t r = firstNotBelow(j->runByte, j->runCount, want0);
    if (r == j->runCount || j->runByte[r] != want0) return false;
    const uint32_t firstPart = j->runPart[r], endPart = j->runPart[r + 1];
    const uint32_t p = firstPart + firstNotBelow(j->partByte + firstPart, endPart - firstPart, want1);
    if (p == endPart || j->partByte[p] != want1) return false;
    const uint32_t firstSubpart = j->partSubpart[p], endSubpart = j->partSubpart[p + 1];
    // The run's byte (and the part's second) begin every word walked, and the predecessor went
    // no further.
    if (want2 == 0 || firstSubpart == endSubpart)
        return walkExactly(lex, data + j->partOffset[p], data + j->partOffset[p + 1], tail, 1);
    const uint32_t q = firstSubpart + firstNotBelow(j->subpartByte + firstSubpart, endSubpart - firstSubpart, want2);
    if (q == endSubpart || j->subpartByte[q] != want2) return false;
    const uint32_t end = q + 1 < endSubpart ? j->subpartOffset[q + 1] : j->partOffset[p + 1];
    return walkExactly(lex, data + j->subpartOffset[q], data + end, tail, 2);
}

// The search of a present segment for a word with its key: through the jumps where it has them,
// else the whole segment. The words are in ascending order, so every word before a run (or a part)
// whose first byte (or two) can match has a lower byte there: it matches nothing and stops nothing,
// and leaves the comparison as a fresh one would begin at the run (or as one that matched the first
// byte and no more would go on at the part, or the first two at the subpart). Past the last run or
// part (or subpart) that can match, nothing matches. The walks of the runs and parts (or subparts)
// that can match thus answer as the whole walk does.
bool searchSegment(const CompressedLexicon& lex, const SegmentDescriptor& d, const char* word, bool caseSensitive) {
    const SegmentJumps* j = d.jumps;
    const char* tail = word + kSegmentKeySize;
    const auto want0 = static_cast<unsigned char>(tail[0]);
    if (!j) {
        SearchSink sink(word, caseSensitive);
        return walkSegment(lex, d, sink) == 1;
    }
    if (want0 == 0) {
        // Only a word without a tail matches, and in a segment with jumps that word can only be
        // the first: it is all that stands before the first part.
        SearchSink sink(word, caseSensitive);
        return walkSegment(lex, d, sink, 0, j->partOffset[0]) == 1;
    }
    const auto want1 = static_cast<unsigned char>(tail[1]);
    if (caseSensitive && want1 != 0) return searchSegmentExactly(lex, j, word);
    const unsigned char highest0 = highestMatch(want0, caseSensitive), highest1 = highestMatch(want1, caseSensitive);
    for (uint16_t r = 0; r < j->runCount && j->runByte[r] <= highest0; ++r) {
        if (!canMatch(j->runByte[r], want0, caseSensitive)) continue;
        const uint16_t firstPart = j->runPart[r], endPart = j->runPart[r + 1];
        if (want1 == 0) {
            SearchSink sink(word, caseSensitive);
            if (walkSegment(lex, d, sink, j->partOffset[firstPart], j->partOffset[endPart]) == 1) return true;
            continue;
        }
        for (uint16_t p = firstPart; p < endPart && j->partByte[p] <= highest1; ++p) {
            if (!canMatch(j->partByte[p], want1, caseSensitive)) continue;
            const auto want2 = static_cast<unsigned char>(tail[2]);
            const uint16_t firstSubpart = j->partSubpart[p], endSubpart = j->partSubpart[p + 1];
            if (want2 == 0 || firstSubpart == endSubpart) {
                SearchSink sink(word, caseSensitive);
                sink.matched = 1;  // the run's byte, and the predecessor went no further
                if (walkSegment(lex, d, sink, j->partOffset[p], j->partOffset[p + 1], nullptr, 1) == 1) return true;
                continue;
            }
            const unsigned char highest2 = highestMatch(want2, caseSensitive);
            for (uint16_t q = firstSubpart; q < endSubpart && j->subpartByte[q] <= highest2; ++q) {
                if (!canMatch(j->subpartByte[q], want2, caseSensitive)) continue;
                SearchSink sink(word, caseSensitive);
                sink.matched = 2;  // the part's two bytes, and the predecessor went no further
                const uint16_t end = q + 1 < endSubpart ? j->subpartOffset[q + 1] : j->partOffset[p + 1];
                if (walkSegment(lex, d, sink, j->subpartOffset[q], end, nullptr, 2) == 1) return true;
            }
        }
    }
    return false;
}

}  // namespace

int decodeSegment(const CompressedLexicon& lex, const SegmentDescriptor& d, const char* searchWord,
                  SegmentVisitor visitor, void* visitorData) {
    if (visitor) {
        WordSink sink(d, [&](const char* word, int32_t, int32_t) { return visitor(searchWord, word, visitorData); });
        return walkSegment(lex, d, sink);
    }
    SearchSink sink(searchWord, true);
    return walkSegment(lex, d, sink);
}

int decodeSegmentWords(const CompressedLexicon& lex, const SegmentDescriptor& d, SegmentWordVisitor visitor,
                       void* visitorData) {
    WordSink sink(d, [&](const char* word, int32_t length, int32_t shared) {
        return visitor(word, length, shared, visitorData);
    });
    return walkSegment(lex, d, sink);
}

namespace {

// The first walk counts the words and their bytes, the second lays them out.
struct WordCount {
    uint32_t words = 0;
    size_t bytes = 0;
    size_t nodes = 0;  // room for the tree, if the words make one
};

int countWord(const char*, int32_t length, int32_t shared, void* data) {
    auto& count = *static_cast<WordCount*>(data);
    ++count.words;
    count.bytes += static_cast<size_t>(length) + 1;
    if (length > shared) count.nodes += static_cast<size_t>(length - shared);
    return 1;
}

struct WordLayout {
    SegmentWords& words;
    uint32_t* offset;
    uint8_t *length, *shared, *ascii;
    char* text;
    size_t at;
};

int layOutWord(const char* word, int32_t length, int32_t shared, void* data) {
    auto& out = *static_cast<WordLayout*>(data);
    const uint32_t n = out.words.count;
    bool plain = true;
    for (int32_t i = 0; i < length; ++i) plain &= static_cast<unsigned char>(word[i]) < 0x80;
    out.offset[n] = static_cast<uint32_t>(out.at);
    out.length[n] = static_cast<uint8_t>(length);
    out.shared[n] = static_cast<uint8_t>(shared);
    out.ascii[n] = plain;
    std::memcpy(out.text + out.at, word, static_cast<size_t>(length) + 1);
    out.at += static_cast<size_t>(length) + 1;
    out.words.count = n + 1;
    return 1;
}

}  // namespace

const SegmentWords* segmentWords(const CompressedLexicon& lex, SegmentDescriptor& d) {
    if (d.words || !d.data || lex.cacheBudget > 0) return d.words;
    WordCount count;
    decodeSegmentWords(lex, d, countWord, &count);
    const uint32_t n = count.words;
    const size_t size =
        sizeof(SegmentWords) + count.nodes * sizeof(WordNode) + n * sizeof(uint32_t) + n * 3 + count.bytes;
    auto* block = static_cast<unsigned char*>(allocate(size));
    if (!block) return nullptr;
    auto* words = reinterpret_cast<SegmentWords*>(block);
    // The nodes first: a scored walk reads nothing else, and asks for the block's first bytes
    // ahead of its visit.
    auto* nodes = reinterpret_cast<WordNode*>(block + sizeof(SegmentWords));
    auto* offset = reinterpret_cast<uint32_t*>(nodes + count.nodes);
    auto* length = reinterpret_cast<uint8_t*>(offset + n);
    uint8_t* shared = length + n;
    uint8_t* ascii = shared + n;
    char* text = reinterpret_cast<char*>(ascii + n);
    *words = SegmentWords{0, 0, nullptr, static_cast<uint32_t>(size), offset, length, shared, ascii, text};
    WordLayout layout{*words, offset, length, shared, ascii, text, 0};
    decodeSegmentWords(lex, d, layOutWord, &layout);
    // A fault leaves fewer words than were counted, and so fewer nodes.
    const uint32_t nodeCount = wordTreeSize(length, shared, words->count);
    if (nodeCount > 0 && nodeCount <= count.nodes) {
        buildWordTree(text, offset, length, shared, ascii, words->count, nodes);
        words->nodes = nodes;
        words->nodeCount = nodeCount;
    }
    d.words = words;
    return words;
}

namespace {

using namespace remembering;

// The look-up itself; definite is cleared when a segment could not be read, since the answer
// may then differ next time.
int16_t searchLexicon(CompressedLexicon& lex, const char* word, bool caseSensitive, bool& definite) {
    const SegmentKey key = segmentKeyOf(word);
    const bool shortWord = !word[0] || !word[1] || !word[2];
    if (caseSensitive) {
        const KeySlot* slot = findSlot(lex, packedKey(key));
        if (!slot) return ORTH_NOT_FOUND_ERR;
        if (shortWord) return ORTH_IGNORE_ACTION;
        // A word of two tail bytes or more in a present segment with jumps: the search that
        // searchSegment makes of it, from the entry.
        if (slot->jumps && word[kSegmentKeySize] && word[kSegmentKeySize + 1])
            return searchSegmentExactly(lex, slot->jumps, word) ? ORTH_IGNORE_ACTION : ORTH_NOT_FOUND_ERR;
        SegmentDescriptor& d = *lex.segments[indexOf(*slot)];
        if (loadSegment(lex, d) != 0) {
            definite = false;
            return ORTH_NOT_FOUND_ERR;
        }
        return searchSegment(lex, d, word, true) ? ORTH_IGNORE_ACTION : ORTH_NOT_FOUND_ERR;
    }
    // The key in every mix of cases, each once, in the order they are tried. Their entries lie
    // apart in the key table, so all of them are asked for before the first is read.
    SegmentKey variants[8];
    int count = 0;
    for (int v = 0; v < 8; ++v) {
        SegmentKey& variant = variants[count];
        variant = key;
        bool repeat = false;
        for (int j = 0; j < kSegmentKeySize; ++j) {
            char c = static_cast<char>(key.bytes[j]);
            variant.bytes[j] = static_cast<unsigned char>((v >> j) & 1 ? toUpper(c) : toLower(c));
            // A byte without case makes this variant the same as one with the bit clear,
            // which was tried already.
            if (((v >> j) & 1) && toUpper(c) == toLower(c)) repeat = true;
        }
        if (repeat) continue;
        fetchSoon(&lex.keyTable[keyHash(packedKey(variant)) & lex.keyTableMask]);
        ++count;
    }
    for (int v = 0; v < count; ++v) {
        int32_t i = findSegment(lex, variants[v]);
        if (i < 0) continue;
        if (shortWord) return ORTH_IGNORE_ACTION;
        SegmentDescriptor& d = *lex.segments[i];
        if (loadSegment(lex, d) != 0) {
            definite = false;
            continue;
        }
        // The segment is examined as with a visitor comparing ignoring case, but the tails are
        // compared as they are decoded.
        if (searchSegment(lex, d, word, false)) return ORTH_IGNORE_ACTION;
    }
    return ORTH_NOT_FOUND_ERR;
}

}  // namespace

int16_t findCompressedWord(CompressedLexicon& lex, const char* word, bool caseSensitive) {
    return findCompressedWord(lex, word, static_cast<int32_t>(strlen(word)), caseSensitive);
}

int16_t findCompressedWord(CompressedLexicon& lex, const char* word, int32_t length, bool caseSensitive) {
    bool definite = true;
    if (!remembers(lex, length)) return searchLexicon(lex, word, caseSensitive, definite);
    uint64_t key[2];
    RememberedSet& set = lex.remembered[rememberedSet(word, length, key)];
    const uint64_t known = knownBit(caseSensitive), found = foundBit(caseSensitive);
    // The word found moves to the front, the ones before it one place back; a word not found
    // takes the front in the same way, and the last of the set leaves.
    int at = 0;
    while (at < kRememberedWays && !holds(set.way[at], key)) ++at;
    const bool same = at < kRememberedWays;
    if (at > 0) {
        static_assert(kRememberedWays == 4, "the moves below are written out for four ways");
        const int last = same ? at : kRememberedWays - 1;
        const RememberedWord moved = same ? set.way[at] : RememberedWord{{key[0], key[1]}};
        const RememberedWord w0 = set.way[0], w1 = set.way[1], w2 = set.way[2];
        set.way[1] = w0;
        if (last >= 2) set.way[2] = w1;
        if (last >= 3) set.way[3] = w2;
        set.way[0] = moved;
    }
    RememberedWord& entry = set.way[0];
    if (same && (entry.word[1] & known)) return (entry.word[1] & found) ? ORTH_IGNORE_ACTION : ORTH_NOT_FOUND_ERR;
    const int16_t result = searchLexicon(lex, word, caseSensitive, definite);
    if (definite) entry.word[1] |= known | (result == ORTH_IGNORE_ACTION ? found : 0);
    return result;
}

void closeCompressedLexicon(void* record) {
    auto* lex = static_cast<CompressedLexicon*>(record);
    if (!lex) return;
    if (lex->extra) lex->extra->release(lex->extra);
    releaseContents(*lex);
    release(lex);
}

const LexiconOps kCompressedLexiconOps = {
    openOp,
    nullptr,
    nullptr,
    nullptr,
    findCompressed,
    nullptr,
    closeCompressedLexicon,
    nullptr,
    nullptr,
    languageOf,
    compressedSuggestPattern,
    compressedSuggestScored,
};

}  // namespace orth
