#include "app/managed_session.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/check_ops.h"
#include "engine/alloc.h"
#include "engine/lock.h"
#include "orth.h"
#include "platform/platform.h"

namespace orth::app {

namespace {

ManagedSession gSession;
AppState gState;

void freeLists(ManagedSession& ms) {
    slotFree(ms.undoStack);
    slotFree(ms.suggestions);
    slotFree(ms.userLexicons);
    slotFree(ms.mainLexicons);
}

void closeEngineSession(ManagedSession& ms) {
    if (ms.sessionId >= 0) ORTH_CloseSession(ms.sessionId);
    ms.sessionId = -1;
    ms.temporaryLexiconId = -1;
}

int16_t findEntry(const SlotTable& entries, const char* path) {
    for (int32_t i = 0; i < entries.count; ++i) {
        const auto* e = entries.at<LexiconFileEntry>(i);
        if (samePath(e->path, path)) return e->id;
    }
    return ORTH_FILE_OPEN_ERR;
}

// Opens every file of the list into the entries, in order: 0 or the last failure.
int16_t openList(ManagedSession& ms, const char* list, SlotTable& entries) {
    int16_t failure = 0;
    LexiconFileEntry entry{};
    for (const char* p = list; (p = nextListItem(p, entry.path, sizeof entry.path));) {
        entry.id = ORTH_OpenLex(ms.sessionId, entry.path, 0);
        if (entry.id < 0) {
            logAppMessage("%hd error opening %s", entry.id, entry.path);
            failure = entry.id;
        } else if (slotAppend(entries, &entry) < 0) {
            // A lexicon without an entry could never be closed again: each reopening would add
            // another copy, and one removed from the list would go on deciding words.
            logAppMessage("Out of memory");
            ORTH_CloseLex(ms.sessionId, entry.id);
            failure = ORTH_OUT_OF_MEMORY_ERR;
        }
    }
    return failure;
}

// The items of a settings list made absolute against the folder and joined again.
void absoluteList(const char* setting, const char* folder, char out[kListSize]) {
    out[0] = '\0';
    size_t n = 0;
    char item[kPathSize], full[kPathSize];
    for (const char* p = setting; (p = nextListItem(p, item, sizeof item));) {
        resolvePath(item, folder, full);
        int w = std::snprintf(out + n, kListSize - n, "%s%s", n ? "," : "", full);
        if (w < 0 || static_cast<size_t>(w) >= kListSize - n) {
            n = kListSize - 1;
            break;
        }
        n += static_cast<size_t>(w);
    }
    out[n] = '\0';
}

using FindLexicon = int16_t (*)(const ManagedSession&, const char*);

void reportMissing(const ManagedSession& ms, const char* list, FindLexicon find, const char* kind, const char* pathKey,
                   const char* folder, const char* filesKey, const char* setting) {
    char item[kPathSize];
    for (const char* p = list; (p = nextListItem(p, item, sizeof item));) {
        if (find(ms, item) >= 0) continue;
        logAppMessage("Error opening %s lexicon %s", kind, item);
        logAppMessage("%s=%s", pathKey, folder);
        logAppMessage("%s=%s", filesKey, setting);
    }
}

}  // namespace

ManagedSession& managedSession() { return gSession; }
AppState& appState() { return gState; }

bool samePath(const char* a, const char* b) {
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
        if (!x) return true;
    }
}

void logAppMessage(const char* format, ...) {
    if (!gState.logPath[0]) return;
    platform::LocalTime t = platform::localTimeNow();
    char line[2048];
    int n = std::snprintf(line, sizeof line, "%02d:%02d:%02d ", t.hour, t.minute, t.second);
    va_list args;
    va_start(args, format);
    int m = std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n) - 1, format, args);
    va_end(args);
    size_t used = static_cast<size_t>(n) + (m < 0 ? 0 : static_cast<size_t>(m));
    if (used > sizeof line - 2) used = sizeof line - 2;
    line[used] = '\n';
    line[used + 1] = '\0';
    platform::appendText(gState.logPath, line);
}

int16_t ensureInitialised() {
    if (gState.initialised) return 0;
    void* cursor = platform::beginWaitCursor();
    if (settingsMode() == SettingsMode::NotChosen) chooseSettingsMode();
    readSetting("DebugFile", "", gState.logPath, sizeof gState.logPath);
    ORTH_SetDebugFile(gState.logPath);
    if (!platform::modulePath(gState.modulePath, sizeof gState.modulePath)) gState.modulePath[0] = '\0';
    logAppMessage("ORTH DLL file: %s", gState.modulePath);
    logAppMessage("client id %lu", static_cast<unsigned long>(platform::processId()));
    ManagedSession& ms = gSession;
    int16_t r = initManagedSession(ms);
    if (r < 0) {
        platform::endWaitCursor(cursor);
        return r;
    }
    loadLexiconSettings();
    for (const OptionKey& k : kOptionKeys) setOptionOn(ms, k.bit, readIntSetting(k.key, optionOn(ms, k.bit)) != 0);
    setMinimumDepth(ms, static_cast<int16_t>(readIntSetting("MinSuggestDepth", ms.minimumDepth)));
    ms.autoCorrect = static_cast<int16_t>(readIntSetting("AutoCorrect", ms.autoCorrect));
    gState.dialogOriginX = static_cast<int16_t>(readIntSetting("DialogOriginX", 0));
    gState.dialogOriginY = static_cast<int16_t>(readIntSetting("DialogOriginY", 0));
    if (readIntSetting("SetDialogOrigin", 0) != 0) gState.originFixed = true;
    readSetting("HelpFile", "", gState.helpPath, sizeof gState.helpPath);
    char table[kTableNameSize];
    readSetting("StringTableName", kDefaultStringTable, table, sizeof table);
    setStringTableName(table);
    gState.initialised = true;
    platform::endWaitCursor(cursor);
    return 0;
}

void saveAndShutDown() {
    ManagedSession& ms = gSession;
    // The origin is written only from an initialised session: otherwise it would be the last
    // session's, perhaps read from another place, and would overwrite this place's own.
    if (gState.initialised) {
        for (const OptionKey& k : kOptionKeys) writeIntSetting(k.key, optionOn(ms, k.bit) ? 1 : 0);
        writeIntSetting("DialogOriginX", gState.dialogOriginX);
        writeIntSetting("DialogOriginY", gState.dialogOriginY);
    }
    shutDownManagedSession(ms);
    gState.initialised = false;
    logAppMessage("Terminating");
}

int16_t initManagedSession(ManagedSession& ms) {
    if (ms.magic == kSessionMagic) shutDownManagedSession(ms);
    ms = ManagedSession{};
    ms.magic = kSessionMagic;
    return openManagedSession(ms);
}

int16_t openManagedSession(ManagedSession& ms) {
    if (ms.sessionId >= 0) return ms.sessionId;
    ms.temporaryLexiconId = -1;
    int16_t sid = ORTH_OpenSession();
    if (sid < 0) {
        logAppMessage("%hd error opening session", sid);
        return sid;
    }
    ms.sessionId = sid;
    int16_t lex = ORTH_CreateLex(sid, nullptr, ORTH_LANG_ANY);
    if (lex < 0) {
        logAppMessage("%hd error opening temp lexicon", lex);
        closeEngineSession(ms);
        return lex;
    }
    ms.temporaryLexiconId = lex;
    if (slotInit(ms.undoStack, sizeof(UndoRecord), 8) < 0 ||
        slotInit(ms.suggestions, sizeof(Suggestion), ms.maximumSuggestions) < 0 ||
        slotInit(ms.userLexicons, sizeof(LexiconFileEntry), 1) < 0 ||
        slotInit(ms.mainLexicons, sizeof(LexiconFileEntry), 1) < 0) {
        logAppMessage("out of memory");
        freeLists(ms);
        closeEngineSession(ms);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    if (int16_t r = reopenLexicons(ms); r < 0) {
        freeLists(ms);
        closeEngineSession(ms);
        return r;
    }
    return ms.sessionId;
}

void shutDownManagedSession(ManagedSession& ms) {
    if (ms.magic != kSessionMagic) return;
    closeLexiconSets(ms);
    closeEngineSession(ms);
    ms.problemWord[0] = '\0';
    ms.replacementWord[0] = '\0';
    release(ms.workingText);
    ms.workingText = nullptr;
    ms.workingCapacity = 0;
    freeLists(ms);
    ms.magic = 0;
}

void loadLexiconSettings() {
    ManagedSession& ms = gSession;
    readSetting("MainLexPath", "", gState.mainLexiconFolder, sizeof gState.mainLexiconFolder);
    readSetting("UserLexPath", gState.mainLexiconFolder, gState.userLexiconFolder, sizeof gState.userLexiconFolder);
    char userSetting[kListSize], mainSetting[kListSize];
    readSetting("UserLexFiles", "", userSetting, sizeof userSetting);
    absoluteList(userSetting, gState.userLexiconFolder, ms.userLexiconFiles);
    readSetting("MainLexFiles", "", mainSetting, sizeof mainSetting);
    absoluteList(mainSetting, gState.mainLexiconFolder, ms.mainLexiconFiles);
    // Both lists are opened once, together: setting the user list and then the main list would
    // open every user lexicon twice, and a user lexicon that failed only the second time would
    // go unreported.
    reopenLexicons(ms);
    reportMissing(ms, ms.userLexiconFiles, findUserLexiconId, "user", "UserLexPath", gState.userLexiconFolder,
                  "UserLexFiles", userSetting);
    reportMissing(ms, ms.mainLexiconFiles, findMainLexiconId, "main", "MainLexPath", gState.mainLexiconFolder,
                  "MainLexFiles", mainSetting);
}

int16_t reopenLexicons(ManagedSession& ms) {
    if (ms.sessionId < 0) return ms.sessionId;
    closeLexiconSets(ms);
    int16_t user = openList(ms, ms.userLexiconFiles, ms.userLexicons);
    int16_t main = openList(ms, ms.mainLexiconFiles, ms.mainLexicons);
    return main ? main : user;
}

void closeLexiconSets(ManagedSession& ms) {
    for (SlotTable* entries : {&ms.userLexicons, &ms.mainLexicons}) {
        for (int32_t i = 0; i < entries->count; ++i) ORTH_CloseLex(ms.sessionId, entries->at<LexiconFileEntry>(i)->id);
        slotClear(*entries);
    }
}

int16_t setUserLexiconList(ManagedSession& ms, const char* list) {
    copyCut(ms.userLexiconFiles, sizeof ms.userLexiconFiles, list);
    return reopenLexicons(ms);
}

int16_t setMainLexiconList(ManagedSession& ms, const char* list) {
    copyCut(ms.mainLexiconFiles, sizeof ms.mainLexiconFiles, list);
    return reopenLexicons(ms);
}

int16_t addUserLexiconFile(ManagedSession& ms, const char* path) {
    if (!path) path = "";
    if (findUserLexiconId(ms, path) >= 0) return 0;
    const size_t length = std::strlen(ms.userLexiconFiles);
    const size_t grown = length + (length ? 1 : 0) + std::strlen(path);
    if (grown > kListSize - 1) return ORTH_LIST_TOO_LONG_ERR;
    if (length) std::strcat(ms.userLexiconFiles, ",");
    std::strcat(ms.userLexiconFiles, path);
    return reopenLexicons(ms);
}

int16_t removeUserLexiconFile(ManagedSession& ms, const char* path) {
    char list[kListSize] = "";
    size_t n = 0;
    for (int32_t i = 0; i < ms.userLexicons.count; ++i) {
        const auto* e = ms.userLexicons.at<LexiconFileEntry>(i);
        if (samePath(e->path, path)) continue;
        int w = std::snprintf(list + n, sizeof list - n, "%s%s", n ? "," : "", e->path);
        if (w < 0 || static_cast<size_t>(w) >= sizeof list - n) break;
        n += static_cast<size_t>(w);
    }
    copyCut(ms.userLexiconFiles, sizeof ms.userLexiconFiles, list);
    return reopenLexicons(ms);
}

int16_t createUserLexicon(ManagedSession& ms, const char* path, int16_t language) {
    int16_t lex = ORTH_CreateLex(ms.sessionId, path, language);
    if (lex < 0) return lex;
    ORTH_CloseLex(ms.sessionId, lex);
    return addUserLexiconFile(ms, path);
}

namespace {
using WordCall = int16_t (*)(int16_t sid, int16_t lex, const char* word, int16_t action, const char* other);
int16_t addCall(int16_t sid, int16_t lex, const char* word, int16_t action, const char* other) {
    return ORTH_AddToLex(sid, lex, word, action, other);
}
int16_t deleteCall(int16_t sid, int16_t lex, const char* word, int16_t, const char*) {
    return ORTH_DelFromLex(sid, lex, word);
}

// The word call on the open user lexicon of that path, or on the file opened for the call.
int16_t onLexiconFile(ManagedSession& ms, const char* path, WordCall call, const char* failure, const char* word,
                      int16_t action, const char* other) {
    int16_t lex = findEntry(ms.userLexicons, path);
    if (lex >= 0) return call(ms.sessionId, lex, word, action, other);
    lex = ORTH_OpenLex(ms.sessionId, path, 0);
    if (lex < 0) {
        logAppMessage("%hd error opening %s", lex, path ? path : "");
        return lex;
    }
    int16_t r = call(ms.sessionId, lex, word, action, other);
    if (r < 0) logAppMessage(failure, r, path);
    ORTH_CloseLex(ms.sessionId, lex);
    return r;
}
}  // namespace

int16_t addWordToLexiconFile(ManagedSession& ms, const char* path, const char* word, int16_t action,
                             const char* otherWord) {
    return onLexiconFile(ms, path, addCall, "%hd error adding word to %s", word, action, otherWord);
}

int16_t deleteWordFromLexiconFile(ManagedSession& ms, const char* path, const char* word) {
    return onLexiconFile(ms, path, deleteCall, "%hd error deleting word from %s", word, 0, nullptr);
}

int16_t findUserLexiconId(const ManagedSession& ms, const char* path) {
    if (!path || !path[0]) return ms.temporaryLexiconId;
    return findEntry(ms.userLexicons, path);
}

int16_t findMainLexiconId(const ManagedSession& ms, const char* path) { return findEntry(ms.mainLexicons, path); }

void onProcessAttach() { lockAttach(); }

void onProcessDetach() { saveAndShutDown(); }

}  // namespace orth::app
