// The segment cache: a segment's bytes are read when a look-up first needs them and kept, within
// a byte budget when the lexicon has one, the least recently used segment leaving first.
#include <cstring>

#include "engine/alloc.h"
#include "engine/log.h"
#include "lexicon/buffered_file.h"
#include "lexicon/compressed_lexicon.h"
#include "orth.h"

namespace orth {

namespace {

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

}  // namespace

namespace {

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

int16_t loadSegmentAt(CompressedLexicon& lex, uint32_t index) { return loadSegment(lex, *lex.segments[index]); }

}  // namespace orth
