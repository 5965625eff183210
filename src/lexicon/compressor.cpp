// The lexicon compressor: builds a compressed lexicon file from sorted word lists and a suffix
// file. Words are encoded and written as they are read; only one small record per finished
// segment stays in memory until the index is written at the end.
#include "lexicon/compressor.h"

#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/limits.h"
#include "engine/log.h"
#include "engine/session.h"
#include "lexicon/buffered_file.h"
#include "lexicon/compressed_format.h"
#include "orth.h"

namespace orth {

namespace {

// Turns sorted word lists into a file of sections: language, character size, suffix tables, word
// data and a closing index. Init writes everything up to the data section and remembers where the
// data begins; each list file then appends segments, one for each run of words sharing a key, and
// End fills in the data length and writes the index. These calls share one CompressorState held by
// the session record, so Init must succeed before a list is added. Within a segment a word is
// stored as its difference from the previous tail, closed by a suffix code or a NUL.
constexpr int kSimpleSlots = 30;
// The slot counts bound the codes: simple suffix i is the single byte 0x02 + i, so 30 slots use
// 0x02 to 0x1F, while an extended suffix is 0x01 and then its index, 0 to 254, in one byte.
constexpr int kExtendedSlots = 255;
constexpr int kSuffixSize = 9;  // 8 bytes and a NUL
constexpr int kLineSize = 128;
constexpr int kMaxWord = 63;
constexpr uint32_t kMaxSegmentCount = 65535;

// One finished segment. start is an absolute position in the output, and finishOutput makes it
// relative to dataStart when it writes the index.
struct SegmentRecord {
    uint32_t start;
    uint32_t length;
    SegmentRecord* next;
    SegmentKey key;
};

// Lives in the session record from the first Init until End or Abort. The segment list is kept in
// ascending key order, whatever order the word lists arrive in.
struct CompressorState {
    char outputPath[kPathBufferSize];
    SegmentRecord* segments;
    SegmentRecord* last;  // the list's tail: sorted input appends without a walk
    uint16_t segmentCount;
    // The position just after the data section's length field, so that field lies at dataStart -
    // 4.
    uint32_t dataStart;
    char simpleSuffixes[kSimpleSlots][kSuffixSize];
    uint16_t simpleCount;
    char extendedSuffixes[kExtendedSlots][kSuffixSize];
    uint16_t extendedCount;
    // Nonzero only while output can be written; the list and End calls test it before touching
    // output.
    int16_t outputOpen;
    BufferedFile* output;
};

void forgetSegments(CompressorState& s) {
    for (SegmentRecord* r = s.segments; r;) {
        SegmentRecord* next = r->next;
        release(r);
        r = next;
    }
    // last must be cleared along with the list, because addSegment looks at it first.
    s.segments = s.last = nullptr;
    s.segmentCount = 0;
}

// Closes the output as it stands; false when its last bytes could not be written.
bool closeOutput(CompressorState& s) {
    bool ok = true;
    if (s.outputOpen) ok = closeBufferedFile(s.output);
    // The state is cleared even when closing fails, so a second call does nothing and returns
    // true. End depends on this: finishOutput closes the file and releaseCompressor then calls
    // here again.
    s.output = nullptr;
    s.outputOpen = 0;
    return ok;
}

// Writes the high byte first whatever the machine's byte order: 0x01020304 becomes 01 02 03 04.
bool writeU32(BufferedFile* file, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return file->write(b, 4) == 4;
}

bool writeBytes(BufferedFile* file, const void* bytes, size_t n) {
    return n == 0 || file->write(bytes, static_cast<int32_t>(n)) == static_cast<int32_t>(n);
}

// Keeps at most the first 8 bytes of the line, so every stored suffix falls in one of
// SuffixFinder's length groups, 0 to 8.
void copySuffix(char (&slot)[kSuffixSize], const char* line) {
    size_t n = strnlen(line, kSuffixSize - 1);
    std::memcpy(slot, line, n);
    slot[n] = '\0';
}

// Fills the two tables; false when the file cannot be opened.
bool readSuffixFile(CompressorState& s, const char* path, int32_t* suffixLineCount) {
    BufferedFile* file = openBufferedFile(path, false);
    if (!file) return false;
    char line[kLineSize];
    int32_t lines = 0;
    // The first 30 lines that are not comments fill the simple table and the following ones the
    // extended table; reading stops once that is full. The order in the file therefore decides
    // which suffixes get the one-byte codes.
    while (s.extendedCount < kExtendedSlots && file->readLine(line, kLineSize) >= 0) {
        // Counted before the comment test, so '#' lines are included, but only while the simple
        // table has room: two comments ahead of 30 suffixes give 32.
        if (s.simpleCount < kSimpleSlots) ++lines;
        if (line[0] == '#') continue;
        if (s.simpleCount < kSimpleSlots)
            copySuffix(s.simpleSuffixes[s.simpleCount++], line);
        else
            copySuffix(s.extendedSuffixes[s.extendedCount++], line);
    }
    closeBufferedFile(file);
    if (suffixLineCount) *suffixLineCount = lines;
    return true;
}

// Must agree byte for byte with what writeTable writes, since the size goes into the file ahead of
// the table. "ing" and "ed" give 4 + 3 = 7.
uint32_t tableSize(const char (*table)[kSuffixSize], uint16_t count) {
    uint32_t size = 0;
    for (uint16_t i = 0; i < count; ++i) size += static_cast<uint32_t>(std::strlen(table[i])) + 1;
    return size;
}

bool writeTable(BufferedFile* file, const char (*table)[kSuffixSize], uint16_t count) {
    bool ok = true;
    for (uint16_t i = 0; i < count; ++i) ok &= writeBytes(file, table[i], std::strlen(table[i]) + 1);
    return ok;
}

// Records a finished segment at its sorted place. A key above the last one is appended directly;
// otherwise the list is walked from its head, as when a second word list starts with lower keys.
// Only the index is sorted this way: the data stays in the order it was written. On an error the
// list is unchanged.
int16_t addSegment(CompressorState& s, const SegmentKey& key, uint32_t start, uint32_t length) {
    SegmentRecord** link = &s.segments;
    if (s.last && compareKeys(s.last->key, key) < 0) {
        link = &s.last->next;
    } else {
        while (*link && compareKeys((*link)->key, key) < 0) link = &(*link)->next;
        // The walk stops at the first key that is not smaller, so this one comparison finds any
        // duplicate. A key whose words are split between two lists is refused here, because an
        // index entry describes one unbroken stretch of data.
        if (*link && compareKeys((*link)->key, key) == 0) {
            writeLog("addSegment: duplicate segment");
            return ORTH_OUT_OF_SEQUENCE_ERR;
        }
    }
    // The count is 16 bits wide; a larger lexicon is refused rather than written with a wrong index.
    if (s.segmentCount == kMaxSegmentCount) {
        writeLog("addSegment: more than %lu segments", static_cast<unsigned long>(kMaxSegmentCount));
        return ORTH_NOT_SUPPORTED_ERR;
    }
    auto* r = static_cast<SegmentRecord*>(allocate(sizeof(SegmentRecord)));
    if (!r) {
        writeLog("addSegment: out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    *r = SegmentRecord{start, length, *link, key};
    *link = r;
    // Without a successor the new record is the tail; one inserted further up leaves last as it
    // was.
    if (!r->next) s.last = r;
    ++s.segmentCount;
    return 0;
}

// A word may hold letters, digits, punctuation and the space, but no control byte (TAB, CR, LF).
bool allowedByte(char c) {
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed.
    return (classOf(c) & (CC_LETTER | CC_DIGIT | CC_PUNCT | CC_SPACE)) && static_cast<unsigned char>(c) >= 31;
}

// Suffixes grouped by length, each group in table order, so that encoding a remainder only
// compares it with suffixes of its own length.
struct SuffixFinder {
    // text points into the state's suffix tables, so those must stay in place and unchanged while
    // the finder is in use.
    struct Entry {
        const char* text;
        uint8_t code[2];
        uint8_t codeLength;
    };
    Entry entries[kSimpleSlots + kExtendedSlots];
    // Suffixes of length n occupy entries from groupStart[n] up to, but not including,
    // groupStart[n + 1]; the extra last element closes the group of length 8.
    int groupStart[kSuffixSize + 1];

    explicit SuffixFinder(const CompressorState& s) {
        int n = 0;
        for (int length = 0; length < kSuffixSize; ++length) {
            groupStart[length] = n;
            // Simple suffixes go ahead of extended ones within a length, and find returns the
            // first match, so a text present in both tables gets the one-byte code.
            for (uint16_t i = 0; i < s.simpleCount; ++i)
                if (std::strlen(s.simpleSuffixes[i]) == static_cast<size_t>(length))
                    entries[n++] = {s.simpleSuffixes[i], {static_cast<uint8_t>(0x02 + i), 0}, 1};
            for (uint16_t i = 0; i < s.extendedCount; ++i)
                if (std::strlen(s.extendedSuffixes[i]) == static_cast<size_t>(length))
                    entries[n++] = {s.extendedSuffixes[i], {0x01, static_cast<uint8_t>(i)}, 2};
        }
        groupStart[kSuffixSize] = n;
    }

    const Entry* find(const char* remainder, size_t length) const {
        // No suffix is longer than 8 bytes; this also keeps the length inside groupStart.
        if (length >= static_cast<size_t>(kSuffixSize)) return nullptr;
        for (int i = groupStart[length]; i < groupStart[length + 1]; ++i)
            if (std::memcmp(entries[i].text, remainder, length) == 0) return &entries[i];
        return nullptr;
    }
};

// Shared prefix byte, literal bytes and the closing suffix code or NUL of one tail.
size_t encodeTail(const SuffixFinder& suffixes, const char* previous, const char* tail, unsigned char* out) {
    // The count stops at the end of either string, so it cannot exceed the new tail's length.
    // After "ing", the tail "ings" shares 3 and is stored as 3, 's', 0, or as 3 and a code when
    // "s" is a suffix.
    size_t shared = 0;
    while (previous[shared] && previous[shared] == tail[shared]) ++shared;
    size_t length = std::strlen(tail), n = 0;
    out[n++] = static_cast<unsigned char>(shared);
    // The whole remainder is tried first, then one byte less each time, so the longest fitting
    // suffix wins: with "ings" and "s" in the tables, "nings" becomes 'n' and the code for "ings".
    // A code ends the tail, so no NUL follows it.
    for (size_t i = shared; i < length; ++i) {
        if (const SuffixFinder::Entry* e = suffixes.find(tail + i, length - i)) {
            std::memcpy(out + n, e->code, e->codeLength);
            return n + e->codeLength;
        }
        out[n++] = static_cast<unsigned char>(tail[i]);
    }
    out[n++] = 0;
    return n;
}

// Null before the first Init and after End or Abort.
CompressorState* stateOf(CallFrame& f) { return static_cast<CompressorState*>(f.record->compressor); }

// Encodes one word list into the open output. The ascending order of words is checked only within
// this list; between lists, addSegment checks the keys. When an error returns early, segments
// already recorded stay in the list, while the one in progress gets no record.
int16_t compressFile(CompressorState& s, BufferedFile* list, const char* listPath, uint32_t& lines) {
    const SuffixFinder suffixes(s);
    char line[kLineSize];
    char previous[kLineSize] = "";
    char previousTail[kLineSize] = "";
    bool inSegment = false;
    SegmentKey key{};
    uint32_t start = 0;
    for (int32_t got; (got = list->readLine(line, kLineSize)) >= 0;) {
        // Skipped lines count too, so the number in a log line is the line's place in the file.
        ++lines;
        if (got == 0 || line[0] == '#') continue;
        // A NUL inside the line stays part of the word, to be refused as an invalid byte.
        size_t length = static_cast<size_t>(got);
        if (length > static_cast<size_t>(kMaxWord)) {
            writeLog("word at line %lu in %s too long", static_cast<unsigned long>(lines), listPath);
            return ORTH_INVALID_WORD_ERR;
        }
        // strcmp compares as unsigned bytes: the byte order of the lexicon.
        if (std::strcmp(line, previous) <= 0) {
            writeLog("word at line %lu in %s out of sequence ", static_cast<unsigned long>(lines), listPath);
            return ORTH_OUT_OF_SEQUENCE_ERR;
        }
        for (size_t i = 0; i < length; ++i) {
            if (!allowedByte(line[i])) {
                writeLog("invalid word at line %lu in %s", static_cast<unsigned long>(lines), listPath);
                return ORTH_INVALID_WORD_ERR;
            }
        }
        SegmentKey wordKey = segmentKeyOf(line);
        // Sorted words with the same key are adjacent, so a change of key ends the segment.
        if (!inSegment || compareKeys(wordKey, key) != 0) {
            // One position serves as the end of the old segment and the start of the new: with
            // start 100 and here 140, the old length is 40.
            uint32_t here = static_cast<uint32_t>(s.output->position());
            if (inSegment)
                if (int16_t e = addSegment(s, key, start, here - start)) return e;
            inSegment = true;
            key = wordKey;
            start = here;
            // The first word of a segment is encoded against an empty tail, so its shared count is
            // 0 and the segment can be decoded without the one before it.
            previousTail[0] = '\0';
        }
        const char* tail = length > static_cast<size_t>(kSegmentKeySize) ? line + kSegmentKeySize : "";
        // A tail needs at most its own length plus 2 bytes: the shared count, and either a NUL or
        // a two-byte code standing for at least one byte. With words limited to 63 bytes this
        // fits.
        unsigned char code[kLineSize];
        size_t n = encodeTail(suffixes, previousTail, tail, code);
        if (!writeBytes(s.output, code, n)) {
            writeLog("error writing to %s", s.outputPath);
            return ORTH_FILE_WRITE_ERR;
        }
        std::strcpy(previous, line);
        std::strcpy(previousTail, tail);
    }
    // A list that could not be read to its end must not pass for a complete one.
    if (list->failed()) {
        writeLog("%s: read error", listPath);
        return ORTH_FILE_READ_ERR;
    }
    // The last segment has no later key to end it, so it is recorded here.
    if (inSegment) {
        uint32_t here = static_cast<uint32_t>(s.output->position());
        return addSegment(s, key, start, here - start);
    }
    return 0;
}

// Completes the file: patches the data length, returns to the end and appends the index. The
// segment list is dropped and the output closed whether or not the writes succeed.
int16_t finishOutput(CompressorState& s) {
    if (!s.outputOpen) {
        writeLog("LexSq_Init not called");
        return ORTH_NOT_SUPPORTED_ERR;
    }
    BufferedFile* out = s.output;
    // Taken before seeking back, since it gives both the data length and the place for the index.
    // With dataStart 200 and end 1200, the value 1000 is written at 196.
    int32_t end = out->position();
    bool ok = out->seek(static_cast<int32_t>(s.dataStart) - 4, platform::Seek::Begin) == 0 &&
              writeU32(out, static_cast<uint32_t>(end) - s.dataStart) && out->seek(end, platform::Seek::Begin) == 0;
    // The 4 added to the entries' size is the segment count, which is part of the section's body.
    ok = ok && writeU32(out, kIndexSection) && writeU32(out, kIndexEntrySize * uint32_t{s.segmentCount} + 4) &&
         writeU32(out, s.segmentCount);
    for (const SegmentRecord* r = s.segments; ok && r; r = r->next)
        ok = writeBytes(out, r->key.bytes, kSegmentKeySize) && writeU32(out, r->start - s.dataStart) &&
             writeU32(out, r->length);
    // closeOutput stands first so that it runs even after a failed write; with the operands
    // swapped, the file would stay open.
    ok = closeOutput(s) && ok;
    forgetSegments(s);
    if (!ok) {
        writeLog("error writing to %s", s.outputPath);
        return ORTH_FILE_WRITE_ERR;
    }
    return 0;
}

}  // namespace

// Accepts null. It closes the output without writing an index and frees the state, so the caller
// must clear the session's pointer afterwards, as End and Abort do.
void releaseCompressor(void* state) {
    auto* s = static_cast<CompressorState*>(state);
    if (!s) return;
    closeOutput(*s);
    forgetSegments(*s);
    release(s);
}

}  // namespace orth

using namespace orth;

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CompressLexInit(int16_t sid, const char* outputPath, const char* suffixPath,
                                                           int16_t languageId, int32_t* suffixLineCount) {
    CallFrame f("ORTH_CompressLexInit");
    if (int16_t e = f.session(sid)) return e;
    CompressorState* s = stateOf(f);
    if (!s) {
        s = static_cast<CompressorState*>(allocate(sizeof(CompressorState)));
        if (!s) {
            writeLog("ORTH_CompressLexInit: out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
        *s = CompressorState{};
        // Stored before anything else can fail, so after a failed Init the state still belongs to
        // the session and can be reused or released.
        f.record->compressor = s;
    }
    // An earlier Init without End or Abort leaves its output open; this one starts afresh.
    closeOutput(*s);
    forgetSegments(*s);
    std::strncpy(s->outputPath, outputPath ? outputPath : "", sizeof s->outputPath - 1);
    s->outputPath[sizeof s->outputPath - 1] = '\0';
    // Resetting the counts is enough to empty the tables, as nothing reads past them.
    s->simpleCount = s->extendedCount = 0;

    // A null path takes the same failure branch as a file that cannot be opened.
    s->output = outputPath ? openBufferedFile(outputPath, true) : nullptr;
    if (!s->output) {
        writeLog("can't open %s", s->outputPath);
        return ORTH_FILE_ACCESS_ERR;
    }
    s->outputOpen = 1;
    if (!writeU32(s->output, kCompressedMagic)) {
        writeLog("can't write to %s", s->outputPath);
        closeOutput(*s);
        return ORTH_FILE_WRITE_ERR;
    }
    // Two sections, each a tag, a body length of 4 and a value. The language is sign-extended, so
    // -1 is written as FFFFFFFF.
    const uint32_t header[] = {kLanguageSection,      4, static_cast<uint32_t>(static_cast<int32_t>(languageId)),
                               kCharacterSizeSection, 4, 1};
    bool ok = true;
    for (uint32_t v : header) ok &= writeU32(s->output, v);
    // Without a suffix path both tables stay empty, their sizes are written as 0, and
    // suffixLineCount is not set.
    if (suffixPath && !readSuffixFile(*s, suffixPath, suffixLineCount)) {
        writeLog("can't open %s", suffixPath);
        closeOutput(*s);
        forgetSegments(*s);
        return ORTH_FILE_ACCESS_ERR;
    }
    if (!writeU32(s->output, kSuffixSection)) {
        writeLog("error writing to %s", s->outputPath);
        closeOutput(*s);
        forgetSegments(*s);
        return ORTH_FILE_WRITE_ERR;
    }
    uint32_t simple = tableSize(s->simpleSuffixes, s->simpleCount);
    uint32_t extended = tableSize(s->extendedSuffixes, s->extendedCount);
    // The 8 covers the two 4-byte size fields that precede the tables: sizes of 7 and 0 make a
    // section body of 15.
    ok &= writeU32(s->output, 8 + simple + extended) && writeU32(s->output, simple) &&
          writeTable(s->output, s->simpleSuffixes, s->simpleCount) && writeU32(s->output, extended) &&
          writeTable(s->output, s->extendedSuffixes, s->extendedCount);
    // The data section's length is not known yet: a placeholder is filled in by End.
    ok &= writeU32(s->output, kDataSection) && writeU32(s->output, 5);
    if (!ok) {
        writeLog("error writing to %s", s->outputPath);
        closeOutput(*s);
        return ORTH_FILE_WRITE_ERR;
    }
    // Taken right after the placeholder, because finishOutput finds the length field 4 bytes
    // before this position.
    s->dataStart = static_cast<uint32_t>(s->output->position());
    return 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CompressLexFile(int16_t sid, const char* wordListPath, int32_t* lineNumber) {
    CallFrame f("ORTH_CompressLexFile");
    if (int16_t e = f.session(sid)) return e;
    CompressorState* s = stateOf(f);
    int32_t unused;
    if (!lineNumber) lineNumber = &unused;
    // A failed Init leaves the state with its output closed: there is nowhere to write.
    if (!s || !s->outputOpen) {
        writeLog("ORTH_CompressLexFile: call ORTH_CompressLexInit first");
        return ORTH_NOT_SUPPORTED_ERR;
    }
    *lineNumber = 0;
    BufferedFile* list = wordListPath ? openBufferedFile(wordListPath, false) : nullptr;
    if (!list) {
        writeLog("can't open %s", wordListPath ? wordListPath : "");
        return ORTH_FILE_ACCESS_ERR;
    }
    uint32_t lines = 0;
    // The line count is handed back on failure as well, so the caller can tell which line stopped
    // the work.
    int16_t result = compressFile(*s, list, wordListPath, lines);
    *lineNumber = static_cast<int32_t>(lines);
    closeBufferedFile(list);
    return result;
}

// Without a state there is nothing to finish and the result is 0. Otherwise the state is released
// even when finishing fails, so another Init is needed before more lists can be added.
extern "C" ORTH_API int16_t ORTH_CALL ORTH_CompressLexEnd(int16_t sid) {
    CallFrame f("ORTH_CompressLexEnd");
    if (int16_t e = f.session(sid, false)) return e;
    CompressorState* s = stateOf(f);
    if (!s) return 0;
    int16_t result = finishOutput(*s);
    releaseCompressor(s);
    f.record->compressor = nullptr;
    return result;
}

extern "C" ORTH_API void ORTH_CALL ORTH_CompressLexAbort(int16_t sid) {
    CallFrame f("ORTH_CompressLexAbort");
    if (f.session(sid)) return;
    releaseCompressor(f.record->compressor);
    f.record->compressor = nullptr;
}
