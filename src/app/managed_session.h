// The managed session: the one engine session the application layer keeps for the whole
// process, with its temporary lexicon (Ignore All, Change All) first, then the user lexicons,
// then the main lexicons named in the settings, the settings that are not engine options, and
// the state of an interactive check (see check_ops.h).
//
// Every exported application-layer function runs ensureInitialised() before anything else.
// Setters that change a lexicon list, a folder or the settings place write the setting and
// call saveAndShutDown(); the next call initialises again from the settings. Meant for the
// host's user-interface thread: no lock of its own (the engine calls take the engine lock).
#pragma once

#include <cstdint>

#include "app/settings.h"
#include "engine/log.h"
#include "engine/slot_table.h"
#include "suggest/suggestion_list.h"

namespace orth::app {

constexpr uint32_t kSessionMagic = 0xDEADBEEF;
constexpr size_t kProblemWordSize = 128;  // 127 characters and the NUL
constexpr size_t kWordSize = 64;          // 63 characters and the NUL
constexpr size_t kLogPathSize = 260;      // 259 characters and the NUL

struct LexiconFileEntry {
    char path[kPathSize];
    int16_t id;
};

struct UndoRecord {
    int32_t position;
    char replaced[kProblemWordSize];  // the text as it was before the change
    char inserted[kWordSize];         // what the change put in its place
};

struct ManagedSession {
    uint32_t magic = 0;
    int16_t sessionId = -1;
    int16_t temporaryLexiconId = -1;
    int16_t autoCorrect = 1;
    int32_t problemsFound = 0;
    char mainLexiconFiles[kListSize] = "";
    SlotTable mainLexicons;  // LexiconFileEntry
    int16_t maximumSuggestions = 16;
    int16_t minimumDepth = 50;
    int16_t minimumScore = 50;
    char problemWord[kProblemWordSize] = "";
    char replacementWord[kWordSize] = "";
    SlotTable suggestions;  // Suggestion
    int16_t currentDepth = 50;
    int16_t depthStep = 10;
    int16_t scoreRange = 20;
    char lastSuggestedWord[kWordSize] = "";
    char* workingText = nullptr;
    uint32_t workingCapacity = 0;
    int32_t cursor = 0;
    char undoneInserted[kProblemWordSize] = "";
    uint32_t undonePosition = 0;
    char undoneReplaced[kProblemWordSize] = "";
    SlotTable undoStack;     // UndoRecord
    SlotTable userLexicons;  // LexiconFileEntry
    char userLexiconFiles[kListSize] = "";
    int32_t changesMade = 0;
    // The working text's length, kept by the checking operations (which alone change the text)
    // so that no step has to measure the whole text again.
    int32_t workingLength = 0;
};

// Module-wide state besides the record.
struct AppState {
    bool initialised = false;
    // Set while a modal dialog of the layer, opened through an exported function, is on the
    // screen: the dialog entry points and the settings setters then refuse with ORTH_BUSY_ERR.
    bool dialogActive = false;
    int16_t dialogOriginX = 0;
    int16_t dialogOriginY = 0;
    bool originFixed = false;
    int32_t wordsChecked = 0;  // kept by the check dialog
    char helpPath[kPathSize] = "";
    char userLexiconFolder[kPathSize] = "";
    char mainLexiconFolder[kPathSize] = "";
    char logPath[kLogPathSize] = "";
    char modulePath[kPathSize] = "";
};

ManagedSession& managedSession();
AppState& appState();

// 0 at once when initialised; else the whole first-use initialisation: 0, or the negative
// result of opening the engine session or the temporary lexicon, or -12.
int16_t ensureInitialised();
// Writes the option keys and the dialog origin, closes the session, logs "Terminating".
void saveAndShutDown();

int16_t initManagedSession(ManagedSession& ms);
int16_t openManagedSession(ManagedSession& ms);
void shutDownManagedSession(ManagedSession& ms);
void loadLexiconSettings();

// The lexicon sets. Paths are compared with A to Z folded to lower case.
int16_t reopenLexicons(ManagedSession& ms);
void closeLexiconSets(ManagedSession& ms);
int16_t setUserLexiconList(ManagedSession& ms, const char* list);
int16_t setMainLexiconList(ManagedSession& ms, const char* list);
int16_t addUserLexiconFile(ManagedSession& ms, const char* path);
int16_t removeUserLexiconFile(ManagedSession& ms, const char* path);
int16_t createUserLexicon(ManagedSession& ms, const char* path, int16_t language);
int16_t addWordToLexiconFile(ManagedSession& ms, const char* path, const char* word, int16_t action,
                             const char* otherWord);
int16_t deleteWordFromLexiconFile(ManagedSession& ms, const char* path, const char* word);
// The id of the open user lexicon with this path (empty or null: the temporary lexicon), or -4.
int16_t findUserLexiconId(const ManagedSession& ms, const char* path);
int16_t findMainLexiconId(const ManagedSession& ms, const char* path);
bool samePath(const char* a, const char* b);

// A line of the layer's own log (the file named by "DebugFile"), in the engine log's form.
// Formats are the layer's own constants; outside text only enters as an argument.
void logAppMessage(const char* format, ...) ORTH_PRINTF(1, 2);

// The library's attach and detach notifications.
void onProcessAttach();
void onProcessDetach();

}  // namespace orth::app
