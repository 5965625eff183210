// The tool's defaults from the settings that the library's hosts read too (POSIX: the tool
// carries the settings store; on Windows the tool keeps its own defaults, since reading the
// settings there would start the library's managed session, which writes them back at exit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

struct SettingsDefaults {
    std::vector<std::string> dictionaries;  // MainLexFiles, each with MainLexPath when relative
    std::vector<std::string> personals;     // UserLexFiles, each with UserLexPath when relative
    uint32_t on = 0, off = 0;               // option bits the settings' option keys give
    long depth = 0;                         // MinSuggestDepth, or 0
};

// Read once; empty where there are no settings.
#ifdef _WIN32
inline const SettingsDefaults& settingsDefaults() {
    static const SettingsDefaults none;
    return none;
}
#else
const SettingsDefaults& settingsDefaults();
#endif

// The suggestion depth of a command that was given none.
inline long defaultDepth() { return settingsDefaults().depth ? settingsDefaults().depth : 50; }

}  // namespace cli
