// A folder of the fuzz target's own for the files it writes: in memory (/dev/shm) where there is
// one, else the temporary folder, named for the target and the process.
#pragma once

#include <filesystem>
#include <string>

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
