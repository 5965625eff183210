// The settings store of the application layer: where the settings live (an INI file, or on
// Windows a registry tree), reading a value with the user's part before the installation's,
// writing to the user's part, the string table of user-interface texts, and the two helpers
// that turn settings values into lexicon paths.
//
// Every reader and writer of the layer goes through here; the engine never reads settings.
// The store keeps module-wide state without a lock: it is meant for the host's user-interface
// thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth::app {

enum class SettingsMode { NotChosen = 0, IniFile = 1, RegistryTree = 2 };

constexpr size_t kPathSize = 516;       // 515 characters and the NUL
constexpr size_t kListSize = 1024;      // 1023 characters and the NUL
constexpr size_t kTableNameSize = 256;  // 255 characters and the NUL

// Sections of the INI file and the default places.
inline constexpr char kUserSection[] = "ORTH User";
inline constexpr char kInstallSection[] = "ORTH";
inline constexpr char kDefaultIniName[] = "ORTH.INI";
inline constexpr char kDefaultRegTree[] = "Software\\Bramblewick\\ORTH";
inline constexpr char kDefaultStringTable[] = "English";

// The place: mode, location (the INI file's full path, or the registry tree path) and the name
// of the string table. Setting the place changes nothing else (the callers shut down first).
SettingsMode settingsMode();
const char* settingsLocation();
void setSettingsPlace(SettingsMode mode, const char* location);
const char* stringTableName();
void setStringTableName(const char* name);

// Registry where the platform offers one to applications, else the INI file (then located).
void chooseSettingsMode();
// Turns the settings location into the full path of the INI file.
void locateIniFile();

// out receives at most size - 1 characters and a NUL; a missing value gives the default.
void readSetting(const char* key, const char* fallback, char* out, size_t size);
int32_t readIntSetting(const char* key, int32_t fallback);
// Failures are silent: the layer keeps what the caller set in memory.
void writeSetting(const char* key, const char* text);
void writeIntSetting(const char* key, int32_t number);
// A text of the string table, or the built-in default.
void readUIText(const char* key, const char* fallback, char* out, size_t size);

// The message box of the dialogs (owner is the HWND on Windows; on Linux the text goes to the
// diagnostic log). The table's text may hold up to two "%s", filled from the arguments; no
// other directive of it is ever interpreted. Returns the message box's result.
int showMessage(void* owner, const char* textKey, const char* textDefault, const char* captionKey,
                const char* captionDefault, const char* argument1 = nullptr, const char* argument2 = nullptr);

// name when it is absolute, else folder + separator + name, cut to 515 characters.
void resolvePath(const char* name, const char* folder, char out[kPathSize]);
// Copies the item at `list` (up to the next ',' or the end, at most size - 1 characters) into
// item and returns where the next item starts, or null at the end of the list.
const char* nextListItem(const char* list, char* item, size_t size);

// Copies text (null: "") into out, cut to size - 1 characters and a NUL; out may overlap text.
void copyCut(char* out, size_t size, const char* text);

// The built-in English text of a string-table key ("" for a key the table does not know).
const char* defaultUIText(const char* key);

}  // namespace orth::app
