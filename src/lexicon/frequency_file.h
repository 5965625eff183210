// How common each word of a main dictionary is: a companion file beside the .clx, with the same
// name and the extension ".frq" (dict/ builds it from counts of real text). The likely ranking
// of suggestions weighs its candidates with it.
//
// File layout: the magic number 0x57000601 and the number of entries, both unsigned 32-bit
// big-endian, then the entries in strictly ascending byte order, each a word of 1 to 63 bytes
// (none of them below 0x20), its NUL, and one byte: the word's class, 1 to 255, where one step
// is a tenth of a power of ten in the count (class = 1 + 10 log10 count, so a word ten times
// as common is ten classes higher). A word the file does not hold has class 0. Nothing follows
// the last entry. Anything else is malformed and the whole file is refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth {

constexpr uint32_t kFrequencyMagic = 0x57000601;
constexpr uint32_t kFrequencyFileLimit = 64u << 20;  // far above any word list's counts

struct FrequencyTable {
    char* bytes;        // the entries as the file holds them
    uint32_t* offsets;  // count: where each entry's word begins in bytes
    uint32_t count;
};

// Checks `size` bytes of a file and, when they are well formed, fills table (which then owns
// copies of them; release with releaseFrequencyTable). 0, ORTH_BAD_FORMAT_ERR for malformed
// data, ORTH_OUT_OF_MEMORY_ERR; on failure table is left empty.
int16_t parseFrequencyTable(const unsigned char* data, size_t size, FrequencyTable& table);

// Reads and parses the file at path. ORTH_FILE_OPEN_ERR when there is none, ORTH_FILE_READ_ERR,
// or the results of parseFrequencyTable; each failure but a missing file is logged.
int16_t readFrequencyFile(const char* path, FrequencyTable& table);

void releaseFrequencyTable(FrequencyTable& table);

// The class of the word (exactly as spelled), 0 when the table does not hold it.
uint8_t frequencyClass(const FrequencyTable& table, const char* word);

}  // namespace orth
