// A folder of the fuzz target's own for the files it writes: in memory (/dev/shm) where there is
// one, else the temporary folder, named for the target and the process.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "orth.h"
#include "platform/platform.h"

inline std::string scratchFile(const char* target, const char* name) {
    static const std::filesystem::path folder = [target] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
        auto f = base / (std::string("orth-fuzz-") + target + "-" + std::to_string(orth::platform::processId()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return (folder / name).string();
}

// The bytes written to `list` and compressed by session `sid` into an American English
// dictionary at `clx`: true when the compressor took every step.
inline bool compressWordList(int16_t sid, const void* bytes, size_t n, const std::string& list,
                             const std::string& clx) {
    std::FILE* f = std::fopen(list.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes, 1, n, f);
    std::fclose(f);
    int32_t lines = 0;
    bool compressed = ORTH_CompressLexInit(sid, clx.c_str(), nullptr, 0x616D, nullptr) == 0;
    compressed = ORTH_CompressLexFile(sid, list.c_str(), &lines) == 0 && compressed;
    return ORTH_CompressLexEnd(sid) == 0 && compressed;
}
