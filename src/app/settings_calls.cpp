// The exported settings, id and statistics calls. Each runs the first-use initialisation
// first (ORTH_SetIniFile and ORTH_SetRegTreeName, which choose the place it reads, excepted);
// the setters of a lexicon list, a folder or the place end with a shutdown, so that the next
// call initialises from the new settings.
#include <cstring>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "orth.h"
#include "platform/platform.h"

using namespace orth::app;

namespace {

bool busy() { return appState().dialogActive; }

// A string getter: the settings store at the time of the call, not the values in memory.
void getSetting(const char* key, char* buffer, uint16_t size) {
    // A failed initialisation or an unusable buffer leaves the host's buffer unwritten, and with
    // no result to return the host is not told.
    if (ensureInitialised() < 0 || !buffer || size == 0) return;
    readSetting(key, "", buffer, size);
}

// A setter that writes the setting and, for lists and folders, shuts the session down.
int16_t setAndShutDown(const char* key, const char* value, const char* logFormat) {
    // Refused while a dialog is open, because the shutdown below would close the session the
    // dialog works with.
    if (busy()) return ORTH_BUSY_ERR;
    // Comes before the write: with no settings mode chosen yet writeSetting() would store nothing.
    if (int16_t r = ensureInitialised()) return r;
    if (!value) value = "";
    writeSetting(key, value);
    logAppMessage(logFormat, value);
    saveAndShutDown();
    return 0;
}

}  // namespace

extern "C" {

ORTH_API int16_t ORTH_CALL ORTH_GetAutoCorrect(void) {
    if (int16_t r = ensureInitialised()) return r;
    return autoCorrect(managedSession());
}

ORTH_API int16_t ORTH_CALL ORTH_SetAutoCorrect(int16_t flag) {
    if (int16_t r = ensureInitialised()) return r;
    // Changed in the open session and in the store, so the flag holds at once and needs no
    // shutdown.
    setAutoCorrect(managedSession(), flag);
    writeIntSetting("AutoCorrect", flag);
    return 0;
}

ORTH_API int16_t ORTH_CALL ORTH_GetMinSuggestDepth(void) {
    if (int16_t r = ensureInitialised()) return r;
    return minimumDepth(managedSession());
}

ORTH_API int16_t ORTH_CALL ORTH_SetMinSuggestDepth(int16_t depth) {
    if (int16_t r = ensureInitialised()) return r;
    setMinimumDepth(managedSession(), depth);
    writeIntSetting("MinSuggestDepth", depth);
    return 0;
}

ORTH_API int16_t ORTH_CALL ORTH_SetDialogOrigin(int16_t x, int16_t y) {
    if (int16_t r = ensureInitialised()) return r;
    AppState& st = appState();
    st.dialogOriginX = x;
    st.dialogOriginY = y;
    st.originFixed = true;
    // A negative coordinate survives an INI file: -200 is written as 4294967096, which
    // readIntSetting() wraps back to -200.
    writeIntSetting("DialogOriginX", x);
    writeIntSetting("DialogOriginY", y);
    return 0;
}

// The id is good until a setter shuts the session down; the next call then opens a new session, so
// a host must ask again.
ORTH_API int16_t ORTH_CALL ORTH_GetSid(void) {
    if (int16_t r = ensureInitialised()) return r;
    return sessionId(managedSession());
}

ORTH_API int16_t ORTH_CALL ORTH_GetLexId(const char* path) {
    if (int16_t r = ensureInitialised()) return r;
    const ManagedSession& ms = managedSession();
    // Tested before the path is resolved: an empty name joined to C:\lex would become C:\lex\,
    // which is no longer empty and would miss the temporary lexicon.
    if (!path || !path[0]) return ms.temporaryLexiconId;
    char full[kPathSize];
    resolvePath(path, appState().userLexiconFolder, full);
    return findUserLexiconId(ms, full);
}

ORTH_API int16_t ORTH_CALL ORTH_ResetLex(void) {
    if (int16_t r = ensureInitialised()) return r;
    if (busy()) return ORTH_BUSY_ERR;
    resetTemporaryLexicon(managedSession());
    logAppMessage("ORTH_ResetLex: Temporary lexicons reset");
    return 0;
}

ORTH_API void ORTH_CALL ORTH_GetStatistics(int32_t* wordsChecked, int32_t* changes, int32_t* problems) {
    // The host's variables stay as they were on failure, so it should set them before the call.
    // Each pointer may be null when its count is not wanted.
    if (ensureInitialised() < 0) return;
    const ManagedSession& ms = managedSession();
    if (wordsChecked) *wordsChecked = appState().wordsChecked;
    if (changes) *changes = changesMade(ms);
    if (problems) *problems = problemsFound(ms);
}

ORTH_API void ORTH_CALL ORTH_GetHelpFile(char* buffer, uint16_t size) { getSetting("HelpFile", buffer, size); }

ORTH_API int16_t ORTH_CALL ORTH_SetHelpFile(const char* path) {
    if (busy()) return ORTH_BUSY_ERR;
    if (int16_t r = ensureInitialised()) return r;
    writeSetting("HelpFile", path ? path : "");
    // Kept in memory as well as in the store, so no shutdown is needed; memory holds at most 515
    // characters while the store is given the whole text.
    copyCut(appState().helpPath, sizeof appState().helpPath, path);
    return 0;
}

ORTH_API void ORTH_CALL ORTH_GetMainLexFiles(char* buffer, uint16_t size) { getSetting("MainLexFiles", buffer, size); }

ORTH_API int16_t ORTH_CALL ORTH_SetMainLexFiles(const char* list) {
    return setAndShutDown("MainLexFiles", list, "ORTH_SetMainLexFiles: MainLexFiles set to %s");
}

ORTH_API void ORTH_CALL ORTH_GetMainLexPath(char* buffer, uint16_t size) { getSetting("MainLexPath", buffer, size); }

ORTH_API int16_t ORTH_CALL ORTH_SetMainLexPath(const char* folder) {
    return setAndShutDown("MainLexPath", folder, "ORTH_SetMainLexPath: MainLexPath set to %s");
}

ORTH_API void ORTH_CALL ORTH_GetUserLexFiles(char* buffer, uint16_t size) { getSetting("UserLexFiles", buffer, size); }

ORTH_API int16_t ORTH_CALL ORTH_SetUserLexFiles(const char* list) {
    return setAndShutDown("UserLexFiles", list, "ORTH_SetUserLexFiles: UserLexFiles set to %s");
}

ORTH_API void ORTH_CALL ORTH_GetUserLexPath(char* buffer, uint16_t size) { getSetting("UserLexPath", buffer, size); }

ORTH_API int16_t ORTH_CALL ORTH_SetUserLexPath(const char* folder) {
    return setAndShutDown("UserLexPath", folder, "ORTH_SetUserLexPath: UserLexPath set to %s");
}

ORTH_API void ORTH_CALL ORTH_GetSelUserLexFile(char* buffer, uint16_t size) {
    getSetting("LastSelectedLex", buffer, size);
}

ORTH_API int16_t ORTH_CALL ORTH_SetSelUserLexFile(const char* name) {
    if (busy()) return ORTH_BUSY_ERR;
    if (int16_t r = ensureInitialised()) return r;
    writeSetting("LastSelectedLex", name ? name : "");
    return 0;
}

ORTH_API void ORTH_CALL ORTH_GetStringTableName(char* buffer, uint16_t size) {
    getSetting("StringTableName", buffer, size);
}

ORTH_API int16_t ORTH_CALL ORTH_SetStringTableName(const char* name) {
    if (busy()) return ORTH_BUSY_ERR;
    if (int16_t r = ensureInitialised()) return r;
    setStringTableName(name);
    // Writes back the name as the store module kept it, cut to 255 characters, so that memory and
    // settings agree on the table.
    writeSetting("StringTableName", stringTableName());
    logAppMessage("ORTH_SetStringTableName: string table name set to %s", stringTableName());
    return 0;
}

ORTH_API void ORTH_CALL ORTH_GetRegTreeName(char* buffer, uint16_t size) {
    if (ensureInitialised() < 0 || !buffer || size == 0) return;
    // The tree in use is known only in memory, since the place cannot be looked up in itself; with
    // an INI file the answer is empty.
    copyCut(buffer, size, settingsMode() == SettingsMode::RegistryTree ? settingsLocation() : "");
}

ORTH_API int16_t ORTH_CALL ORTH_SetRegTreeName(const char* tree) {
    if (busy()) return ORTH_BUSY_ERR;
    if (!orth::platform::hasRegistry()) return ORTH_NOT_SUPPORTED_ERR;
    if (!tree) tree = "";
    if (settingsMode() == SettingsMode::RegistryTree && samePath(tree, settingsLocation())) return 0;
    // Must come before the place changes: the shutdown writes the option keys and the dialog
    // origin, and they belong in the old tree.
    saveAndShutDown();
    setSettingsPlace(SettingsMode::RegistryTree, tree);
    logAppMessage("ORTH_SetRegTreeName: registry tree set to %s", settingsLocation());
    return 0;
}

ORTH_API int16_t ORTH_CALL ORTH_SetIniFile(const char* path) {
    if (busy()) return ORTH_BUSY_ERR;
    if (!path) path = "";
    // The location in use is a full path, so a bare file name does not match it and goes on to the
    // restart even when it ends at the same file.
    if (settingsMode() == SettingsMode::IniFile && samePath(path, settingsLocation())) return 0;
    saveAndShutDown();
    setSettingsPlace(SettingsMode::IniFile, path);
    // Works on the location just set, so the order matters; an empty path becomes the default file
    // name here.
    locateIniFile();
    logAppMessage("ORTH_SetIniFile: ini file set to %s", settingsLocation());
    return 0;
}

}  // extern "C"
