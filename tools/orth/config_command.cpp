// orth config: the settings that the library's hosts and the tool share, with where each value
// comes from, and a way to change one (through the library's own settings calls, so the file
// is written as every host writes it).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "cli.h"
#include "interactive.h"
#include "platform/platform.h"

namespace cli {
namespace {

using namespace orth::app;

const char* const kConfigHelp =
    "usage: orth config                 list the settings and where each value comes from\n"
    "       orth config KEY VALUE       set one in the user's part of the settings file\n"
    "       orth config KEY             print one value\n"
    "       orth config --edit          open the settings file in $VISUAL or $EDITOR\n"
    "       orth config --path          print the settings file's path\n"
    "The settings file is the library's: ORTH.INI beside liborth.so when there is one, else\n"
    "$XDG_CONFIG_HOME/orth/orth.ini (~/.config/orth/orth.ini). Values are read from the section\n"
    "[ORTH User] before [ORTH], the installation's defaults; orth config writes [ORTH User] only.\n"
    "The tool takes its dictionaries (MainLexPath, MainLexFiles), user dictionaries (UserLexPath,\n"
    "UserLexFiles), MinSuggestDepth and every option key set otherwise than a new session has it\n"
    "from here (the library writes all option keys back when it ends); its flags override them.\n";

// The keys the library reads besides the option keys, with their defaults as text.
struct PlainKey {
    const char* key;
    const char* fallback;
};
constexpr PlainKey kPlainKeys[] = {
    {"MainLexPath", ""},      {"MainLexFiles", ""},           {"UserLexPath", ""},    {"UserLexFiles", ""},
    {"LastSelectedLex", ""},  {"MinSuggestDepth", "50"},      {"AutoCorrect", "1"},   {"HelpFile", ""},
    {"DebugFile", ""},        {"StringTableName", "English"}, {"DialogOriginX", "0"}, {"DialogOriginY", "0"},
    {"SetDialogOrigin", "0"},
};

// A default no one stores, which tells a missing value from an empty one.
constexpr char kMissing[] = "\x01missing\x01";

struct Found {
    std::string value;
    const char* where;  // "user", "installation" or "default"
};

Found lookUp(const char* key, const std::string& fallback) {
    char out[1024];
    const char* file = settingsLocation();
    orth::platform::profileRead(file, kUserSection, key, kMissing, out, sizeof out);
    if (std::strcmp(out, kMissing) != 0) return {out, "user"};
    orth::platform::profileRead(file, kInstallSection, key, kMissing, out, sizeof out);
    if (std::strcmp(out, kMissing) != 0) return {out, "installation"};
    return {fallback, "default"};
}

// The option key's default: what the engine has on in a new session.
std::string optionDefault(uint32_t bit) { return (ORTH_DEFAULT_OPTIONS & bit) ? "1" : "0"; }

void placeSettings() {
    if (settingsMode() == SettingsMode::NotChosen) chooseSettingsMode();
}

bool isNumberKey(const std::string& key) {
    return findOptionKey(key.c_str()) || key == "MinSuggestDepth" || key == "AutoCorrect" || key == "DialogOriginX" ||
           key == "DialogOriginY" || key == "SetDialogOrigin";
}

// Sets one value the way a host would: the library's setter where there is one.
int setValue(const std::string& key, const std::string& value) {
    long number = 0;
    if (isNumberKey(key)) {
        char* end = nullptr;
        number = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || number < -32768 || number > 32767) {
            error("%s takes a number, not '%s'", key.c_str(), value.c_str());
            return kError;
        }
    }
    // The user's settings folder comes into being with the first setting.
    placeSettings();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(settingsLocation()).parent_path(), ec);
    int16_t r = 0;
    if (const OptionKey* option = findOptionKey(key.c_str())) {
        if (number != 0 && number != 1) {
            error("%s takes 0 or 1", key.c_str());
            return kError;
        }
        // An option lives in the session's option word; the library writes the keys when the
        // session ends.
        if ((r = ensureInitialised()) == 0) {
            setOptionOn(managedSession(), option->bit, number != 0);
            saveAndShutDown();
        }
    } else if (key == "MainLexFiles") {
        r = ORTH_SetMainLexFiles(value.c_str());
    } else if (key == "MainLexPath") {
        r = ORTH_SetMainLexPath(value.c_str());
    } else if (key == "UserLexFiles") {
        r = ORTH_SetUserLexFiles(value.c_str());
    } else if (key == "UserLexPath") {
        r = ORTH_SetUserLexPath(value.c_str());
    } else if (key == "LastSelectedLex") {
        r = ORTH_SetSelUserLexFile(value.c_str());
    } else if (key == "HelpFile") {
        r = ORTH_SetHelpFile(value.c_str());
    } else if (key == "StringTableName") {
        r = ORTH_SetStringTableName(value.c_str());
    } else if (key == "MinSuggestDepth") {
        r = ORTH_SetMinSuggestDepth(static_cast<int16_t>(number));
    } else if (key == "AutoCorrect") {
        r = ORTH_SetAutoCorrect(static_cast<int16_t>(number));
    } else {
        bool known = false;
        for (const PlainKey& k : kPlainKeys) known |= key == k.key;
        if (!known) {
            error("unknown setting '%s' (orth config lists them)", key.c_str());
            return kError;
        }
        writeSetting(key.c_str(), value.c_str());  // kept by the library, no call of its own
    }
    if (r < 0) {
        error("cannot set %s: %s", key.c_str(), describe(r));
        return kError;
    }
    // The value must now be in the file: a write that failed silently would leave the user
    // believing it took.
    placeSettings();
    Found now = lookUp(key.c_str(), "");
    if (std::strcmp(now.where, "user") != 0 ||
        (!isNumberKey(key) && now.value != value.substr(0, std::min<size_t>(value.size(), 1023)))) {
        error("%s: could not write %s", settingsLocation(), key.c_str());
        return kError;
    }
    return kClean;
}

int listValues(const char* only) {
    placeSettings();
    bool shown = false;
    auto show = [&](const char* key, const std::string& fallback) {
        if (only && std::strcmp(only, key) != 0) return;
        Found f = lookUp(key, fallback);
        if (only) {
            std::printf("%s\n", f.value.c_str());
        } else {
            std::printf("%-26s %-14s %s\n", key, f.where, f.value.c_str());
        }
        shown = true;
    };
    if (!only) std::printf("# %s\n", settingsLocation());
    for (const PlainKey& k : kPlainKeys) show(k.key, k.fallback);
    for (const OptionKey& k : kOptionKeys) show(k.key, optionDefault(k.bit));
    if (only && !shown) {
        error("unknown setting '%s' (orth config lists them)", only);
        return kError;
    }
    return kClean;
}

int editFile() {
    placeSettings();
    const std::string path = settingsLocation();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (std::FILE* f = std::fopen(path.c_str(), "wx")) {
            std::fputs("[ORTH User]\n", f);
            std::fclose(f);
        }
    }
    const char* editor = std::getenv("VISUAL");
    if (!editor || !*editor) editor = std::getenv("EDITOR");
    if (!editor || !*editor) editor = "vi";
    // The editor's words as the user wrote them ("code --wait"), the file as one more argument;
    // no shell reads any of it.
    std::vector<std::string> words;
    for (const char* p = editor; *p;) {
        while (*p == ' ') ++p;
        const char* q = p;
        while (*q && *q != ' ') ++q;
        if (q > p) words.emplace_back(p, q);
        p = q;
    }
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    std::string file = path;
    args.push_back(file.data());
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(args[0], args.data());
        std::fprintf(stderr, "orth: cannot run %s\n", args[0]);
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) < 0) return kError;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kClean : kError;
}

}  // namespace

int runConfig(int argc, char** argv) {
    if (argc >= 1 && (!std::strcmp(argv[0], "--help") || !std::strcmp(argv[0], "-h"))) {
        std::fputs(kConfigHelp, stdout);
        return kClean;
    }
    int status;
    if (argc == 0) {
        status = listValues(nullptr);
    } else if (argc == 1 && !std::strcmp(argv[0], "--edit")) {
        status = editFile();
    } else if (argc == 1 && !std::strcmp(argv[0], "--path")) {
        placeSettings();
        std::printf("%s\n", settingsLocation());
        status = kClean;
    } else if (argc == 1 && argv[0][0] != '-') {
        status = listValues(argv[0]);
    } else if (argc == 2 && argv[0][0] != '-') {
        status = setValue(argv[0], argv[1]);
    } else {
        std::fputs(kConfigHelp, stderr);
        return kError;
    }
    // Nothing more is written when the tool ends: the setters above wrote what they set.
    shutDownManagedSession(managedSession());
    appState().initialised = false;
    return status;
}

}  // namespace cli
