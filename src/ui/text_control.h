// One set of operations over the three kinds of text control a host may hand us: a standard
// edit control and the first- and second-generation rich-edit controls. Positions are always
// indices into the text that getControlText returns.
#pragma once

#include <windows.h>
// clang-format off
#include <richedit.h>
// clang-format on

#include <cstdint>

namespace orth::ui {

enum class TextControlKind { PlainEdit = 0, RichEdit1 = 1, RichEdit2 = 2 };

// Worked out from the window class on every call (a host may map its own classes onto a kind
// through its settings).
TextControlKind getTextControlKind(HWND control);

int32_t getControlText(HWND control, char* buffer, int32_t size);
int32_t getSelectedText(HWND control, char* buffer, int32_t size);
int32_t getTextRange(HWND control, int32_t start, int32_t end, char* buffer, int32_t size);
void getSelection(HWND control, int32_t* start, int32_t* end);
void setSelection(HWND control, int32_t start, int32_t end);
// Leaves the caret after the inserted text; undoable on the rich-edit kinds only.
void replaceSelection(HWND control, const char* text);
void scrollToCaret(HWND control);
// 0, or ORTH_NOT_SUPPORTED_ERR for a plain edit control (the record is left alone).
int16_t getCharFormat(HWND control, CHARFORMATA* format);
void setCharFormat(HWND control, CHARFORMATA* format);
int32_t charFromPoint(HWND control, int x, int y);
// 0, or ORTH_NOT_SUPPORTED_ERR for a plain edit control (the point is left alone).
int16_t pointFromChar(HWND control, int32_t position, POINTL* point);
// The control's text length in positions.
int32_t getTextLength(HWND control);

}  // namespace orth::ui
