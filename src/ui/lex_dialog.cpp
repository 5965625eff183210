// The dictionary editor and the new-dictionary dialog: the user dictionaries of the managed
// session, their words with actions and other words, import and export of word lists. Every
// change is made at once through the session; the list of files is saved as "UserLexFiles".
#include "ui/lex_dialog.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "lexicon/language.h"
#include "orth.h"
#include "ui/dialog_common.h"
#include "ui/ui_common.h"

namespace orth::ui {

namespace {

// Edits user dictionaries by keeping two combo boxes in step with a session: the file box carries
// the full path of each dictionary, and the word box is refilled from the selected one.
// EditLexDlgProc passes commands to handlers; a handler that changes words or files then calls
// fillWords, which reads the list back from the session and refreshes details and buttons.
// Handlers that change the set of files finish with saveFileList. One EditorState serves both
// dialogs: NewLexDlgProc leaves its answer there for newFile, so two editors cannot run at once.
constexpr int kWord = 1001, kFiles = 1002, kAddFile = 1003, kRemoveFile = 1004, kAddWord = 1014, kDeleteWord = 1015,
              kNewFile = 1016, kImport = 1024, kExport = 1025, kLanguage = 1029, kHelp = 1055, kOtherWord = 1057,
              kAction = 1058;
// These belong to the new-dictionary template, those above to the editor's; kHelp serves both. A
// caller's own template has to use the same numbers, because the procedures find their controls by
// id alone.
constexpr int kNewName = 1027, kBrowse = 1028, kNewLanguage = 1023;

// Ties an action code, as ORTH_AddToLex takes it and ORTH_FindLexWord returns it, to the string
// table key and default text shown for it.
struct ActionRow {
    char action;
    const char* key;
    const char* text;
};
// The row order is the order in which openEditor adds the actions, and editor.actionIndex runs
// parallel to it.
const ActionRow kActions[] = {
    {ORTH_AUTO_CHANGE_ACTION, "AutoChangeActionStr", "Auto change (use case of other word)"},
    {ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION, "AutoChangePreserveCaseActionStr",
     "Auto change (use case of checked word)"},
    {ORTH_CONDITIONAL_CHANGE_ACTION, "ConditionalChangeActionStr", "Conditionally change (use case of other word)"},
    {ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION, "ConditionalChangePreserveCaseActionStr",
     "Conditionally change (use case of checked word)"},
    {ORTH_IGNORE_ACTION, "IgnoreActionStr", "Ignore (skip)"},
    {ORTH_EXCLUDE_ACTION, "ExcludeActionStr", "Exclude (treat as misspelled)"},
};
// Must equal the number of rows in kActions, since it bounds the loops over the table and sizes
// editor.actionIndex.
constexpr int kActionCount = 6;
// The position of ORTH_IGNORE_ACTION in kActions, counted from 0; it has to move with that row
// when rows are added or reordered.
constexpr int kIgnoreRow = 4;

// What the handlers need between messages. actionIndex and languageIndex keep the positions
// CB_ADDSTRING returned, so that a selection can be turned back into a table row. newPath and
// newLanguage carry the result of the new-dictionary dialog.
struct EditorState {
    EditLexDialogParams params{};
    DialogLook look;
    int actionIndex[kActionCount] = {};
    char newPath[516] = "";
    int16_t newLanguage = kAnyLanguage;
    int languageIndex[kLanguageNameCount] = {};
};
EditorState editor;

// Valid once openEditor has run, which replaces a null session by the managed one; before that the
// pointer is null.
app::ManagedSession& session() { return *editor.params.session; }
int16_t sid() { return app::sessionId(session()); }

void message(HWND owner, const char* key, const char* text, const char* caption, const char* argument = nullptr) {
    app::showMessage(owner, key, text, "EditLexiconStr", caption, argument);
}

// The full path of the selected dictionary, or null.
const char* selectedPath(HWND dialog) {
    // CB_GETCURSEL gives -1 when nothing is selected. The pointer returned below still belongs to
    // the combo box entry: it must not be released by the caller, and it dies with removeFile or
    // freeFileData.
    LRESULT at = SendDlgItemMessageA(dialog, kFiles, CB_GETCURSEL, 0, 0);
    if (at < 0) return nullptr;
    LRESULT data = SendDlgItemMessageA(dialog, kFiles, CB_GETITEMDATA, WPARAM(at), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const char*>(data);
}

// The id is looked up by path at each use and not kept in the combo box, so nothing here holds an
// id that reopening the dictionaries could make stale. Without a selection the result is an error
// code, which the ORTH_ calls receive in place of an id.
int16_t selectedLexicon(HWND dialog) {
    const char* path = selectedPath(dialog);
    return path ? app::findUserLexiconId(session(), path) : int16_t(ORTH_FILE_OPEN_ERR);
}

// The combo box stores the path copies as plain numbers and does not free them, so they are
// released before CB_RESETCONTENT drops the last reference to them.
void freeFileData(HWND dialog) {
    LRESULT n = SendDlgItemMessageA(dialog, kFiles, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT data = SendDlgItemMessageA(dialog, kFiles, CB_GETITEMDATA, WPARAM(i), 0);
        if (data != CB_ERR && data) release(reinterpret_cast<void*>(data));
    }
    SendDlgItemMessageA(dialog, kFiles, CB_RESETCONTENT, 0, 0);
}

// Shows only the file name but attaches a copy of the full path, which the entry owns from then
// on. Two files of one name in different folders therefore look alike in the list and differ in
// their data. Returns the entry's position, or -1 with nothing left allocated.
LRESULT addFileEntry(HWND dialog, const char* path) {
    size_t n = std::strlen(path) + 1;
    char* copy = allocateArray<char>(n);
    if (!copy) return -1;
    std::memcpy(copy, path, n);
    LRESULT at = SendDlgItemMessageA(dialog, kFiles, CB_ADDSTRING, 0, LPARAM(fileNamePart(path)));
    if (at < 0) {
        release(copy);
        return -1;
    }
    SendDlgItemMessageA(dialog, kFiles, CB_SETITEMDATA, WPARAM(at), LPARAM(copy));
    return at;
}

void updateButtons(HWND dialog) {
    bool file = selectedPath(dialog) != nullptr;
    // Both tests are needed: while CBN_SELCHANGE is being handled the edit field still holds its
    // former text, so after a choice from the list the typed length alone could be 0. Deleting
    // asks for a selected word, adding accepts a typed one too.
    bool wordSelected = SendDlgItemMessageA(dialog, kWord, CB_GETCURSEL, 0, 0) >= 0;
    bool wordTyped = GetWindowTextLengthA(GetDlgItem(dialog, kWord)) > 0;
    EnableWindow(GetDlgItem(dialog, kAddWord), file && (wordTyped || wordSelected));
    EnableWindow(GetDlgItem(dialog, kDeleteWord), file && wordSelected);
    for (int id : {kImport, kExport, kRemoveFile}) EnableWindow(GetDlgItem(dialog, id), file);
}

void selectAction(HWND dialog, char action) {
    // An action that matches no row leaves -1, and CB_SETCURSEL with -1 clears the selection.
    // showDetails relies on this when it passes 0 for a word that was not found.
    WPARAM index = WPARAM(-1);
    for (int i = 0; i < kActionCount; ++i)
        if (kActions[i].action == action) index = WPARAM(editor.actionIndex[i]);
    SendDlgItemMessageA(dialog, kAction, CB_SETCURSEL, index, 0);
}

// Reads the action and other word of the selected entry from the dictionary. With no word selected
// it shows the ignore action and an empty field, the state for typing a new word.
void showDetails(HWND dialog) {
    char word[64] = "", other[64] = "";
    char action = ORTH_IGNORE_ACTION;
    LRESULT at = SendDlgItemMessageA(dialog, kWord, CB_GETCURSEL, 0, 0);
    // CB_GETLBTEXT takes no buffer size, so the length is checked first: 63 characters and the
    // terminating zero just fit, and 64 or more are not fetched. Imported words can be that long,
    // since WordReader allows 80.
    if (at >= 0 && SendDlgItemMessageA(dialog, kWord, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof word)) {
        SendDlgItemMessageA(dialog, kWord, CB_GETLBTEXT, WPARAM(at), LPARAM(word));
        int16_t r = ORTH_FindLexWord(sid(), selectedLexicon(dialog), word, other, sizeof other);
        // A positive result is the action code itself; zero or less means there is no entry to
        // show, and the other word is emptied as well.
        action = r > 0 ? char(r) : 0;
        if (r <= 0) other[0] = 0;
    }
    selectAction(dialog, action);
    SetDlgItemTextA(dialog, kOtherWord, other);
}

// Rebuilds everything that depends on the selected dictionary: word list, details, language name
// and buttons. It has to be called by hand after CB_SETCURSEL on the file box, because a selection
// made by message sends no CBN_SELCHANGE.
void fillWords(HWND dialog) {
    SendDlgItemMessageA(dialog, kWord, CB_RESETCONTENT, 0, 0);
    const char* path = selectedPath(dialog);
    char name[51];
    if (!path) {
        selectAction(dialog, ORTH_IGNORE_ACTION);
        SetDlgItemTextA(dialog, kOtherWord, "");
        app::readUIText("AnyLangStr", "Any", name, sizeof name);
        SetDlgItemTextA(dialog, kLanguage, name);
        updateButtons(dialog);
        return;
    }
    WaitCursor wait;
    int16_t lex = selectedLexicon(dialog);
    int32_t size = 0;
    int16_t format = 0, language = kAnyLanguage;
    // The call reports the size in bytes that the word list needs, and the buffer below is made
    // from it. When it fails, the word list stays empty and the language is shown as "Any".
    bool known = ORTH_GetLexInfo(sid(), lex, &size, &format, &language) >= 0;
    if (known && size > 0) {
        char* list = allocateArray<char>(size_t(size));
        if (list && ORTH_GetLex(sid(), lex, list, size) >= 0) {
            // The list is a run of zero-terminated entries closed by an empty one. An entry may
            // hold further data after a tab, and only the part before it is shown.
            for (char* entry = list; *entry;) {
                // The length is taken before the tab is cut. For "abc", tab, "def" it is 7, so the
                // step is 8 and reaches the next entry; measured after the cut it would be 3, and
                // the step of 4 would land on "def".
                size_t length = std::strlen(entry);
                if (char* tab = std::strchr(entry, '\t')) *tab = 0;
                SendDlgItemMessageA(dialog, kWord, CB_ADDSTRING, 0, LPARAM(entry));
                entry += length + 1;
            }
        }
        release(list);
    }
    // On an empty list this selects nothing, and showDetails then falls back to its empty state.
    SendDlgItemMessageA(dialog, kWord, CB_SETCURSEL, 0, 0);
    showDetails(dialog);
    const LanguageName* row = known ? findLanguageName(language) : nullptr;
    if (row)
        app::readUIText(row->nameKey, row->defaultName, name, sizeof name);
    else
        app::readUIText("AnyLangStr", "Any", name, sizeof name);
    SetDlgItemTextA(dialog, kLanguage, name);
    updateButtons(dialog);
}

// Lists the session's dictionaries and selects the first, but does not load its words; openEditor
// calls fillWords straight afterwards for that.
void fillFiles(HWND dialog) {
    freeFileData(dialog);
    for (int32_t i = 0, n = app::userLexiconCount(session()); i < n; ++i)
        if (const char* path = app::userLexiconPath(session(), i)) addFileEntry(dialog, path);
    SendDlgItemMessageA(dialog, kFiles, CB_SETCURSEL, 0, 0);
    updateButtons(dialog);
}

// One folder can be written in a long and a short form, such as "Program Files" and "PROGRA~1", so
// both are brought to the short form and compared without regard to case. Where Windows can't give
// a short path, for example for a folder that doesn't exist, the text is compared as it stands.
bool sameFolder(const char* a, const char* b) {
    char shortA[516], shortB[516];
    if (!GetShortPathNameA(a, shortA, sizeof shortA)) lstrcpynA(shortA, a, sizeof shortA);
    if (!GetShortPathNameA(b, shortB, sizeof shortB)) lstrcpynA(shortB, b, sizeof shortB);
    return lstrcmpiA(shortA, shortB) == 0;
}

// "UserLexFiles": the session's dictionaries in order, bare names for those in the user folder.
void saveFileList() {
    int32_t n = app::userLexiconCount(session());
    // Room for 515 characters and a comma for each dictionary, plus the final zero. With no
    // dictionaries this is 1 byte, and an empty list is saved.
    size_t capacity = size_t(n) * 516 + 1;
    char* list = allocateArray<char>(capacity);
    if (!list) {
        // The setting keeps its former value here, which is better than saving a list cut short.
        writeLog("out of memory");
        return;
    }
    list[0] = 0;
    size_t used = 0;
    for (int32_t i = 0; i < n; ++i) {
        const char* path = app::userLexiconPath(session(), i);
        if (!path) continue;
        const char* name = fileNamePart(path);
        char folder[516];
        // lstrcpynA counts the terminating zero, so passing the offset of the name drops the
        // backslash: in "C:\d\a.tlx" the name starts at 5, and 4 characters, "C:\d", are copied.
        lstrcpynA(folder, path, int(name - path) < 516 ? int(name - path) : 516);  // without the backslash
        const char* item = name > path && sameFolder(folder, app::appState().userLexiconFolder) ? name : path;
        int wrote = std::snprintf(list + used, capacity - used, "%s%s", used ? "," : "", item);
        // snprintf returns the length it wanted to write, not what fitted. Limiting the step keeps
        // used below capacity, so the remaining size passed on the next round can't wrap round to
        // a huge number.
        if (wrote > 0) used += std::min(size_t(wrote), capacity - used - 1);
    }
    app::writeSetting("UserLexFiles", list);
    release(list);
}

// Selects the word at index, or the last one when the list has become shorter. After deleting the
// last of 5 words, index 4 meets a count of 4 and becomes 3; with an empty list it becomes -1 and
// clears the selection.
void selectWordIndex(HWND dialog, LRESULT index) {
    LRESULT count = SendDlgItemMessageA(dialog, kWord, CB_GETCOUNT, 0, 0);
    if (index >= count) index = count - 1;
    SendDlgItemMessageA(dialog, kWord, CB_SETCURSEL, WPARAM(index), 0);
    showDetails(dialog);
    updateButtons(dialog);
}

// Takes the word from the edit field, so it serves typed and selected words alike. When no action
// is selected, the word is added with the ignore action.
void addWord(HWND dialog) {
    char word[64] = "", other[64] = "";
    GetDlgItemTextA(dialog, kWord, word, sizeof word);
    GetDlgItemTextA(dialog, kOtherWord, other, sizeof other);
    LRESULT at = SendDlgItemMessageA(dialog, kAction, CB_GETCURSEL, 0, 0);
    char action = ORTH_IGNORE_ACTION;
    for (int i = 0; i < kActionCount; ++i)
        if (editor.actionIndex[i] == at) action = kActions[i].action;
    int16_t r = ORTH_AddToLex(sid(), selectedLexicon(dialog), word, action, other);
    if (r == ORTH_OUT_OF_MEMORY_ERR) {
        message(dialog, "LexFullErrorStr", "Dictionary is full", "Edit dictionaries");
        return;
    }
    if (r < 0) {
        message(dialog, "ErrorAddingWordStr", "Can't add word", "Edit dictionaries");
        return;
    }
    // Must be read before fillWords, which empties the list and selects its first entry. It is the
    // fallback when the added word can't be found in the new list.
    LRESULT index = SendDlgItemMessageA(dialog, kWord, CB_GETCURSEL, 0, 0);
    fillWords(dialog);
    // The new word is the one to show, wherever the sorted list put it.
    LRESULT found = SendDlgItemMessageA(dialog, kWord, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(word));
    selectWordIndex(dialog, found >= 0 ? found : index < 0 ? 0 : index);
}

void deleteWord(HWND dialog) {
    char word[64] = "";
    GetDlgItemTextA(dialog, kWord, word, sizeof word);
    if (const char* path = selectedPath(dialog)) app::deleteWordFromLexiconFile(session(), path, word);
    // Kept across the refill so that the selection stays at the same place, which is then the word
    // after the deleted one. A word typed rather than chosen gives -1, and the first entry is
    // selected.
    LRESULT index = SendDlgItemMessageA(dialog, kWord, CB_GETCURSEL, 0, 0);
    fillWords(dialog);
    selectWordIndex(dialog, index < 0 ? 0 : index);
}

void addFile(HWND dialog) {
    char path[516];
    if (!askFileName(dialog, false, "OpenLexFileStr", "Add Dictionary File", "LexFileFilterStr",
                     app::defaultUIText("LexFileFilterStr"), "tlx", path))
        return;
    // A file already listed is selected, not added again. Paths are compared whole: two files
    // whose names only begin alike, or of one name in two folders, are different dictionaries.
    LRESULT n = SendDlgItemMessageA(dialog, kFiles, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT data = SendDlgItemMessageA(dialog, kFiles, CB_GETITEMDATA, WPARAM(i), 0);
        if (data != CB_ERR && data && app::samePath(reinterpret_cast<const char*>(data), path)) {
            SendDlgItemMessageA(dialog, kFiles, CB_SETCURSEL, WPARAM(i), 0);
            fillWords(dialog);
            return;
        }
    }
    // The file joins the session before it is known to be usable, because only an opened
    // dictionary can be asked for its format. Both failure paths below take it out again, and
    // saveFileList runs only after they are passed.
    app::addUserLexiconFile(session(), path);
    int16_t lex = app::findUserLexiconId(session(), path);
    if (lex < 0) {
        message(dialog, "ErrorOpeningLexStr", "Error opening dictionary file %s", "Edit dictionary", path);
        app::removeUserLexiconFile(session(), path);
        return;
    }
    int16_t format = 0;
    // A format of 0 is refused as not being a user dictionary, even though the file could be
    // opened.
    if (ORTH_GetLexInfo(sid(), lex, nullptr, &format, nullptr) < 0 || format == 0) {
        message(dialog, "BadLexFormatStr", "%s is not a user dictionary", "Edit dictionary", path);
        app::removeUserLexiconFile(session(), path);
        return;
    }
    LRESULT at = addFileEntry(dialog, path);
    // If the entry could not be made, at is -1: the selection is cleared and fillWords shows the
    // state without a dictionary.
    SendDlgItemMessageA(dialog, kFiles, CB_SETCURSEL, WPARAM(at), 0);
    fillWords(dialog);
    saveFileList();
}

void newFile(HWND dialog) {
    const char* name = editor.params.newLexTemplate;
    // A caller's template is looked up in the caller's module, the built-in "NewLexDlg" in this
    // one; mixing the two would fail to find the resource.
    HINSTANCE instance = name ? editor.params.instance : moduleInstance();
    INT_PTR r = DialogBoxParamA(instance, name ? name : "NewLexDlg", dialog, NewLexDlgProc, 0);
    // Covers Cancel as well as a dialog that could not be created, for which DialogBoxParamA
    // returns -1. OK ends with 0, and only then does editor.newPath hold a path to use. This needs
    // ORTH_CANCELLED_ERR to stay negative.
    if (r < 0) return;
    if (app::createUserLexicon(session(), editor.newPath, editor.newLanguage) < 0 ||
        app::findUserLexiconId(session(), editor.newPath) < 0) {
        message(dialog, "ErrorCreatingLexStr", "Can't create dictionary %s", "Edit dictionary", editor.newPath);
        return;
    }
    LRESULT at = addFileEntry(dialog, editor.newPath);
    SendDlgItemMessageA(dialog, kFiles, CB_SETCURSEL, WPARAM(at), 0);
    fillWords(dialog);
    saveFileList();
}

void removeFile(HWND dialog) {
    LRESULT at = SendDlgItemMessageA(dialog, kFiles, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    // The pointer has to be fetched before CB_DELETESTRING, which discards the entry's data. It is
    // released only after the session has used it to find the dictionary.
    char* path = reinterpret_cast<char*>(SendDlgItemMessageA(dialog, kFiles, CB_GETITEMDATA, WPARAM(at), 0));
    SendDlgItemMessageA(dialog, kFiles, CB_DELETESTRING, WPARAM(at), 0);
    // Selects the first remaining dictionary. When none is left the selection stays empty, and
    // fillWords clears the details and disables the file buttons.
    SendDlgItemMessageA(dialog, kFiles, CB_SETCURSEL, 0, 0);
    if (path) {
        app::removeUserLexiconFile(session(), path);
        release(path);
    }
    fillWords(dialog);
    saveFileList();
}

// The words of a plain text file: runs of letters and digits, at most 80 characters (a longer
// run goes on as the next word); "#" or ";" where a word could start comments out the line.
class WordReader {
public:
    explicit WordReader(FILE* file) : file_(file) {}
    // Reads the next word into a buffer of at least 81 bytes, 80 characters and the zero; false at
    // the end of the file, with the buffer untouched.
    bool next(char* word) {
        int c = std::fgetc(file_);
        for (;;) {
            if (c == EOF) return false;
            if (c == '#' || c == ';') {
                while (c != EOF && c != '\n') c = std::fgetc(file_);
                // Goes round again with the line end, or EOF, still in c, so the end of a file
                // that stops inside a comment is noticed by the first test.
                continue;
            }
            if (isAlnum(char(c))) break;
            c = std::fgetc(file_);
        }
        int n = 0;
        while (c != EOF && isAlnum(char(c))) {
            word[n++] = char(c);
            // Stops before reading another character, so nothing of a long run is lost: 100
            // letters in a row give one word of 80 and one of 20.
            if (n == 80) break;
            c = std::fgetc(file_);
        }
        word[n] = 0;
        return true;  // the character that ended the word is used up
    }

private:
    FILE* file_;
};

// Gathers the words in a temporary dictionary first and appends them to the selected dictionary's
// file afterwards. A text file that can't be read through, or a word that is refused, thus leaves
// the target file unchanged. Each way out after the temporary dictionary exists has to close it.
void importWords(HWND dialog) {
    char path[516];
    if (!askFileName(dialog, false, "ImportFileStr", "Import Dictionary", "ImportFileFilterStr",
                     app::defaultUIText("ImportFileFilterStr"), "txt", path))
        return;
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        message(dialog, "ErrorOpeningFileStr", "Can't open %s", "Edit dictionary", path);
        return;
    }
    WaitCursor wait;
    int16_t temporary = ORTH_CreateLex(sid(), nullptr, kAnyLanguage);
    if (temporary < 0) {
        std::fclose(in);
        message(dialog, "LexFullErrorStr", "Dictionary is full", "Edit dictionary");
        return;
    }
    WordReader reader(in);
    char word[81];
    while (reader.next(word)) {
        int16_t r = ORTH_AddToLex(sid(), temporary, word, ORTH_IGNORE_ACTION, "");
        if (r < 0) {
            std::fclose(in);
            ORTH_CloseLex(sid(), temporary);
            if (r == ORTH_OUT_OF_MEMORY_ERR)
                message(dialog, "LexFullErrorStr", "Dictionary is full", "Edit dictionary");
            else
                message(dialog, "ErrorAddingWordStr", "Can't add word", "Edit dictionary");
            return;
        }
    }
    std::fclose(in);
    int32_t size = 0;
    ORTH_GetLexInfo(sid(), temporary, &size, nullptr, nullptr);
    char* list = size > 0 ? allocateArray<char>(size_t(size)) : nullptr;
    // This is also the way out when the text gave no list at all; a size of 0 or less ends the
    // import without a message.
    if (!list || ORTH_GetLex(sid(), temporary, list, size) < 0) {
        release(list);
        ORTH_CloseLex(sid(), temporary);
        if (size > 0) message(dialog, "LexFullErrorStr", "Dictionary is full", "Edit dictionary");
        return;
    }
    const char* target = selectedPath(dialog);
    // "r+b" opens an existing file for reading and writing without emptying it, and fails when the
    // file is missing. Binary mode keeps the position arithmetic exact and writes the line ends as
    // given.
    FILE* out = target ? std::fopen(target, "r+b") : nullptr;
    if (!out) {
        release(list);
        ORTH_CloseLex(sid(), temporary);
        message(dialog, "ErrorOpeningFileStr", "Can't open %s", "Edit dictionary", target ? target : "");
        return;
    }
    // The words go at the end on lines of their own; a last line without its line end gets one
    // first, so that the first word does not run into it.
    bool needsBreak = false;
    // On an empty file the seek to one byte before the end fails, so no line break is put in front
    // of the first word.
    if (std::fseek(out, -1, SEEK_END) == 0) needsBreak = std::fgetc(out) != '\n';
    // The C library requires a seek between reading and writing on the same stream, so this is
    // needed even though the read above already ended at the end of the file.
    std::fseek(out, 0, SEEK_END);
    if (needsBreak) std::fputs("\r\n", out);
    int16_t lex = selectedLexicon(dialog);
    for (char* entry = list; *entry;) {
        size_t length = std::strlen(entry);
        if (char* tab = std::strchr(entry, '\t')) *tab = 0;
        // A word the dictionary holds already keeps its entry: a plain line, read after it,
        // would turn an automatic change or an exclusion into a word to ignore.
        char other[64];
        if (ORTH_FindLexWord(sid(), lex, entry, other, sizeof other) < 0) {
            std::fputs(entry, out);
            std::fputs("\r\n", out);
        }
        entry += length + 1;
    }
    // Buffered text may reach the disk only now, so the result of closing counts as a result of
    // writing. The steps after the message still run, because part of the words may already be in
    // the file.
    bool written = std::fclose(out) == 0;
    release(list);
    ORTH_CloseLex(sid(), temporary);
    if (!written) message(dialog, "ErrorOpeningFileStr", "Can't open %s", "Edit dictionary", target);
    // The dictionaries are read again from their files. (A change made and taken back would make
    // the dictionary merge its file only when the file's time differs from its own, and within
    // the same second it would write its old words over the imported ones.)
    app::reopenLexicons(session());
    fillWords(dialog);
    updateButtons(dialog);
}

// Writes the entries whole, with whatever follows the tab, unlike the word list on the screen,
// which shows only the first part.
void exportWords(HWND dialog) {
    char path[516];
    if (!askFileName(dialog, true, "ExportFileStr", "Export Dictionary", "ImportFileFilterStr",
                     app::defaultUIText("ImportFileFilterStr"), "txt", path))
        return;
    FILE* out = std::fopen(path, "w");
    if (!out) {
        message(dialog, "ErrorOpeningFileStr", "Can't open %s", "Edit dictionary", path);
        return;
    }
    WaitCursor wait;
    int16_t lex = selectedLexicon(dialog);
    int32_t size = 0;
    bool ok = true;
    if (ORTH_GetLexInfo(sid(), lex, &size, nullptr, nullptr) >= 0 && size > 0) {
        char* list = allocateArray<char>(size_t(size));
        if (list && ORTH_GetLex(sid(), lex, list, size) >= 0)
            for (char* entry = list; *entry; entry += std::strlen(entry) + 1)
                ok = std::fprintf(out, "%s\n", entry) >= 0 && ok;
        release(list);
    }
    // A write that failed (a full disk) is reported, not passed over as a finished export.
    if (std::fclose(out) != 0 || !ok) message(dialog, "ErrorOpeningFileStr", "Can't open %s", "Edit dictionary", path);
}

void openEditor(HWND dialog, LPARAM parameter) {
    auto* params = reinterpret_cast<EditLexDialogParams*>(parameter);
    // The parameters are copied, so the editor does not depend on the caller's structure after
    // this message. With no parameter it works on the managed session and the built-in template.
    editor.params = params ? *params : EditLexDialogParams{&app::managedSession(), nullptr, nullptr};
    if (!editor.params.session) editor.params.session = &app::managedSession();
    char text[81];
    SendDlgItemMessageA(dialog, kAction, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < kActionCount; ++i) {
        app::readUIText(kActions[i].key, kActions[i].text, text, sizeof text);
        editor.actionIndex[i] = int(SendDlgItemMessageA(dialog, kAction, CB_ADDSTRING, 0, LPARAM(text)));
    }
    SendDlgItemMessageA(dialog, kAction, CB_SETCURSEL, WPARAM(editor.actionIndex[kIgnoreRow]), 0);
    // 63 characters match the 64-byte buffers in addWord and deleteWord, so typed text is never
    // cut when it is read back.
    SendDlgItemMessageA(dialog, kWord, CB_LIMITTEXT, 63, 0);
    SendDlgItemMessageA(dialog, kOtherWord, EM_LIMITTEXT, 63, 0);
    editor.look.open(dialog);
    fillFiles(dialog);
    fillWords(dialog);
}

// --- the new-dictionary dialog -------------------------------------------------------------

void openNewLex(HWND dialog) {
    editor.newPath[0] = 0;
    editor.newLanguage = kAnyLanguage;
    char name[51];
    for (int i = 0; i < kLanguageNameCount; ++i) {
        app::readUIText(kLanguageNames[i].nameKey, kLanguageNames[i].defaultName, name, sizeof name);
        editor.languageIndex[i] = int(SendDlgItemMessageA(dialog, kNewLanguage, CB_ADDSTRING, 0, LPARAM(name)));
    }
    SendDlgItemMessageA(dialog, kNewLanguage, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog, kNewName, EM_LIMITTEXT, 515, 0);
}

// Moves the fields into editor.newPath and editor.newLanguage for newFile. False means the dialog
// has to stay open.
bool acceptNewLex(HWND dialog) {
    char name[516] = "";
    GetDlgItemTextA(dialog, kNewName, name, sizeof name);
    // A dictionary needs a name: OK with an empty field would make a file called ".TLX".
    if (!name[0]) return false;
    app::resolvePath(name, app::appState().userLexiconFolder, editor.newPath);
    if (!std::strchr(editor.newPath, '.') && std::strlen(editor.newPath) + 4 < sizeof editor.newPath)
        std::strcat(editor.newPath, ".TLX");
    LRESULT at = SendDlgItemMessageA(dialog, kNewLanguage, CB_GETCURSEL, 0, 0);
    editor.newLanguage = kAnyLanguage;
    // Turns the selected position back into a language id; with nothing selected kAnyLanguage
    // remains.
    for (int i = 0; i < kLanguageNameCount; ++i)
        if (editor.languageIndex[i] == at) editor.newLanguage = kLanguageNames[i].id;
    return true;
}

}  // namespace

}  // namespace orth::ui

using namespace orth::ui;

extern "C" ORTH_API INT_PTR CALLBACK NewLexDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    static DialogLook look;
    switch (message) {
        case WM_INITDIALOG:
            openNewLex(dialog);
            // Borrows the editor's font. The editor waits in newFile while this dialog runs, so
            // the font outlasts its use here.
            look.open(dialog, editor.look.font());
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return look.colour(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kBrowse: {
                    char path[516];
                    if (askFileName(dialog, true, "NewLexFileStr", "Create Dictionary File", "LexFileFilterStr",
                                    orth::app::defaultUIText("LexFileFilterStr"), "tlx", path))
                        SetDlgItemTextA(dialog, kNewName, path);
                    return TRUE;
                }
                case IDOK:
                    if (!acceptNewLex(dialog)) {
                        MessageBeep(MB_ICONEXCLAMATION);
                        SetFocus(GetDlgItem(dialog, kNewName));
                        return TRUE;
                    }
                    look.close();
                    EndDialog(dialog, 0);
                    return TRUE;
                case IDCANCEL:
                    look.close();
                    EndDialog(dialog, ORTH_CANCELLED_ERR);
                    return TRUE;
                case kHelp:
                    showHelp(dialog, 400);
                    return TRUE;
            }
            break;
    }
    return FALSE;
}

extern "C" ORTH_API INT_PTR CALLBACK EditLexDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            openEditor(dialog, lParam);
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            // For the WM_CTLCOLOR messages a dialog procedure returns the brush itself, not TRUE
            // with a separate result.
            return editor.look.colour(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND: {
            int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case kWord:
                    if (code == CBN_SELCHANGE) {
                        showDetails(dialog);
                        updateButtons(dialog);
                    } else if (code == CBN_EDITCHANGE || code == CBN_SELENDOK) {
                        updateButtons(dialog);
                    }
                    return TRUE;
                case kFiles:
                    if (code == CBN_SELCHANGE) fillWords(dialog);
                    return TRUE;
                case kAddWord:
                    addWord(dialog);
                    return TRUE;
                case kDeleteWord:
                    deleteWord(dialog);
                    return TRUE;
                case kAddFile:
                    addFile(dialog);
                    return TRUE;
                case kNewFile:
                    newFile(dialog);
                    return TRUE;
                case kRemoveFile:
                    removeFile(dialog);
                    return TRUE;
                case kImport:
                    importWords(dialog);
                    return TRUE;
                case kExport:
                    exportWords(dialog);
                    return TRUE;
                case kHelp:
                    showHelp(dialog, 300);
                    return TRUE;
                case IDCANCEL:
                    // Closing the window by its caption button arrives here too, as the default
                    // dialog handling turns it into IDCANCEL. The path copies must be freed while
                    // the combo box still exists. The result is 0, since there is nothing to take
                    // back: changes were made as they were asked for.
                    editor.look.close();
                    freeFileData(dialog);
                    EndDialog(dialog, 0);
                    return TRUE;
            }
            break;
        }
    }
    return FALSE;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_EditLexDlgTmplt(HWND parent, HINSTANCE instance, const char* name,
                                                           const char* newLexTemplate) {
    // Static, but openEditor takes its own copy, so a second call that is turned away as busy does
    // not disturb the open editor.
    static EditLexDialogParams params;
    params = {&orth::app::managedSession(), instance, newLexTemplate};
    return runLibraryDialog(parent, instance, name, "EditLexDlg", EditLexDlgProc, reinterpret_cast<LPARAM>(&params));
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_EditLexDlg(HWND parent) {
    return ORTH_EditLexDlgTmplt(parent, nullptr, nullptr, nullptr);
}
