// Background checking of a rich-edit control (ORTH_CheckCtrlBackground in orth.h). What is
// declared here is the watcher's reading of words, shared with its tests.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orth::ui {

struct Word {
    int32_t start = -1;  // -1: no word at the position
    int length = 0;      // in the control's text
    char text[64] = "";  // at most 63 characters of it
};

// The word at a position, read from at most 63 characters on either side. Inner full stops and
// apostrophes belong to it; a final stop only to an abbreviation such as e.g.
Word wordAt(HWND control, int32_t position);

}  // namespace orth::ui
