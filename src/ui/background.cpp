// Background checking: the parent of a host's rich-edit control gets our window procedure, which
// checks each word as the caret leaves it, checks pasted text as a whole, marks misspellings in
// red through the character format and offers suggestions on a right click.
#include "ui/background.h"

#include <windows.h>
// clang-format off
#include <commdlg.h>
// clang-format on

#include <cstdio>
#include <cstring>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "engine/alloc.h"
#include "engine/char_table.h"
#include "orth.h"
#include "ui/text_control.h"
#include "ui/ui_common.h"

namespace orth::ui {

namespace {

app::ManagedSession& ms() { return app::managedSession(); }

constexpr int kMenuId = 101;
constexpr UINT kFirstSuggestion = 40013;
constexpr int kMaxSuggestions = 16;
constexpr UINT kIgnoreAll = 40030;
constexpr UINT kAdd = 40031;
constexpr int16_t kShownAsMisspelled = 0x3D;
constexpr char kPreviousProc[] = "orth.previousProc";

enum class CaretState { NotInWord = 0, InWord = 1, InMarkedWord = 2 };

struct Watch {
    HWND control = nullptr;
    HWND parent = nullptr;
    char addTo[516] = "";
    CaretState state = CaretState::NotInWord;
    int32_t wordStart = -1;
    int32_t lastLength = 0;
    int32_t lastSelStart = -1, lastCaret = -1;  // the selection as last seen
    int32_t rightClick = -1;
    bool busy = false;
    bool active = false;
    COLORREF colour = 255;
};
Watch watch;

bool inWord(char c) { return isAlnum(c) || c == '.' || c == '\'' || c == '\x92'; }
bool isApostrophe(char c) { return c == '\'' || c == '\x92'; }

}  // namespace

Word wordAt(HWND control, int32_t position) {
    Word w;
    int32_t windowStart = position > 63 ? position - 63 : 0;
    char text[128];
    int32_t n = getTextRange(control, windowStart, position + 63, text, sizeof text);
    if (n < 0) n = 0;
    text[n] = 0;
    int32_t i = position - windowStart;
    if (i > n) i = n;
    if (i < 0) i = 0;
    while (i > 0 && inWord(text[i - 1])) --i;
    // A word may stand after an opening quote or a stop ('helo'): it starts at its first letter
    // or digit, as long as that is not past the position.
    while (i < position - windowStart && i < n && !isAlnum(text[i])) ++i;
    if (!isAlnum(text[i])) return w;
    w.start = windowStart + i;
    bool innerDot = false;
    int run = 0, longestRun = 0, stored = 0, length = 0;
    for (int32_t j = i; j < n && inWord(text[j]); ++j, ++length) {
        if (text[j] == '.' && j > i && isAlnum(text[j - 1]) && isAlnum(text[j + 1])) innerDot = true;
        run = isAlnum(text[j]) ? run + 1 : 0;
        if (run > longestRun) longestRun = run;
        if (stored < 63) w.text[stored++] = text[j];
    }
    // An abbreviation (e.g.) keeps its final stop; a sentence's stop (etc., example.com.) goes.
    bool keepStop = innerDot && longestRun <= 2;
    while (!keepStop && length > 0 && text[i + length - 1] == '.') {
        --length;
        if (stored > length) stored = length;
    }
    w.text[stored] = 0;
    w.length = length;
    return w;
}

namespace {

Word watchedWordAt(int32_t position) { return wordAt(watch.control, position); }

// A trailing apostrophe belongs to a plural possessive (dogs') only.
void checkableWord(const char* word, char* out) {
    std::strncpy(out, word, 63);
    out[63] = 0;
    size_t n = std::strlen(out);
    if (n > 1 && isApostrophe(out[n - 1]) && out[n - 2] != 's' && out[n - 2] != 'S') out[n - 1] = 0;
}

bool colourIsMark(const CHARFORMATA& f) {
    return (f.dwMask & CFM_COLOR) && !(f.dwEffects & CFE_AUTOCOLOR) && f.crTextColor == watch.colour;
}

// The format of a range, the selection put back afterwards.
CHARFORMATA formatOf(int32_t start, int32_t end) {
    int32_t s, e;
    getSelection(watch.control, &s, &e);
    bool move = s != start || e != end;
    if (move) setSelection(watch.control, start, end);
    CHARFORMATA f{};
    getCharFormat(watch.control, &f);
    if (move) setSelection(watch.control, s, e);
    return f;
}

bool isMarked(int32_t start, int32_t end) { return colourIsMark(formatOf(start, end)); }

void markRange(int32_t start, int32_t end, bool mark) {
    int32_t s, e;
    getSelection(watch.control, &s, &e);
    setSelection(watch.control, start, end);
    CHARFORMATA f{};
    getCharFormat(watch.control, &f);
    bool uniformlyNotRed = (f.dwMask & CFM_COLOR) && !colourIsMark(f);
    if (mark && !colourIsMark(f)) {
        CHARFORMATA kept = f;
        f.dwMask |= CFM_COLOR;
        f.dwEffects &= ~CFE_AUTOCOLOR;
        f.crTextColor = watch.colour;
        setCharFormat(watch.control, &f);
        // Text typed after the word must not come out red.
        setSelection(watch.control, end, end);
        setCharFormat(watch.control, &kept);
    } else if (!mark && !uniformlyNotRed) {
        // Only red is taken away: a host's own colours stay, and clean words add nothing to the
        // control's undo stack.
        f.dwMask |= CFM_COLOR;
        f.dwEffects &= ~CFE_AUTOCOLOR;
        f.crTextColor = 0;
        setCharFormat(watch.control, &f);
    }
    setSelection(watch.control, s, e);
}

// Replaces a range and puts the user's selection back where it was in the text, moved by the
// change in length when it lay after the range.
void replaceRange(int32_t start, int32_t end, const char* replacement) {
    int32_t s, e;
    getSelection(watch.control, &s, &e);
    setSelection(watch.control, start, end);
    replaceSelection(watch.control, replacement);
    int32_t delta = int32_t(std::strlen(replacement)) - (end - start);
    if (s >= end) s += delta;
    if (e >= end) e += delta;
    setSelection(watch.control, s, e);
}

int16_t judged(int16_t r) {
    if (r > 0 && (r & ORTH_CHECK_AUTO_CHANGE) && !app::autoCorrect(ms()))
        r = int16_t((r & ~ORTH_CHECK_AUTO_CHANGE) | ORTH_CHECK_CONDITIONAL_CHANGE);
    return r;
}

// Checks one word at start; true when an automatic change replaced it.
bool checkWordAt(const char* word, int32_t start) {
    WaitCursor wait;
    char w[64];
    checkableWord(word, w);
    int32_t length = int32_t(std::strlen(w));
    if (length == 0) return false;
    char replacement[64] = "";
    int16_t r = judged(ORTH_CheckWord(app::sessionId(ms()), w, replacement, sizeof replacement));
    if (r < 0) return false;
    if (r & kShownAsMisspelled) markRange(start, start + length, true);
    if (r == 0) markRange(start, start + length, false);
    if (r == ORTH_CHECK_AUTO_CHANGE) {
        replaceRange(start, start + length, replacement);
        return true;
    }
    return false;
}

// Checks the text that ends at the caret and began count characters before it.
void checkNewText(int32_t count) {
    int32_t s, caret;
    getSelection(watch.control, &s, &caret);
    int32_t windowStart = caret - count - 63 > 0 ? caret - count - 63 : 0;
    int32_t length = caret - windowStart;
    if (length <= 0) return;
    int32_t capacity = length + (length / 5 > 256 ? length / 5 : 256);
    char* text = allocateArray<char>(size_t(capacity));
    if (!text) return;
    int32_t n = getTextRange(watch.control, windowStart, caret, text, capacity);
    if (n <= 0) {
        release(text);
        return;
    }
    int32_t p = n - count > 0 ? n - count : 0;
    while (p > 0 && inWord(text[p - 1])) --p;
    WaitCursor wait;
    int16_t sid = app::sessionId(ms());
    char word[64], replacement[64];
    for (;;) {
        int16_t r = ORTH_CheckString(sid, text, &p, word, sizeof word, replacement, sizeof replacement);
        if (r < 0 || r == ORTH_CHECK_END_OF_TEXT) break;
        r = judged(r);
        int32_t wordLength = int32_t(std::strlen(word));
        if (r & kShownAsMisspelled) {
            markRange(windowStart + p, windowStart + p + wordLength, true);
            p += wordLength;
        } else if (r & ORTH_CHECK_AUTO_CHANGE) {
            replaceRange(windowStart + p, windowStart + p + wordLength, replacement);
            if (ORTH_ReplaceStringWord(sid, text, capacity, p, replacement) < 0) break;
            p += int32_t(std::strlen(replacement));
        } else {
            p += wordLength;
        }
        if (wordLength == 0) ++p;
    }
    release(text);
}

// Where the caret stands now: the word there and whether it is red.
void noteCaret(int32_t length, const Word* known = nullptr) {
    int32_t s, caret;
    getSelection(watch.control, &s, &caret);
    // Reading the text costs most in a long document, so a word just read is not read again.
    bool knownHere = known && known->start >= 0 && caret >= known->start && caret <= known->start + known->length;
    Word w = knownHere ? *known : watchedWordAt(caret);
    watch.wordStart = w.start;
    if (w.start < 0)
        watch.state = CaretState::NotInWord;
    else if (s == caret && isMarked(caret, caret))
        watch.state = CaretState::InMarkedWord;
    else
        watch.state = CaretState::InWord;
    watch.lastLength = length;
    watch.lastSelStart = s;
    watch.lastCaret = caret;
}

void reactToChange() {
    if (watch.busy || !watch.active) return;
    int32_t length = getTextLength(watch.control);
    int32_t selStart, caret;
    getSelection(watch.control, &selStart, &caret);
    // A keystroke reports itself twice (a change and a selection change): the second finds
    // nothing new to do.
    if (length == watch.lastLength && selStart == watch.lastSelStart && caret == watch.lastCaret) return;
    watch.busy = true;
    Word old;
    if (watch.wordStart >= 0) old = watchedWordAt(watch.wordStart);
    int32_t delta = length - watch.lastLength;
    bool replaced = false;
    if (delta == 1 || delta < 0) {
        // Inside a red word every keystroke checks it again, so the red goes as soon as it is right.
        if (watch.state == CaretState::InMarkedWord && old.length > 0 && checkWordAt(old.text, old.start))
            old = watchedWordAt(old.start);
    } else if (delta > 1) {
        int32_t n = delta;
        if (watch.state == CaretState::InWord) n = caret - watch.wordStart - old.length;
        if (watch.state == CaretState::InMarkedWord) n = caret - watch.wordStart;
        if (n > 0) {
            checkNewText(n);
            replaced = true;  // automatic changes may have moved the text
        }
    }
    getSelection(watch.control, &selStart, &caret);
    if (old.start >= 0 && old.length > 0 && (caret < old.start || caret > old.start + old.length) &&
        watch.state != CaretState::NotInWord)
        replaced = checkWordAt(old.text, old.start) || replaced;
    noteCaret(getTextLength(watch.control), replaced ? nullptr : &old);
    watch.busy = false;
}

void recheckOccurrences(const char* word) {
    FINDTEXTEXA find{};
    find.chrg.cpMin = 0;
    find.chrg.cpMax = -1;
    find.lpstrText = word;
    for (;;) {
        LRESULT hit = SendMessageA(watch.control, EM_FINDTEXTEX, FR_DOWN | FR_WHOLEWORD, LPARAM(&find));
        if (hit < 0 || hit < find.chrg.cpMin) break;
        Word w = watchedWordAt(int32_t(hit));
        if (w.start >= 0) checkWordAt(w.text, w.start);
        find.chrg.cpMin = LONG(hit) + 1;
        find.chrg.cpMax = -1;
    }
}

// A menu shows '&' as a mnemonic mark unless it is doubled.
void menuText(const char* word, char* out, size_t size) {
    size_t k = 0;
    for (; *word && k + 2 < size; ++word) {
        if (*word == '&') out[k++] = '&';
        out[k++] = *word;
    }
    out[k] = 0;
}

bool markedAt(int32_t position) {
    return isMarked(position, position + 1) || (position > 0 && isMarked(position - 1, position));
}

void showMenu(int x, int y) {
    int32_t position = charFromPoint(watch.control, x, y);
    watch.rightClick = position;
    if (position < 0) return;
    watch.busy = true;
    setSelection(watch.control, position, position);
    Word w = watchedWordAt(position);
    if (w.start < 0 || !markedAt(position)) {
        watch.busy = false;
        return;
    }
    // The mark may be stale: the lexicons can have changed since.
    if (checkWordAt(w.text, w.start) || !markedAt(position)) {
        noteCaret(getTextLength(watch.control));
        watch.busy = false;
        return;
    }
    HMENU menu = LoadMenuA(moduleInstance(), MAKEINTRESOURCEA(kMenuId));
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu) DestroyMenu(menu);
        watch.busy = false;
        return;
    }
    char word[64];
    checkableWord(w.text, word);
    app::setScoreRange(ms(), 10);
    app::suggestFor(ms(), word);
    int count = app::suggestionCount(ms());
    if (count > kMaxSuggestions) count = kMaxSuggestions;
    char text[160];
    for (int i = 0; i < count; ++i) {
        menuText(app::suggestionAt(ms(), i)->word, text, sizeof text);
        ModifyMenuA(popup, kFirstSuggestion + i, MF_BYCOMMAND | MF_STRING, kFirstSuggestion + i, text);
    }
    app::readUIText("IgnoreAllStr", "I&gnore All", text, 81);
    ModifyMenuA(popup, kIgnoreAll, MF_BYCOMMAND | MF_STRING, kIgnoreAll, text);
    app::readUIText("AddStr", "&Add", text, 81);
    ModifyMenuA(popup, kAdd, MF_BYCOMMAND | MF_STRING, kAdd, text);
    for (int i = count; i < kMaxSuggestions; ++i) DeleteMenu(popup, kFirstSuggestion + i, MF_BYCOMMAND);
    // With no suggestion the menu would open on its separator.
    if (count == 0) DeleteMenu(popup, 0, MF_BYPOSITION);
    if (!watch.addTo[0]) DeleteMenu(popup, kAdd, MF_BYCOMMAND);
    POINT at{x, y};
    ClientToScreen(watch.control, &at);
    UINT chosen = UINT(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, watch.parent, nullptr));
    if (IsWindow(watch.control)) {
        if (chosen >= kFirstSuggestion && chosen < kFirstSuggestion + UINT(count)) {
            Word target = watchedWordAt(watch.rightClick);
            if (target.start >= 0) {
                setSelection(watch.control, target.start, target.start + target.length);
                replaceSelection(watch.control, app::suggestionAt(ms(), int(chosen - kFirstSuggestion))->word);
                Word now = watchedWordAt(target.start);
                if (now.start >= 0) checkWordAt(now.text, now.start);
            }
        } else if (chosen == kIgnoreAll) {
            if (ORTH_AddToLex(app::sessionId(ms()), ms().temporaryLexiconId, word, ORTH_IGNORE_ACTION, "") >= 0)
                recheckOccurrences(word);
        } else if (chosen == kAdd) {
            if (app::addWordToLexiconFile(ms(), watch.addTo, word, ORTH_IGNORE_ACTION, "") >= 0)
                recheckOccurrences(word);
        }
        noteCaret(getTextLength(watch.control));
    }
    DestroyMenu(menu);
    watch.busy = false;
}

WNDPROC previousOf(HWND parent) { return reinterpret_cast<WNDPROC>(GetPropA(parent, kPreviousProc)); }

LRESULT CALLBACK watcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Gives the parent its own procedure back. If someone replaced ours in the meantime, ours stays
// in their chain and goes on passing every message on.
void endWatch() {
    if (watch.parent && IsWindow(watch.parent)) {
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(watch.parent, GWLP_WNDPROC)) == watcherProc) {
            SetWindowLongPtrA(watch.parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousOf(watch.parent)));
            RemovePropA(watch.parent, kPreviousProc);
        }
    }
    watch = Watch{};
}

LRESULT CALLBACK watcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = previousOf(window);
    bool ours = watch.active && window == watch.parent;
    if (ours && !IsWindow(watch.control)) {
        endWatch();  // the control went away; the parent carries on as before
        ours = false;
    }
    if (ours && message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == watch.control && header->code == EN_MSGFILTER) {
            auto* filter = reinterpret_cast<MSGFILTER*>(lParam);
            if (filter->msg == WM_RBUTTONUP && !watch.busy) showMenu(LOWORD(filter->lParam), HIWORD(filter->lParam));
        } else if (header->hwndFrom == watch.control && header->code == EN_SELCHANGE) {
            reactToChange();
        }
    } else if (ours && message == WM_COMMAND && HWND(lParam) == watch.control && HIWORD(wParam) == EN_CHANGE) {
        reactToChange();
    }
    if (message == WM_NCDESTROY) {
        if (window == watch.parent) watch = Watch{};
        RemovePropA(window, kPreviousProc);
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProcA(window, message, wParam, lParam);
}

int16_t installWatch(HWND control, const char* addTo) {
    endWatch();
    if (!control) return 0;
    if (!IsWindow(control) || getTextControlKind(control) == TextControlKind::PlainEdit) return ORTH_NOT_SUPPORTED_ERR;
    HWND parent = GetParent(control);
    if (!parent) return ORTH_NOT_SUPPORTED_ERR;
    std::snprintf(watch.addTo, sizeof watch.addTo, "%s", addTo);
    // A parent that still carries our procedure from an earlier watch keeps its first previous one.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(parent, GWLP_WNDPROC)) != watcherProc) {
        LONG_PTR old = SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watcherProc));
        SetPropA(parent, kPreviousProc, reinterpret_cast<HANDLE>(old));
    }
    watch.control = control;
    watch.parent = parent;
    LRESULT mask = SendMessageA(control, EM_GETEVENTMASK, 0, 0);
    SendMessageA(control, EM_SETEVENTMASK, 0, mask | ENM_CHANGE | ENM_SELCHANGE | ENM_MOUSEEVENTS);
    noteCaret(getTextLength(control));
    watch.rightClick = -1;
    watch.busy = false;
    watch.colour = 255;
    watch.active = true;
    return 0;
}

}  // namespace

}  // namespace orth::ui

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CheckCtrlBackground(HWND control) {
    using namespace orth;
    using namespace orth::ui;
    int16_t r = app::ensureInitialised();
    if (r < 0) return r;
    char last[516] = "";
    app::readSetting("LastSelectedLex", "", last, sizeof last);
    char addTo[516] = "";
    if (last[0]) app::resolvePath(last, app::appState().userLexiconFolder, addTo);
    return installWatch(control, addTo);
}
