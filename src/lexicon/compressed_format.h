// The compressed lexicon's file format, shared by the compressor that writes it and the reader.
//
// Integers are unsigned 32-bit big-endian. The file begins with kCompressedMagic, then sections
// of (id, body length, body): 1 language, 2 character size, 3 suffix tables, 4 segment index
// (count, then per segment 3 key bytes, offset and length), 5 segment data.
//
// A segment holds the words that share their first three bytes (the key; a word of one or two
// bytes is NUL-padded and makes a segment of its own). Each word is stored as the number of
// tail bytes it shares with the word before it, its other tail bytes (0x20 and above), and a
// code that ends it: 0x00 nothing more, 0x02.. a simple suffix, 0x01 and a number an extended one.
#pragma once

#include <cstdint>

namespace orth {

constexpr uint32_t kCompressedMagic = 0x57000501;
// The magic number as the file's first four bytes.
constexpr unsigned char kCompressedMagicBytes[4] = {kCompressedMagic >> 24, (kCompressedMagic >> 16) & 0xFF,
                                                    (kCompressedMagic >> 8) & 0xFF, kCompressedMagic & 0xFF};

enum CompressedSection : uint32_t {
    kLanguageSection = 1,
    kCharacterSizeSection = 2,
    kSuffixSection = 3,
    kIndexSection = 4,
    kDataSection = 5,
};

constexpr int kSegmentKeySize = 3;
constexpr int kIndexEntrySize = 11;  // key, offset, length; no padding

// The first three bytes of every word of a segment; a word of one or two bytes is NUL-padded.
struct SegmentKey {
    unsigned char bytes[kSegmentKeySize];
};

// The key of a word as the index stores it.
inline SegmentKey segmentKeyOf(const char* word) {
    SegmentKey key{};
    for (int i = 0; i < kSegmentKeySize && word[i]; ++i) key.bytes[i] = static_cast<unsigned char>(word[i]);
    return key;
}

// A key as one number that orders as the bytes do.
inline uint32_t packedKey(const SegmentKey& k) {
    return (uint32_t{k.bytes[0]} << 16) | (uint32_t{k.bytes[1]} << 8) | k.bytes[2];
}

// Byte-by-byte unsigned comparison of two keys: negative, 0 or positive.
inline int compareKeys(const SegmentKey& a, const SegmentKey& b) {
    const uint32_t x = packedKey(a), y = packedKey(b);
    return (x > y) - (x < y);
}

}  // namespace orth
