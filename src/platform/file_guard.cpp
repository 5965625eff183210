// The parts of the user dictionary file calls that every platform shares.
#include <cstdint>

#include "platform/platform.h"

namespace orth::platform {

bool sameFileState(const FileState& a, const FileState& b) {
    return a.exists == b.exists && a.device == b.device && a.index == b.index && a.size == b.size &&
           a.modified == b.modified && a.changed == b.changed;
}

bool temporaryFileOwner(const char* name, uint32_t* pid) {
    // Exactly "orth<digits>_<digits>.tmp": a file of any other name is not one of ours.
    const char* p = name;
    for (const char* q = "orth"; *q; ++q, ++p)
        if (*p != *q) return false;
    uint64_t n = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + static_cast<uint64_t>(*p - '0');
        if (n > UINT32_MAX) return false;
    }
    if (p == digits || *p++ != '_') return false;
    digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == digits) return false;
    for (const char* q = ".tmp"; *q; ++q, ++p)
        if (*p != *q) return false;
    if (*p) return false;
    *pid = static_cast<uint32_t>(n);
    return true;
}

}  // namespace orth::platform
