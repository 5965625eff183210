// The compressed lexicon's file read at opening: the section headers, the suffix tables and the
// segment index, into a record that the other files of the reader share (compressed_lexicon.h).
#include "lexicon/compressed_lexicon.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#include "engine/alloc.h"
#include "engine/log.h"
#include "lexicon/buffered_file.h"
#include "orth.h"

namespace orth {

namespace {

// Opens a compressed lexicon and answers simple questions about the opened record. Opening checks
// the magic number, allocates a zeroed record and hands it to Opener, which fills it section by
// section; segment data stays in the file and just its start is noted. Each pointer goes into the
// record as soon as it is allocated, so a failure at any step can be undone by releaseContents.
// The slot receives the record after all checks have passed. The functions at the end read the
// record, attach one extra record to it, or close it.
constexpr size_t kArenaBlockBytes = 20000;
constexpr uint32_t kMaxSegments = 1u << 24;  // keys are three distinct bytes

}  // namespace

// A block of the descriptor arena. items runs on past its one declared element to the end of the
// kArenaBlockBytes allocation. Blocks are linked newest first and never move, so the pointers kept
// in lex.segments stay good while more descriptors are taken.
struct DescriptorBlock {
    DescriptorBlock* next;
    size_t used;
    SegmentDescriptor items[1];
};

namespace {

constexpr size_t kDescriptorsPerBlock =
    (kArenaBlockBytes - offsetof(DescriptorBlock, items)) / sizeof(SegmentDescriptor);

// Leaves value unset when fewer than four bytes can be read, so the result must be tested before
// value is used.
bool readU32(BufferedFile* file, uint32_t& value) {
    unsigned char b[4];
    if (file->read(b, 4) != 4) return false;
    value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    return true;
}

// Decodes bytes already in memory, whatever the machine's byte order: 57 00 05 01 gives
// 0x57000501.
uint32_t u32At(const unsigned char* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// Hands out the next free place of the newest block, or starts a new block when that one is full.
// The place is not cleared, so the caller must initialize it, and it is given back just with the
// whole arena.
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

// Also serves an opening that failed part-way: segmentCount covers just the descriptors already
// stored, and fields not reached are still zero from the allocation. What the descriptors own must
// go before the arena that holds them. keys has no release of its own because it lies in
// keyTable's block, as the suffix lengths lie behind their pointers. The extra record is left to
// closeCompressedLexicon.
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
        // The link lies inside the block about to be released, so it is read first.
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
    // A table without any NUL still asks for one element, so that a null result means that memory
    // ran out.
    strings = static_cast<const char**>(allocate((sizeof(const char*) + sizeof(uint16_t)) * (n ? n : 1)));
    if (!strings) return false;
    auto* sizes = reinterpret_cast<uint16_t*>(strings + n);
    lengths = sizes;
    // Fits because suffixTable refuses a table of 65536 bytes or more; the same limit keeps each
    // length below within 16 bits.
    count = static_cast<uint16_t>(n);
    uint32_t k = 0, start = 0;
    // For the six bytes s, NUL, e, d, NUL, x the strings start at 0 and 2 with lengths 1 and 2,
    // and the x is ignored.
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
            // The format has no section count, so the loop ends when four more bytes cannot be
            // read; the check of required sections then decides whether enough was there.
            if (!readU32(file_, id)) break;
            if (!readU32(file_, length)) {
                writeLog("%s: error reading section length", path_);
                return ORTH_BAD_FORMAT_ERR;
            }
            // A known section may come once: a second one would overwrite pointers of the first
            // that nothing else holds. The range test also keeps the shift below 32. Unknown ids
            // are skipped and may repeat.
            if (id >= kLanguageSection && id <= kDataSection) {
                if (seen_ & (1u << id)) return invalid();
                seen_ |= 1u << id;
            }
            int16_t e = 0;
            switch (id) {
                case kLanguageSection:
                case kCharacterSizeSection:
                    e = smallSection(id, length);
                    break;
                case kSuffixSection:
                    e = suffixSection(length);
                    break;
                case kIndexSection:
                    e = indexSection(length);
                    break;
                case kDataSection:
                    e = dataSection(length);
                    break;
                default:
                    e = skip(length);
                    break;
            }
            if (e) return e;
        }
        constexpr uint32_t required =
            (1u << kLanguageSection) | (1u << kCharacterSizeSection) | (1u << kIndexSection) | (1u << kDataSection);
        // The suffix section is not required; without it both suffix counts stay 0. An index with
        // no segments is refused here, not in indexSection.
        if ((seen_ & required) != required || lex_.segmentCount == 0) return invalid();
        // Done after the loop because the index may come before the data section, whose length is
        // then not known yet. The sum is taken in 64 bits: offset 0xFFFFFFFF with length 2 would
        // wrap to 1 in 32 bits and pass.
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
        // Keeps the end of the body within the signed 32-bit offsets that seek takes: from
        // position 100 the longest length accepted is 2147483547.
        if (here < 0 || length > static_cast<uint32_t>(INT32_MAX - here)) return invalid();
        if (file_->seek(static_cast<int32_t>(length), platform::Seek::Current) != 0) return invalid();
        return 0;
    }

    int16_t smallSection(uint32_t id, uint32_t length) {
        uint32_t value;
        if (length != 4) return invalid();
        if (!readU32(file_, value)) return readError();
        if (id == kLanguageSection) {
            lex_.languageId = static_cast<int16_t>(value & 0xFFFF);
            return 0;
        }
        lex_.characterSize = static_cast<uint16_t>(value & 0xFFFF);
        if (lex_.characterSize == 2) {
            writeLog("%s: Unicode lexicon not supported", path_);
            return ORTH_NOT_SUPPORTED_ERR;
        }
        // Tests the whole value, not the low half that was stored: 0x00010001 leaves characterSize
        // at 1 but is refused here.
        if (value != 1) {
            writeLog("%s: character size %lu not supported", path_, static_cast<unsigned long>(value));
            return ORTH_NOT_SUPPORTED_ERR;
        }
        return 0;
    }

    // Reads one of the two tables: a size, then that many bytes. consumed runs on across both
    // calls and never passes length, so the subtractions cannot wrap. With length 20 and a first
    // table of 5 bytes, consumed is 9 after it and 13 after the second size, which must then be 7
    // for the section to end exactly.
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
        // bytes refers to the record's own field, so the buffer is released with the record if the
        // read or the split below fails.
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
        // Bytes left over after the second table make the section malformed.
        return consumed == length ? 0 : invalid();
    }

    // Entries are read one at a time and the pointer array grows with them, so a count that the
    // file does not back costs no more memory than the file itself.
    int16_t indexSection(uint32_t length) {
        uint32_t count;
        if (length < 4) return invalid();
        if (!readU32(file_, count)) return readError();
        // The count must account for the body exactly: 3 segments need a length of 4 + 3 * 11 =
        // 37.
        if (count > kMaxSegments || uint64_t{length} != 4 + uint64_t{count} * kIndexEntrySize) return invalid();
        uint32_t capacity = 0;
        for (uint32_t i = 0; i < count; ++i) {
            unsigned char entry[kIndexEntrySize];
            if (file_->read(entry, kIndexEntrySize) != kIndexEntrySize) return readError();
            if (i == capacity) {
                // Starts at 1024 at most and doubles, but never beyond count: 3000 segments take
                // arrays of 1024, 2048 and then 3000 pointers.
                uint32_t grown =
                    capacity ? (capacity > count / 2 ? count : capacity * 2) : (count < 1024 ? count : 1024);
                auto** larger = allocateArray<SegmentDescriptor*>(grown);
                if (!larger) return outOfMemory();
                // The old array stays in the record until the new one is filled, so running out of
                // memory above still leaves releaseContents a complete array.
                if (capacity) std::memcpy(larger, lex_.segments, sizeof(SegmentDescriptor*) * capacity);
                release(lex_.segments);
                lex_.segments = larger;
                capacity = grown;
            }
            SegmentDescriptor* d = takeDescriptor(lex_);
            if (!d) return outOfMemory();
            *d = SegmentDescriptor{};
            // An entry is the key in bytes 0 to 2, the offset in 3 to 6 and the length in 7 to 10.
            std::memcpy(d->key.bytes, entry, kSegmentKeySize);
            d->offset = u32At(entry + 3);
            d->length = u32At(entry + 7);
            // Binary search needs strictly ascending keys.
            if (i > 0 && compareKeys(lex_.segments[i - 1]->key, d->key) >= 0) return invalid();
            lex_.segments[i] = d;
            // Raised after the pointer is stored, so releaseContents never follows an unset one. A
            // descriptor refused above is not counted and goes with the arena.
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
        // tableSize is a power of two, so the mask wraps a probe round the table. It is also at
        // least twice count, which leaves empty slots for a probe to end on: 1000 segments give
        // 2048 slots.
        lex_.keyTableMask = tableSize - 1;
        std::memset(lex_.keyTable, 0, sizeof(KeySlot) * tableSize);
        for (uint32_t i = 0; i < count; ++i) {
            lex_.keys[i] = packedKey(lex_.segments[i]->key);
            uint32_t h = keyHash(lex_.keys[i]) & lex_.keyTableMask;
            while (lex_.keyTable[h].entry) h = (h + 1) & lex_.keyTableMask;
            // The index is stored plus one so that 0 can mark an empty slot, even for segment 0.
            // Key "abc" at index 0 gives 0x0061626300000001.
            lex_.keyTable[h].entry = (uint64_t{lex_.keys[i]} << 32) | (i + 1);
        }
        return 0;
    }

    // The data stays on disk; its last byte is probed so that a section cut short is found now
    // rather than by every later look-up.
    int16_t dataSection(uint32_t length) {
        int32_t here = file_->position();
        if (here < 0 || length > static_cast<uint32_t>(INT32_MAX - here)) return invalid();
        // Segment offsets count from here; sections() checks them against dataLength_, not against
        // the file's size.
        lex_.dataStart = static_cast<uint32_t>(here);
        dataLength_ = length;
        // An empty body has no last byte to probe, and length - 1 would wrap.
        if (length == 0) return 0;
        unsigned char last;
        // Reading the last byte also leaves the file just past the body, where the next section's
        // id is expected.
        if (file_->seek(static_cast<int32_t>(length - 1), platform::Seek::Current) != 0 || file_->read(&last, 1) != 1)
            return invalid();
        return 0;
    }

    CompressedLexicon& lex_;
    BufferedFile* file_;
    const char* path_;
    // One bit per known section id met so far: bit 1 for the language up to bit 5 for the data.
    uint32_t seen_ = 0;
    uint32_t dataLength_ = 0;
};

// Fits the look-up to the operations table's signature; the last two arguments are not used. The
// word must be NUL-terminated, since the overload called here measures it.
int16_t findCompressed(void* record, const char* word, bool caseSensitive, char*, int16_t) {
    return findCompressedWord(*static_cast<CompressedLexicon*>(record), word, caseSensitive);
}

int16_t languageOf(void* record) { return static_cast<CompressedLexicon*>(record)->languageId; }

int16_t openOp(LexiconSlot& slot, const char* path, int32_t cacheBudget) {
    return openCompressedLexicon(slot, path, cacheBudget);
}

}  // namespace

// Writes slot.record on success alone; on a failure everything allocated is released, the file is
// closed and the slot is left as it was. A cacheBudget of 0 or less means no budget.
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
    // stack, and most of it is the answer cache, whose pages a short check never touches.
    static_assert(std::is_trivial_v<CompressedLexicon>, "all zero bytes must be an empty record");
    auto* lex = static_cast<CompressedLexicon*>(allocateZeroed(sizeof(CompressedLexicon)));
    if (!lex) {
        writeLog("%s: out of memory", path);
        closeBufferedFile(file);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    const auto storage = reinterpret_cast<uintptr_t>(lex->answers.storage);
    // Rounds up to a multiple of 64, the size of a set: 0x1010 becomes 0x1040. At most 63 bytes
    // are lost, which the one extra set in storage makes up for.
    lex->answers.sets = reinterpret_cast<AnswerSet*>((storage + 63) & ~uintptr_t{63});
    // Copies at most one byte less than the field holds, so the zeroed last byte ends the string;
    // a longer path is cut.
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
                // A segment longer than the whole budget could never be held within it, so opening
                // fails now instead of each later look-up of its words. The cast is sound because
                // the budget is positive here.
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

// Finds the key through the hash table instead of searching the ordered index.
int32_t findSegment(const CompressedLexicon& lex, const SegmentKey& key) {
    const KeySlot* slot = findSlot(lex, packedKey(key));
    return slot ? indexOf(*slot) : -1;
}

const AnswerCache* answerCacheOf(const CompressedLexicon& lex) { return lex.cacheBudget <= 0 ? &lex.answers : nullptr; }

uint32_t segmentCount(const CompressedLexicon& lex) { return lex.segmentCount; }
const uint32_t* segmentKeys(const CompressedLexicon& lex) { return lex.keys; }
bool keepsEverySegment(const CompressedLexicon& lex) { return lex.cacheBudget <= 0; }
// index must be below segmentCount; it is not checked here.
bool segmentPresent(const CompressedLexicon& lex, uint32_t index) { return lex.segments[index]->data != nullptr; }

LexiconExtra* lexiconExtra(CompressedLexicon& lexicon) {
    // Acquire pairs with the exchange in keepLexiconExtra: a thread that sees the pointer also
    // sees what was written to the record before it was kept.
    return std::atomic_ref<LexiconExtra*>(lexicon.extra).load(std::memory_order_acquire);
}

// Stores extra just when the field is still null, in one atomic step, so of two threads one wins.
// The record must be complete before the call, as other threads may read it at once.
LexiconExtra* keepLexiconExtra(CompressedLexicon& lexicon, LexiconExtra* extra) {
    LexiconExtra* expected = nullptr;
    if (std::atomic_ref<LexiconExtra*>(lexicon.extra)
            .compare_exchange_strong(expected, extra, std::memory_order_acq_rel))
        return extra;
    // The failed exchange has put the record already kept into expected.
    return expected;
}

const char* compressedLexiconPath(const CompressedLexicon& lexicon) { return lexicon.path; }
int16_t compressedLexiconLanguage(const CompressedLexicon& lexicon) { return lexicon.languageId; }

// Accepts null. The extra goes first, through its own function, while the lexicon is still whole.
// Nothing here waits for look-ups in progress, so they must have ended before the call.
void closeCompressedLexicon(void* record) {
    auto* lex = static_cast<CompressedLexicon*>(record);
    if (!lex) return;
    if (lex->extra) lex->extra->release(lex->extra);
    releaseContents(*lex);
    release(lex);
}

// The entries are matched to the fields of LexiconOps by position, so their order must follow that
// type; a null is an operation this kind of lexicon does not supply.
const LexiconOps kCompressedLexiconOps = {
    openOp, nullptr, nullptr, nullptr, findCompressed, nullptr, closeCompressedLexicon, nullptr, nullptr, languageOf,
};

}  // namespace orth
