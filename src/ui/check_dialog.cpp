// The check-spelling dialog: a whole text corrected problem by problem. The managed session
// holds the working text and does the checking; the dialog shows each problem, turns the user's
// answer into session operations and mirrors every change into the host's control.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "engine/alloc.h"
#include "engine/log.h"
#include "orth.h"
#include "ui/dialog_common.h"
#include "ui/lex_dialog.h"
#include "ui/text_control.h"
#include "ui/ui_common.h"

namespace orth::ui {

namespace {

constexpr int kLabel = 1011, kChangeTo = 1012, kSuggestions = 1009, kDictionaries = 1013, kIgnore = 1001,
              kIgnoreAll = 1002, kAdd = 1005, kChange = 1003, kChangeAll = 1004, kSuggest = 1006, kUndo = 1007,
              kOptions = 1031, kEditLex = 1014, kHelp = 1055, kText = 1050;
constexpr UINT_PTR kStartTimer = 4321;

struct CheckDialogParams {
    app::ManagedSession* session;
    HWND control;
    int32_t offset;
    int16_t showText;
    int32_t capacity;
    HINSTANCE instance;
    const char* checkTemplate;
    const char* optionsTemplate;
    const char* editLexTemplate;
    const char* newLexTemplate;
};

struct CheckState {
    CheckDialogParams* params = nullptr;
    bool doubled = false;
    DialogLook look;
};
CheckState check;

app::ManagedSession& session() { return *check.params->session; }

void uiText(const char* key, const char* fallback, char* out, size_t size) {
    app::readUIText(key, fallback, out, size);
}

bool edited(HWND dialog) { return SendDlgItemMessageA(dialog, kChangeTo, EM_CANUNDO, 0, 0) != 0; }

bool deleteMode(HWND dialog) {
    return (check.doubled && !edited(dialog)) || GetWindowTextLengthA(GetDlgItem(dialog, kChangeTo)) == 0;
}

void rememberOrigin(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    app::appState().dialogOriginX = int16_t(r.left);
    app::appState().dialogOriginY = int16_t(r.top);
}

void place(HWND dialog) {
    RECT box;
    GetWindowRect(dialog, &box);
    int width = box.right - box.left, height = box.bottom - box.top;
    app::AppState& state = app::appState();
    if (state.originFixed) {
        RECT desktop;
        GetWindowRect(GetDesktopWindow(), &desktop);
        int x = state.dialogOriginX, y = state.dialogOriginY;
        if (x >= desktop.left && x < desktop.right - width && y >= desktop.top && y < desktop.bottom - height) {
            SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
    HWND control = check.params->control;
    if (!control || control == GetDlgItem(dialog, kText)) return;
    int32_t start = 0, end = 0;
    getSelection(control, &start, &end);
    POINTL at{0, 0};
    if (pointFromChar(control, start, &at) < 0) return;
    POINT p{LONG(at.x), LONG(at.y)};
    ClientToScreen(control, &p);
    // Only a dialog that covers the word moves: above it when there is room, else below it.
    if (!PtInRect(&box, p)) return;
    int y = box.top;
    if (p.y > height)
        y = p.y - 20 - height;
    else if (box.bottom + (p.y - box.top) < GetSystemMetrics(SM_CYSCREEN))
        y = p.y + 40;
    if (y != box.top) SetWindowPos(dialog, nullptr, box.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    rememberOrigin(dialog);
}

// Puts a change of the session's text into the control: the range at pos of `length`
// characters becomes `text`.
void mirror(HWND dialog, int32_t pos, int32_t length, const char* text) {
    HWND control = check.params->control;
    if (!control) return;
    int32_t at = pos + check.params->offset;
    setSelection(control, at, at + length);
    scrollToCaret(control);
    place(dialog);
    replaceSelection(control, text);
}

void showRange(HWND dialog, int32_t pos, int32_t length) {
    HWND control = check.params->control;
    if (!control) return;
    setSelection(control, pos + check.params->offset, pos + check.params->offset + length);
    scrollToCaret(control);
    place(dialog);
}

void updateButtons(HWND dialog) {
    char text[81];
    bool isEdited = edited(dialog);
    bool remove = deleteMode(dialog);
    bool suggestion = SendDlgItemMessageA(dialog, kSuggestions, LB_GETCURSEL, 0, 0) >= 0;
    uiText(isEdited ? "UndoEditStr" : "IgnoreStr", isEdited ? "Undo &edit" : "&Ignore", text, sizeof text);
    SetDlgItemTextA(dialog, kIgnore, text);
    uiText(remove ? "DeleteStr" : "ReplaceStr", remove ? "&Delete" : "&Change", text, sizeof text);
    SetDlgItemTextA(dialog, kChange, text);
    EnableWindow(GetDlgItem(dialog, kIgnoreAll), !remove);
    EnableWindow(GetDlgItem(dialog, kChange), remove || isEdited || suggestion);
    EnableWindow(GetDlgItem(dialog, kChangeAll), !remove && (isEdited || suggestion));
    EnableWindow(GetDlgItem(dialog, kAdd),
                 !remove && SendDlgItemMessageA(dialog, kDictionaries, CB_GETCURSEL, 0, 0) >= 0);
    EnableWindow(GetDlgItem(dialog, kSuggest), !remove && app::currentDepth(session()) < 100);
    EnableWindow(GetDlgItem(dialog, kUndo), app::undoAvailable(session()));
}

void closeCheck(HWND dialog, INT_PTR result) {
    KillTimer(dialog, kStartTimer);
    check.look.close();
    LRESULT at = SendDlgItemMessageA(dialog, kDictionaries, CB_GETCURSEL, 0, 0);
    if (at >= 0) {
        char name[516] = "";
        if (SendDlgItemMessageA(dialog, kDictionaries, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof name)) {
            SendDlgItemMessageA(dialog, kDictionaries, CB_GETLBTEXT, WPARAM(at), LPARAM(name));
            app::writeSetting("LastSelectedLex", name);
        }
    }
    if (!app::appState().originFixed) rememberOrigin(dialog);
    LRESULT n = SendDlgItemMessageA(dialog, kDictionaries, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT data = SendDlgItemMessageA(dialog, kDictionaries, CB_GETITEMDATA, WPARAM(i), 0);
        if (data != CB_ERR && data) release(reinterpret_cast<void*>(data));
    }
    SendDlgItemMessageA(dialog, kDictionaries, CB_RESETCONTENT, 0, 0);
    EndDialog(dialog, result);
}

// A caller's buffer takes the text back at the end: a change that would not fit in it is refused
// before it is made, so that the text is never cut.
bool fitsCallersBuffer(size_t removed, size_t inserted) {
    if (check.params->capacity <= 0) return true;
    size_t length = std::strlen(app::workingText(session()));
    return length - removed + inserted < size_t(check.params->capacity);
}

void failReplacing(HWND dialog) {
    app::showMessage(dialog, "ErrorReplacingWordStr", "Can't replace word; probably out of space", "CheckSpellingStr",
                     "Check spelling");
    closeCheck(dialog, ORTH_BUFFER_TOO_SMALL_ERR);
}

void fillDictionaries(HWND dialog) {
    LRESULT kept = SendDlgItemMessageA(dialog, kDictionaries, CB_GETCURSEL, 0, 0);
    LRESULT n = SendDlgItemMessageA(dialog, kDictionaries, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT data = SendDlgItemMessageA(dialog, kDictionaries, CB_GETITEMDATA, WPARAM(i), 0);
        if (data != CB_ERR && data) release(reinterpret_cast<void*>(data));
    }
    SendDlgItemMessageA(dialog, kDictionaries, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0, count = app::userLexiconCount(session()); i < count; ++i) {
        const char* path = app::userLexiconPath(session(), i);
        if (!path) continue;
        size_t size = std::strlen(path) + 1;
        char* copy = allocateArray<char>(size);
        if (!copy) continue;
        std::memcpy(copy, path, size);
        LRESULT at = SendDlgItemMessageA(dialog, kDictionaries, CB_ADDSTRING, 0, LPARAM(fileNamePart(path)));
        if (at >= 0)
            SendDlgItemMessageA(dialog, kDictionaries, CB_SETITEMDATA, WPARAM(at), LPARAM(copy));
        else
            release(copy);
    }
    n = SendDlgItemMessageA(dialog, kDictionaries, CB_GETCOUNT, 0, 0);
    SendDlgItemMessageA(dialog, kDictionaries, CB_SETCURSEL, WPARAM(kept >= 0 && kept < n ? kept : 0), 0);
    // The dictionary chosen last time, by its whole name (a name that only begins alike is another).
    char last[516];
    app::readSetting("LastSelectedLex", "", last, sizeof last);
    LRESULT found =
        last[0] ? SendDlgItemMessageA(dialog, kDictionaries, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(fileNamePart(last)))
                : CB_ERR;
    if (found >= 0) SendDlgItemMessageA(dialog, kDictionaries, CB_SETCURSEL, WPARAM(found), 0);
}

void suggest(HWND dialog) {
    WaitCursor wait;
    SendDlgItemMessageA(dialog, kSuggestions, LB_RESETCONTENT, 0, 0);
    char word[64] = "";
    GetDlgItemTextA(dialog, kChangeTo, word, sizeof word);
    app::suggestFor(session(), word);
    for (int32_t i = 0, n = app::suggestionCount(session()); i < n; ++i)
        if (const Suggestion* s = app::suggestionAt(session(), i))
            SendDlgItemMessageA(dialog, kSuggestions, LB_ADDSTRING, 0, LPARAM(s->word));
    if (SendDlgItemMessageA(dialog, kSuggestions, LB_GETCOUNT, 0, 0) > 0)
        SendDlgItemMessageA(dialog, kSuggestions, LB_SETCURSEL, 0, 0);
    updateButtons(dialog);
}

void setChangeTo(HWND dialog, const char* word) {
    SetDlgItemTextA(dialog, kChangeTo, word);
    SendDlgItemMessageA(dialog, kChangeTo, EM_SETMODIFY, FALSE, 0);
    SendDlgItemMessageA(dialog, kChangeTo, EM_EMPTYUNDOBUFFER, 0, 0);
}

void findNext(HWND dialog) {
    SendDlgItemMessageA(dialog, kSuggestions, LB_RESETCONTENT, 0, 0);
    updateButtons(dialog);
    // Two automatic changes that turn a word into each other must not loop for ever.
    int32_t lastPosition = -1, lastLength = 0;
    int repeats = 0;
    int16_t r;
    for (;;) {
        r = app::resumeCheck(session());
        if (r < 0) {
            writeLog("ORTHU_Resume returned %hd", r);
            closeCheck(dialog, 0);
            return;
        }
        if (r == ORTH_CHECK_END_OF_TEXT) {
            closeCheck(dialog, 0);
            return;
        }
        if (!(r & ORTH_CHECK_AUTO_CHANGE)) break;
        int32_t at = app::cursor(session());
        if (lastPosition >= 0 && at >= lastPosition && at <= lastPosition + lastLength) {
            if (++repeats >= 5) {
                app::skipWord(session());
                continue;
            }
        } else {
            repeats = 0;
        }
        int32_t length = int32_t(std::strlen(app::problemWord(session())));
        char replacement[64];
        lstrcpynA(replacement, app::replacementWord(session()), sizeof replacement);
        if (!fitsCallersBuffer(size_t(length), std::strlen(replacement)) || app::replaceWord(session()) < 0) {
            failReplacing(dialog);
            return;
        }
        mirror(dialog, at, length, replacement);
        lastPosition = at;
        lastLength = int32_t(std::strlen(replacement));
    }
    setChangeTo(dialog, app::problemWord(session()));
    check.doubled = r == ORTH_CHECK_DOUBLED_WORD;
    char label[81] = "";
    if (r == ORTH_CHECK_MISSPELLED)
        uiText("MisspelledWordStr", "Not in Dictionar&y:", label, sizeof label);
    else if (r == ORTH_CHECK_CONDITIONAL_CHANGE)
        uiText("ConsiderReplacingStr", "Consid&er changing:", label, sizeof label);
    else if (r == ORTH_CHECK_DOUBLED_WORD)
        uiText("DoubledWordStr", "Dou&bled word:", label, sizeof label);
    else if (r & ORTH_CHECK_CAPITALIZATION)
        uiText("CapitalizationStr", "Ca&pitalization:", label, sizeof label);
    if (label[0]) SetDlgItemTextA(dialog, kLabel, label);
    if (r & (ORTH_CHECK_MISSPELLED | ORTH_CHECK_CAPITALIZATION)) {
        suggest(dialog);
    } else if (r == ORTH_CHECK_CONDITIONAL_CHANGE) {
        SendDlgItemMessageA(dialog, kSuggestions, LB_ADDSTRING, 0, LPARAM(app::replacementWord(session())));
        SendDlgItemMessageA(dialog, kSuggestions, LB_SETCURSEL, 0, 0);
    }
    showRange(dialog, app::cursor(session()), int32_t(std::strlen(app::problemWord(session()))));
    updateButtons(dialog);
}

// The replacement the user chose: the edited change-to box, else the selected suggestion.
void chosenReplacement(HWND dialog, char* out, size_t size) {
    out[0] = 0;
    if (SendDlgItemMessageA(dialog, kChangeTo, EM_GETMODIFY, 0, 0)) {
        GetDlgItemTextA(dialog, kChangeTo, out, int(size));
        return;
    }
    LRESULT at = SendDlgItemMessageA(dialog, kSuggestions, LB_GETCURSEL, 0, 0);
    if (at >= 0 && SendDlgItemMessageA(dialog, kSuggestions, LB_GETTEXTLEN, WPARAM(at), 0) < LRESULT(size))
        SendDlgItemMessageA(dialog, kSuggestions, LB_GETTEXT, WPARAM(at), LPARAM(out));
    else
        GetDlgItemTextA(dialog, kChangeTo, out, int(size));
}

void changeOrDelete(HWND dialog) {
    char buttonText[81], deleteText[81];
    GetDlgItemTextA(dialog, kChange, buttonText, sizeof buttonText);
    uiText("DeleteStr", "&Delete", deleteText, sizeof deleteText);
    if (!std::strcmp(buttonText, deleteText)) {
        int32_t at = app::deleteCurrentWord(session());
        if (at < 0) return failReplacing(dialog);
        mirror(dialog, at, int32_t(std::strlen(app::problemWord(session()))), "");
    } else {
        char replacement[128];
        chosenReplacement(dialog, replacement, sizeof replacement);
        app::setReplacementWord(session(), replacement);
        int32_t at = app::cursor(session());
        int32_t length = int32_t(std::strlen(app::problemWord(session())));
        if (!fitsCallersBuffer(size_t(length), std::strlen(app::replacementWord(session()))) ||
            app::replaceWord(session()) < 0)
            return failReplacing(dialog);
        mirror(dialog, at, length, app::replacementWord(session()));
    }
    SetFocus(dialog);
    findNext(dialog);
}

void undo(HWND dialog) {
    app::undoChange(session());
    mirror(dialog, app::undonePosition(session()), int32_t(std::strlen(app::undoneInsertedText(session()))),
           app::undoneReplacedText(session()));
    updateButtons(dialog);
    findNext(dialog);
}

void addToDictionary(HWND dialog) {
    LRESULT at = SendDlgItemMessageA(dialog, kDictionaries, CB_GETCURSEL, 0, 0);
    LRESULT data = at >= 0 ? SendDlgItemMessageA(dialog, kDictionaries, CB_GETITEMDATA, WPARAM(at), 0) : CB_ERR;
    if (data != CB_ERR && data) {
        const char* path = reinterpret_cast<const char*>(data);
        if (app::addWordToLexiconFile(session(), path, app::problemWord(session()), ORTH_IGNORE_ACTION, "") < 0) {
            app::showMessage(dialog, "ErrorSavingLexStr", "Can't add word to user dictionary", "CheckSpellingStr",
                             "Check spelling");
            // The word still passes for the rest of the session, as the user asked.
            app::ignoreAll(session());
        }
    }
    app::skipWord(session());
    findNext(dialog);
}

void openCheck(HWND dialog, LPARAM parameter) {
    check.params = reinterpret_cast<CheckDialogParams*>(parameter);
    check.doubled = false;
    HWND text = GetDlgItem(dialog, kText);
    if (check.params->showText) {
        EnableWindow(text, TRUE);
        ShowWindow(text, SW_SHOW);
        SendMessageA(text, EM_LIMITTEXT, WPARAM(check.params->capacity), 0);
        SetWindowTextA(text, app::workingText(session()));
        check.params->control = text;
        check.params->offset = 0;
    } else if (text) {
        // The dialog ends where the hidden text box begins.
        RECT box, window;
        GetWindowRect(text, &box);
        GetWindowRect(dialog, &window);
        SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, box.top - window.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    check.look.open(dialog);
    SendDlgItemMessageA(dialog, kChangeTo, EM_LIMITTEXT, 127, 0);
    fillDictionaries(dialog);
    app::AppState& state = app::appState();
    if (state.originFixed || !check.params->control || check.params->control == text) place(dialog);
    if (check.params->showText)
        SetTimer(dialog, kStartTimer, 1, nullptr);
    else
        findNext(dialog);
}

// Runs the dialog over a text: the session's working text is copied back into it afterwards.
int32_t runCheck(HWND parent, CheckDialogParams& params, char* text, int32_t length, int32_t size) {
    text[length] = 0;
    if (app::setWorkingText(*params.session, text) < 0) return ORTH_OUT_OF_MEMORY_ERR;
    check.params = &params;
    HINSTANCE instance = params.checkTemplate ? params.instance : moduleInstance();
    INT_PTR result = DialogBoxParamA(instance, params.checkTemplate ? params.checkTemplate : "CheckSpellingDlg", parent,
                                     SpellCheckDlgProc, reinterpret_cast<LPARAM>(&params));
    lstrcpynA(text, app::workingText(*params.session), size);
    app::appState().wordsChecked += app::countWords(*params.session);
    check.params = nullptr;
    if (result == -1) return ORTH_NOT_SUPPORTED_ERR;
    if (result < 0) return int32_t(result);
    return int32_t(std::strlen(text));
}

// A length is returned as a 16-bit result: one too large for it must not read as a failure.
int16_t lengthResult(int32_t r) { return r < 0 ? int16_t(r) : r > 0x7FFF ? int16_t(0x7FFF) : int16_t(r); }

}  // namespace

}  // namespace orth::ui

using namespace orth;
using namespace orth::ui;

extern "C" ORTH_API INT_PTR CALLBACK SpellCheckDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            openCheck(dialog, lParam);
            return TRUE;
        case WM_TIMER:
            if (wParam == kStartTimer) {
                KillTimer(dialog, kStartTimer);
                findNext(dialog);
            }
            return TRUE;
        case WM_MOVE:
            if (check.params && IsWindowVisible(dialog)) rememberOrigin(dialog);
            return FALSE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            return check.look.colour(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND: {
            if (!check.params) return FALSE;
            int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case kIgnore:
                    if (edited(dialog)) {
                        SendDlgItemMessageA(dialog, kChangeTo, EM_UNDO, 0, 0);
                        setChangeTo(dialog, app::problemWord(session()));
                        updateButtons(dialog);
                    } else {
                        app::skipWord(session());
                        findNext(dialog);
                    }
                    return TRUE;
                case kIgnoreAll:
                    app::ignoreAll(session());
                    findNext(dialog);
                    return TRUE;
                case kChange:
                    changeOrDelete(dialog);
                    return TRUE;
                case kChangeAll: {
                    char replacement[128];
                    chosenReplacement(dialog, replacement, sizeof replacement);
                    app::setReplacementWord(session(), replacement);
                    app::changeAll(session());
                    findNext(dialog);
                    return TRUE;
                }
                case kAdd:
                    addToDictionary(dialog);
                    return TRUE;
                case kSuggest:
                    suggest(dialog);
                    return TRUE;
                case kUndo:
                    undo(dialog);
                    return TRUE;
                case kSuggestions:
                    if (code == LBN_DBLCLK) changeOrDelete(dialog);
                    if (code == LBN_SELCHANGE) updateButtons(dialog);
                    return TRUE;
                case kChangeTo:
                    if (code == EN_CHANGE) {
                        app::setCurrentDepth(session(), app::minimumDepth(session()));
                        updateButtons(dialog);
                    }
                    return TRUE;
                case kEditLex: {
                    EditLexDialogParams p{check.params->session, check.params->instance, check.params->newLexTemplate};
                    const char* name = check.params->editLexTemplate;
                    DialogBoxParamA(name ? check.params->instance : moduleInstance(), name ? name : "EditLexDlg",
                                    dialog, EditLexDlgProc, reinterpret_cast<LPARAM>(&p));
                    fillDictionaries(dialog);
                    updateButtons(dialog);
                    return TRUE;
                }
                case kOptions: {
                    app::ManagedSession* s = check.params->session;
                    const char* name = check.params->optionsTemplate;
                    DialogBoxParamA(name ? check.params->instance : moduleInstance(), name ? name : "OptionsDlg",
                                    dialog, OptionsDlgProc, reinterpret_cast<LPARAM>(&s));
                    updateButtons(dialog);
                    return TRUE;
                }
                case kHelp:
                    showHelp(dialog, 100);
                    return TRUE;
                case IDCANCEL:
                    closeCheck(dialog, ORTH_CANCELLED_ERR);
                    return TRUE;
            }
            break;
        }
    }
    return FALSE;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckCtrlDlgTmplt(HWND parent, HWND control, int16_t selectionOnly,
                                                             HINSTANCE instance, const char* checkTemplate,
                                                             const char* editLexTemplate, const char* optionsTemplate,
                                                             const char* newLexTemplate) {
    app::AppState& state = app::appState();
    if (state.dialogActive) return ORTH_BUSY_ERR;
    CheckDialogParams params{nullptr,         control,       0, 0, 0, instance, checkTemplate, optionsTemplate,
                             editLexTemplate, newLexTemplate};
    state.wordsChecked = 0;
    int16_t r = app::ensureInitialised();
    if (r < 0) return r;
    // A control that is not there has no text to check.
    if (!control || !IsWindow(control)) return ORTH_NOT_SUPPORTED_ERR;
    params.session = &app::managedSession();
    state.dialogActive = true;
    int32_t length = getTextLength(control);
    bool selection = false;
    if (selectionOnly) {
        int32_t start = 0, end = 0;
        getSelection(control, &start, &end);
        // An empty selection checks the whole control.
        if (start < end) {
            params.offset = start;
            length = end - start;
            selection = true;
        }
    }
    // Room for the text as the control streams it (a paragraph break may come as two
    // characters) and for replacements to grow.
    int32_t size = 2 * length + 1 + (length / 4 > 256 ? length / 4 : 256);
    char* text = allocateArray<char>(size_t(size));
    if (!text) {
        writeLog("Out of memory");
        state.dialogActive = false;
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    int32_t got = selection ? getSelectedText(control, text, size) : getControlText(control, text, size);
    if (got < 0) got = 0;
    int32_t result = runCheck(parent, params, text, got, size);
    release(text);
    state.dialogActive = false;
    return lengthResult(result);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckCtrlDlg(HWND parent, HWND control, int16_t selectionOnly) {
    return ORTH_CheckCtrlDlgTmplt(parent, control, selectionOnly, nullptr, nullptr, nullptr, nullptr, nullptr);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckBlockDlgTmplt(HWND parent, char* text, int32_t textLength,
                                                              int32_t bufferSize, int16_t showText, HINSTANCE instance,
                                                              const char* checkTemplate, const char* editLexTemplate,
                                                              const char* optionsTemplate, const char* newLexTemplate) {
    app::AppState& state = app::appState();
    if (state.dialogActive) return ORTH_BUSY_ERR;
    int16_t r = app::ensureInitialised();
    if (r < 0) return r;
    // The text must fit in its buffer with its NUL, or the first step would write past it.
    if (!text || textLength < 0 || bufferSize <= textLength) return ORTH_BUFFER_TOO_SMALL_ERR;
    CheckDialogParams params{
        &app::managedSession(), nullptr,       0, showText, bufferSize, instance, checkTemplate, optionsTemplate,
        editLexTemplate,        newLexTemplate};
    state.wordsChecked = 0;
    state.dialogActive = true;
    int32_t result = runCheck(parent, params, text, textLength, bufferSize);
    state.dialogActive = false;
    return lengthResult(result);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckBlockDlg(HWND parent, char* text, int32_t textLength,
                                                         int32_t bufferSize, int16_t showText) {
    return ORTH_CheckBlockDlgTmplt(parent, text, textLength, bufferSize, showText, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
}
