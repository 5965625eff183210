/*
 * Reads and writes named settings in an INI file or a registry tree, chosen by a module-wide mode
 * and location. Both must be set, and an INI name made a full path, before the first read; until a
 * mode is chosen the text readers leave the caller's buffer as it was and the writers do nothing.
 * A setting is sought in the user's part, then in the installation's or machine's, then in the
 * caller's default; a registry tree with an explicit root has one part only. Interface texts come
 * from a section or subkey named after the string table, and message boxes fill their
 * placeholders.
 */
#include "app/settings.h"

#include <cstdio>
#include <cstring>

#include "app/managed_session.h"
#include "platform/platform.h"

namespace orth::app {

namespace {

using platform::RegistryRoot;

SettingsMode gMode = SettingsMode::NotChosen;
char gLocation[kPathSize] = "";
char gTableName[kTableNameSize] = "English";

// The default of the user section's read: a text no one stores, so that an empty user value
// still counts as found.
constexpr char kMarker[] = "!!(***)!!";

// Where a registry value lives: an explicit root names the one place; otherwise the current
// user is read before the machine and written alone.
struct RegistryPlace {
    bool explicitRoot = false;
    RegistryRoot root = RegistryRoot::CurrentUser;
    // Points into the tree string it was made from, so a place must not outlive a change of the
    // location.
    const char* path = "";
};

// Splits off a leading root name, matched in capitals only: HKEY_CURRENT_USER\Software\X has its
// first backslash at 17 and leaves Software\X under an explicit root. In Software\X the backslash
// is at 8, so the whole text stays the path and both roots are read.
RegistryPlace registryPlace(const char* tree) {
    RegistryPlace p;
    p.path = tree;
    const char* slash = std::strchr(tree, '\\');
    if (!slash) return p;
    const size_t n = static_cast<size_t>(slash - tree);
    if (n == 17 && std::strncmp(tree, "HKEY_CURRENT_USER", n) == 0) {
        p = {true, RegistryRoot::CurrentUser, slash + 1};
    } else if (n == 18 && std::strncmp(tree, "HKEY_LOCAL_MACHINE", n) == 0) {
        p = {true, RegistryRoot::LocalMachine, slash + 1};
    }
    return p;
}

// The key path comes apart from the place because interface texts live one level below it; of the
// place only the root choice counts here. The machine is asked only when the user's read fails.
bool registryQuery(const char* keyPath, const RegistryPlace& place, const char* key, char* out, size_t size) {
    if (place.explicitRoot) return platform::registryRead(place.root, keyPath, key, out, size);
    return platform::registryRead(RegistryRoot::CurrentUser, keyPath, key, out, size) ||
           platform::registryRead(RegistryRoot::LocalMachine, keyPath, key, out, size);
}

void readRegistry(const char* keyPath, const RegistryPlace& place, const char* key, const char* fallback, char* out,
                  size_t size) {
    if (!registryQuery(keyPath, place, key, out, size)) copyCut(out, size, fallback);
}

struct TextDefault {
    const char* key;
    const char* text;
};
constexpr TextDefault kTexts[] = {
    {"MisspelledWordStr", "Not in Dictionar&y:"},
    {"ConsiderReplacingStr", "Consid&er changing:"},
    {"DoubledWordStr", "Dou&bled word:"},
    {"CapitalizationStr", "Ca&pitalization:"},
    {"IgnoreStr", "&Ignore"},
    {"UndoEditStr", "Undo &edit"},
    {"IgnoreAllStr", "I&gnore All"},
    {"AddStr", "&Add"},
    {"ReplaceStr", "&Change"},
    {"DeleteStr", "&Delete"},
    {"CheckSpellingStr", "Check spelling"},
    {"ErrorReplacingWordStr", "Can't replace word; probably out of space"},
    {"ErrorSavingLexStr", "Can't add word to user dictionary"},
    {"EditLexiconStr", "Edit dictionary"},
    {"ErrorOpeningFileStr", "Can't open %s"},
    {"ErrorOpeningLexStr", "Error opening dictionary file %s"},
    {"BadLexFormatStr", "%s is not a user dictionary"},
    {"ErrorAddingWordStr", "Can't add word"},
    {"LexFullErrorStr", "Dictionary is full"},
    {"ErrorCreatingLexStr", "Can't create dictionary %s"},
    {"OpenLexFileStr", "Add Dictionary File"},
    {"NewLexFileStr", "Create Dictionary File"},
    {"ImportFileStr", "Import Dictionary"},
    {"ExportFileStr", "Export Dictionary"},
    {"LexFileFilterStr",
     "Dictionary files (*.tlx)|*.tlx|External dictionaries (*.dic)|*.dic|Text files (*.txt)|*.txt|All files "
     "(*.*)|*.*|"},
    {"ImportFileFilterStr", "Text files (*.txt)|*.txt|All files (*.*)|*.*|"},
};

// A text from the string table, which anyone who can edit the settings may change, is never
// used as a format: "%s" takes the next argument, "%%" is a percent sign, and every other
// character, a "%" before any other one included, stands as it is.
void fillArguments(const char* text, const char* a1, const char* a2, char* out, size_t size) {
    const char* args[2] = {a1 ? a1 : "", a2 ? a2 : ""};
    int next = 0;
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < size) out[n++] = c;
    };
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // The argument is copied without being scanned again: with a%s.tlx as the argument,
            // "Can't open %s" gives "Can't open a%s.tlx". A third %s gets nothing.
            for (const char* q = next < 2 ? args[next] : ""; *q; ++q) put(*q);
            ++next;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

}  // namespace

void copyCut(char* out, size_t size, const char* text) {
    if (!out || size == 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size - 1) n = size - 1;
    // memmove, because a caller may pass a part of out itself as the text; the length is taken
    // before anything is written. With size 4, abcdef becomes abc.
    if (n) std::memmove(out, text, n);
    out[n] = '\0';
}

SettingsMode settingsMode() { return gMode; }
const char* settingsLocation() { return gLocation; }
void setSettingsPlace(SettingsMode mode, const char* location) {
    gMode = mode;
    copyCut(gLocation, sizeof gLocation, location ? location : "");
}
const char* stringTableName() { return gTableName; }
void setStringTableName(const char* name) { copyCut(gTableName, sizeof gTableName, name ? name : ""); }

void chooseSettingsMode() {
    if (platform::hasRegistry()) {
        gMode = SettingsMode::RegistryTree;
        if (!gLocation[0]) copyCut(gLocation, sizeof gLocation, kDefaultRegTree);
        return;
    }
    gMode = SettingsMode::IniFile;
    locateIniFile();
}

void locateIniFile() {
    if (!gLocation[0]) copyCut(gLocation, sizeof gLocation, kDefaultIniName);
    // A drive, a leading separator: the path is complete. (A name from the root of the drive
    // is complete too; put beside the library it would name a folder that is not there.)
    if (platform::isAbsolutePath(gLocation)) return;
    char module[kPathSize] = "";
    platform::modulePath(module, sizeof module);
    char* slash = std::strrchr(module, platform::pathSeparator());
    if (char* other = std::strrchr(module, '/'); other > slash) slash = other;
    if (slash) *slash = '\0';
    // Room for the longest case: 515 characters of folder, the separator, 515 of name and the NUL
    // make 1032. A separate buffer is needed because gLocation is itself an argument.
    char full[kPathSize * 2];
    std::snprintf(full, sizeof full, "%s%c%s", module, platform::pathSeparator(), gLocation);
    copyCut(gLocation, sizeof gLocation, full);
    if (!platform::fileExists(gLocation)) platform::fallbackSettingsFile(kDefaultIniName, gLocation, sizeof gLocation);
}

void readSetting(const char* key, const char* fallback, char* out, size_t size) {
    if (!out || size == 0 || !key) return;
    if (!fallback) fallback = "";
    if (gMode == SettingsMode::IniFile) {
        // The marker must be read whole to be recognised, whatever the caller's size.
        char own[4096];
        // A caller's size of 4 would cut the nine-character marker to its first three, which would
        // not compare equal and would pass for a stored value. So smaller requests go through the
        // local buffer and are cut afterwards.
        char* target = size < sizeof own ? own : out;
        const size_t room = size < sizeof own ? sizeof own : size;
        platform::profileRead(gLocation, kUserSection, key, kMarker, target, room);
        if (std::strcmp(target, kMarker) != 0) {
            if (target != out) copyCut(out, size, target);
            return;
        }
        platform::profileRead(gLocation, kInstallSection, key, fallback, out, size);
    } else if (gMode == SettingsMode::RegistryTree) {
        RegistryPlace place = registryPlace(gLocation);
        readRegistry(place.path, place, key, fallback, out, size);
    }
}

// Reads the leading whole number of the stored text: 12abc gives 12, and a stored text without
// leading digits gives 0, not the fallback.
int32_t readIntSetting(const char* key, int32_t fallback) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(fallback));
    char value[64];
    // Needed while no mode is chosen, when readSetting() writes nothing: the fallback is then what
    // gets parsed.
    copyCut(value, sizeof value, text);
    readSetting(key, text, value, sizeof value);
    const char* p = value;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint32_t number = 0;  // wraps around as the 32-bit conversion does
    for (; *p >= '0' && *p <= '9'; ++p) number = number * 10u + static_cast<uint32_t>(*p - '0');
    // Negated as unsigned so that -2147483648 does not overflow. The text 4294967295, which
    // writeIntSetting() stores for -1, comes back as -1 through the same wrap.
    return static_cast<int32_t>(negative ? 0u - number : number);
}

void writeSetting(const char* key, const char* text) {
    if (!key) return;
    if (!text) text = "";
    if (gMode == SettingsMode::IniFile) {
        platform::profileWrite(gLocation, kUserSection, key, text);
    } else if (gMode == SettingsMode::RegistryTree) {
        RegistryPlace place = registryPlace(gLocation);
        platform::registryWriteText(place.root, place.path, key, text);
    }
}

void writeIntSetting(const char* key, int32_t number) {
    if (!key) return;
    if (gMode == SettingsMode::IniFile) {
        char text[16];
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(number)));
        platform::profileWrite(gLocation, kUserSection, key, text);
    } else if (gMode == SettingsMode::RegistryTree) {
        RegistryPlace place = registryPlace(gLocation);
        platform::registryWriteNumber(place.root, place.path, key, static_cast<uint32_t>(number));
    }
}

void readUIText(const char* key, const char* fallback, char* out, size_t size) {
    if (!out || size == 0 || !key) return;
    // An empty fallback counts as one and hides the built-in text; only null asks for it.
    if (!fallback) fallback = defaultUIText(key);
    if (gMode == SettingsMode::IniFile) {
        // The string table is a section of its own, so there is no user part to try first and no
        // marker to recognise.
        platform::profileRead(gLocation, gTableName, key, fallback, out, size);
    } else if (gMode == SettingsMode::RegistryTree) {
        RegistryPlace place = registryPlace(gLocation);
        char path[kPathSize + kTableNameSize + 1];
        std::snprintf(path, sizeof path, "%s\\%s", place.path, gTableName);
        readRegistry(path, place, key, fallback, out, size);
    }
}

const char* defaultUIText(const char* key) {
    if (key)
        for (const TextDefault& t : kTexts)
            if (std::strcmp(t.key, key) == 0) return t.text;
    return "";
}

int showMessage(void* owner, const char* textKey, const char* textDefault, const char* captionKey,
                const char* captionDefault, const char* argument1, const char* argument2) {
    char text[81], caption[81] = "";
    readUIText(textKey, textDefault, text, sizeof text);
    if (captionKey) readUIText(captionKey, captionDefault, caption, sizeof caption);
    // The table's text is cut to 80 characters before it is filled, and the filled message to 255,
    // so a long path can lose its end.
    char message[256];
    fillArguments(text, argument1, argument2, message, sizeof message);
    int result = platform::messageBox(owner, message, caption);
    if (result < 0) logAppMessage("%s", message);  // no window system: the log is where it shows
    return result;
}

void resolvePath(const char* name, const char* folder, char out[kPathSize]) {
    if (!name) name = "";
    // An empty folder leaves a relative name relative, rather than making it one at the root.
    if (platform::isAbsolutePath(name) || !folder || !folder[0]) {
        copyCut(out, kPathSize, name);
        return;
    }
    char full[kPathSize * 2 + 2];
    std::snprintf(full, sizeof full, "%s%c%s", folder, platform::pathSeparator(), name);
    copyCut(out, kPathSize, full);
}

// Made for a loop that stops on null. For a.tlx,b.tlx the first call gives a.tlx and a pointer to
// b.tlx, the second gives b.tlx and a pointer to the closing NUL, the third null. An empty item
// between two commas is handed out as an empty text, while a comma at the very end adds none.
const char* nextListItem(const char* list, char* item, size_t size) {
    if (item && size) item[0] = '\0';
    if (!list || !list[0] || !item || size == 0) return nullptr;
    size_t n = 0;
    const char* p = list;
    while (*p && *p != ',' && n < size - 1) item[n++] = *p++;
    item[n] = '\0';
    // Cut at the size, the rest of a long item is the next item.
    return *p == ',' ? p + 1 : p;
}

}  // namespace orth::app
