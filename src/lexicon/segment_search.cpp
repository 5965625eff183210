// The search of one segment: the one parser of segment bytes, the jumps that let a look-up walk
// only the words that can match, and the look-up of a word through the key table.
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "lexicon/compressed_lexicon.h"
#include "orth.h"

namespace orth {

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
    char word[kWordBufferSize];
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

}  // namespace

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

namespace {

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

int16_t searchCompressed(CompressedLexicon& lex, const char* word, bool caseSensitive, bool& definite) {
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

}  // namespace orth
