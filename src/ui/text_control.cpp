#include "ui/text_control.h"

#include <cstring>
#include <utility>

#include "app/settings.h"
#include "engine/alloc.h"
#include "engine/log.h"
#include "orth.h"

namespace orth::ui {

namespace {

bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
        if (x != y) return false;
        if (!x) return true;
    }
}

bool isRich(TextControlKind kind) { return kind != TextControlKind::PlainEdit; }

struct StreamCookie {
    char* destination;
    LONG capacity;
    LONG used;
};

DWORD CALLBACK streamChunk(DWORD_PTR cookie, LPBYTE data, LONG count, LONG* done) {
    auto* c = reinterpret_cast<StreamCookie*>(cookie);
    if (c->used + count >= c->capacity) count = c->capacity - c->used - 1;
    if (count < 0) count = 0;
    std::memcpy(c->destination + c->used, data, count);
    *done = count;
    c->used += count;
    return c->used >= c->capacity - 1 ? 1 : 0;
}

}  // namespace

TextControlKind getTextControlKind(HWND control) {
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    if (sameName(name, "RICHEDIT")) return TextControlKind::RichEdit1;
    if (sameName(name, "RichEdit20A") || sameName(name, "RichEdit20W")) return TextControlKind::RichEdit2;
    if (sameName(name, "Edit")) return TextControlKind::PlainEdit;
    // A host maps a class of its own onto a kind through a setting keyed by the class name.
    const char* fallback = sameName(name, "TRichEdit") || sameName(name, "RichTextWndClass") ? "RICHEDIT" : "";
    char value[64] = "";
    if (name[0]) app::readSetting(name, fallback, value, sizeof value);
    if (sameName(value, "RICHEDIT")) return TextControlKind::RichEdit1;
    if (sameName(value, "RichEdit20A") || sameName(value, "RichEdit20W")) return TextControlKind::RichEdit2;
    return TextControlKind::PlainEdit;
}

int32_t getControlText(HWND control, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    TextControlKind kind = getTextControlKind(control);
    if (!isRich(kind)) {
        buffer[0] = 0;
        return int32_t(SendMessageA(control, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
    }
    StreamCookie cookie{buffer, size, 0};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&cookie);
    stream.pfnCallback = streamChunk;
    if (size > 1) SendMessageA(control, EM_STREAMOUT, SF_TEXT, LPARAM(&stream));
    buffer[cookie.used] = 0;
    if (kind == TextControlKind::RichEdit2) {
        // Such a control counts one position for a paragraph break but streams it out as CR LF:
        // each pair becomes one LF so that offsets into the text are positions. Collapsing only
        // shortens the text, so it is done in place.
        int32_t to = 0;
        for (int32_t from = 0; from < cookie.used; ++from) {
            if (buffer[from] == '\r' && buffer[from + 1] == '\n') continue;
            buffer[to++] = buffer[from];
        }
        buffer[to] = 0;
        return to;
    }
    return cookie.used;
}

int32_t getSelectedText(HWND control, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    int32_t start = 0, end = 0;
    getSelection(control, &start, &end);
    if (end < start) std::swap(start, end);
    if (isRich(getTextControlKind(control))) {
        // EM_GETSELTEXT takes no size: a selection that would not fit is read aside first.
        int32_t length = end - start;
        if (length < size) return int32_t(SendMessageA(control, EM_GETSELTEXT, 0, LPARAM(buffer)));
        char* copy = allocateArray<char>(size_t(length) + 1);
        if (!copy) {
            writeLog("Out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
        copy[0] = 0;
        SendMessageA(control, EM_GETSELTEXT, 0, LPARAM(copy));
        int32_t count = int32_t(strnlen(copy, size_t(size) - 1));
        std::memcpy(buffer, copy, size_t(count));
        buffer[count] = 0;
        release(copy);
        return count;
    }
    int32_t length = GetWindowTextLengthA(control);
    char* text = allocateArray<char>(size_t(length) + 1);
    if (!text) {
        writeLog("Out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    int32_t got = getControlText(control, text, length + 1);
    if (got < 0) got = 0;
    if (start > got) start = got;
    if (end > got) end = got;
    int32_t count = end - start;
    if (count > size - 1) count = size - 1;
    std::memcpy(buffer, text + start, size_t(count));
    buffer[count] = 0;
    release(text);
    return count;
}

int32_t getTextRange(HWND control, int32_t start, int32_t end, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (!isRich(getTextControlKind(control))) {
        int32_t oldStart = 0, oldEnd = 0;
        getSelection(control, &oldStart, &oldEnd);
        setSelection(control, start, end);
        int32_t count = getSelectedText(control, buffer, size);
        setSelection(control, oldStart, oldEnd);
        return count;
    }
    // EM_GETTEXTRANGE takes no size either: the range is cut to what the buffer holds.
    if (start < 0) start = 0;
    int32_t length = getTextLength(control);
    if (end < 0 || end > length) end = length;
    if (end < start) return 0;
    if (end - start > size - 1) end = start + size - 1;
    TEXTRANGEA range{{start, end}, buffer};
    return int32_t(SendMessageA(control, EM_GETTEXTRANGE, 0, LPARAM(&range)));
}

void getSelection(HWND control, int32_t* start, int32_t* end) {
    if (isRich(getTextControlKind(control))) {
        CHARRANGE range{0, 0};
        SendMessageA(control, EM_EXGETSEL, 0, LPARAM(&range));
        *start = range.cpMin;
        *end = range.cpMax;
        return;
    }
    // The pointer form gives whole 32-bit positions; the packed result would cut them to 16 bits.
    DWORD from = 0, to = 0;
    SendMessageA(control, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    *start = int32_t(from);
    *end = int32_t(to);
}

void setSelection(HWND control, int32_t start, int32_t end) {
    if (isRich(getTextControlKind(control))) {
        CHARRANGE range{start, end};
        SendMessageA(control, EM_EXSETSEL, 0, LPARAM(&range));
    } else {
        SendMessageA(control, EM_SETSEL, WPARAM(start), LPARAM(end));
    }
}

void replaceSelection(HWND control, const char* text) {
    SendMessageA(control, EM_REPLACESEL, isRich(getTextControlKind(control)) ? TRUE : FALSE, LPARAM(text));
}

void scrollToCaret(HWND control) { SendMessageA(control, EM_SCROLLCARET, 0, 0); }

int16_t getCharFormat(HWND control, CHARFORMATA* format) {
    if (!isRich(getTextControlKind(control))) return ORTH_NOT_SUPPORTED_ERR;
    format->cbSize = sizeof(CHARFORMATA);
    SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(format));
    return 0;
}

void setCharFormat(HWND control, CHARFORMATA* format) {
    if (!isRich(getTextControlKind(control))) return;
    format->cbSize = sizeof(CHARFORMATA);
    SendMessageA(control, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(format));
}

int32_t charFromPoint(HWND control, int x, int y) {
    if (isRich(getTextControlKind(control))) {
        POINTL point{x, y};
        return int32_t(SendMessageA(control, EM_CHARFROMPOS, 0, LPARAM(&point)));
    }
    LRESULT r = SendMessageA(control, EM_CHARFROMPOS, 0, MAKELPARAM(x, y));
    return int32_t(LOWORD(r));
}

int16_t pointFromChar(HWND control, int32_t position, POINTL* point) {
    switch (getTextControlKind(control)) {
        case TextControlKind::PlainEdit:
            return ORTH_NOT_SUPPORTED_ERR;
        case TextControlKind::RichEdit1:
            SendMessageA(control, EM_POSFROMCHAR, WPARAM(point), LPARAM(position));
            return 0;
        case TextControlKind::RichEdit2: {
            // The second generation takes the position first and answers with packed coordinates.
            LRESULT r = SendMessageA(control, EM_POSFROMCHAR, WPARAM(position), 0);
            point->x = int16_t(LOWORD(r));
            point->y = int16_t(HIWORD(r));
            return 0;
        }
    }
    return ORTH_NOT_SUPPORTED_ERR;
}

int32_t getTextLength(HWND control) {
    if (!isRich(getTextControlKind(control))) return GetWindowTextLengthA(control);
    GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    return int32_t(SendMessageA(control, EM_GETTEXTLENGTHEX, WPARAM(&how), 0));
}

}  // namespace orth::ui
