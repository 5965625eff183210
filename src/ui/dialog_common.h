// What the library's dialogs share: the font and background rules, the modal entry with the
// dialog-active flag, help, the platform's file dialogs, and filling combo boxes.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orth::ui {

// The look every dialog of the library has: unless the setting "FontBold" is 1, its controls
// get a normal-weight copy of the dialog's font; its background is the button face.
class DialogLook {
public:
    // shared: a font to reuse instead of making one (the new-dictionary dialog takes the editor's).
    void open(HWND dialog, HFONT shared = nullptr);
    void close();
    // The answer to WM_CTLCOLOR*: the brush, with the text background set to match.
    INT_PTR colour(HDC dc);
    HFONT font() const { return font_; }

private:
    HFONT font_ = nullptr;
    bool ownFont_ = false;
    HBRUSH brush_ = nullptr;
};

// Opens a modal dialog of the library through an exported entry: ORTH_BUSY_ERR while another
// is open, the first-use initialisation's failure, or the dialog's result (ORTH_NOT_SUPPORTED_ERR
// when it could not be created). A null template means `fallback` in this module.
int16_t runLibraryDialog(HWND parent, HINSTANCE instance, const char* name, const char* fallback, DLGPROC proc,
                         LPARAM parameter);

// The help file's topic, when a help file is named in the settings.
void showHelp(HWND owner, DWORD context);

// The platform's open or save dialog. Title and filter come from the string table; path (516
// bytes) receives the chosen file. False on cancel.
bool askFileName(HWND owner, bool save, const char* titleKey, const char* titleDefault, const char* filterKey,
                 const char* filterDefault, const char* defaultExtension, char* path);

// The name part of a path (after the last backslash).
const char* fileNamePart(const char* path);

}  // namespace orth::ui
