// The frequency file's reader on arbitrary bytes: nothing may crash or read out of bounds, and a
// file it takes must hold what it says: every entry's word found again with its class, in the
// byte order the file promises.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lexicon/frequency_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orth::FrequencyTable table{};
    if (orth::parseFrequencyTable(data, size, table) != 0) {
        if (table.count != 0 || table.bytes || table.offsets) std::abort();  // a refusal leaves nothing
        return 0;
    }
    for (uint32_t i = 0; i < table.count; ++i) {
        const char* word = table.bytes + table.offsets[i];
        const size_t n = std::strlen(word);
        if (n == 0 || n > 63) std::abort();
        const auto k = static_cast<uint8_t>(word[n + 1]);
        if (k == 0 || orth::frequencyClass(table, word) != k) std::abort();
        if (i > 0 && std::strcmp(table.bytes + table.offsets[i - 1], word) >= 0) std::abort();
    }
    orth::releaseFrequencyTable(table);
    return 0;
}
