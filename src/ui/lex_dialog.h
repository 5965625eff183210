// The dictionary editor (EditLexDlgProc in orth.h) and what opens it.
#pragma once

#include <windows.h>

namespace orth::app {
struct ManagedSession;
}

namespace orth::ui {

// What the editor is handed: the session, and where a caller's new-dictionary template lives
// (a null name means "NewLexDlg" in this module).
struct EditLexDialogParams {
    app::ManagedSession* session;
    HINSTANCE instance;
    const char* newLexTemplate;
};

}  // namespace orth::ui
