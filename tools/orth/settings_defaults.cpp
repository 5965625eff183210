#include "settings_defaults.h"

#include <cstdlib>
#include <cstring>

#include "app/check_ops.h"
#include "app/settings.h"
#include "orth.h"

namespace cli {
namespace {

using namespace orth::app;

constexpr char kMissing[] = "\x01missing\x01";

bool read(const char* key, std::string& value) {
    char out[kListSize];
    readSetting(key, kMissing, out, sizeof out);
    if (std::strcmp(out, kMissing) == 0) return false;
    value = out;
    return true;
}

// A settings list, each relative name joined to the folder as the library joins them.
std::vector<std::string> pathList(const char* filesKey, const char* folderKey, const std::string& folderDefault) {
    std::vector<std::string> paths;
    std::string list, folder = folderDefault;
    if (!read(filesKey, list) || list.empty()) return paths;
    read(folderKey, folder);
    char item[kPathSize];
    for (const char* next = list.c_str(); next;) {
        next = nextListItem(next, item, sizeof item);
        if (!item[0]) continue;
        char path[kPathSize];
        resolvePath(item, folder.c_str(), path);
        paths.emplace_back(path);
    }
    return paths;
}

SettingsDefaults load() {
    SettingsDefaults d;
    if (settingsMode() == SettingsMode::NotChosen) chooseSettingsMode();
    std::string mainFolder;
    read("MainLexPath", mainFolder);
    d.dictionaries = pathList("MainLexFiles", "MainLexPath", "");
    d.personals = pathList("UserLexFiles", "UserLexPath", mainFolder);
    // The library writes every option key back when its session ends, most of them as a new
    // session has them; so only a key whose value differs from that is taken as someone's
    // choice, and the tool's own defaults stand for the rest.
    for (const OptionKey& k : kOptionKeys) {
        std::string value;
        if (!read(k.key, value)) continue;
        const bool on = std::atol(value.c_str()) != 0;
        if (on == ((ORTH_DEFAULT_OPTIONS & k.bit) != 0)) continue;
        (on ? d.on : d.off) |= k.bit;
        if (k.bit == ORTH_CASE_SENSITIVE_OPT)  // the library sets the two together
            (on ? d.on : d.off) |= ORTH_REPORT_CAPITALIZATION_OPT;
    }
    std::string depth;
    if (read("MinSuggestDepth", depth)) {
        const long n = std::atol(depth.c_str());
        d.depth = n < 1 ? 1 : n > 100 ? 100 : n;
    }
    return d;
}

}  // namespace

const SettingsDefaults& settingsDefaults() {
    static const SettingsDefaults defaults = load();
    return defaults;
}

}  // namespace cli
