// Small pieces every window of the library shares.
#pragma once

#include <windows.h>

namespace orth::ui {

// The module that holds the library's resources (the DLL, or a program the library is linked into).
HINSTANCE moduleInstance();

// The wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

}  // namespace orth::ui
