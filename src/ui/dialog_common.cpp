#include "ui/dialog_common.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "app/managed_session.h"
#include "app/settings.h"
#include "orth.h"
#include "ui/ui_common.h"

namespace {

struct ChildMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

}  // namespace

// Sends one message to a child window; the data is the message with its parameters.
extern "C" ORTH_API BOOL CALLBACK SndMsgEnumCb(HWND child, LPARAM data) {
    auto* m = reinterpret_cast<const ChildMessage*>(data);
    if (m) SendMessageA(child, m->message, m->wParam, m->lParam);
    return TRUE;
}

namespace orth::ui {

void DialogLook::open(HWND dialog, HFONT shared) {
    if (app::readIntSetting("FontBold", 0) == 0) {
        HFONT current = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        if (shared) {
            font_ = shared;
        } else if (current) {
            LOGFONTA description;
            if (GetObjectA(current, sizeof description, &description)) {
                description.lfWeight = FW_NORMAL;
                font_ = CreateFontIndirectA(&description);
                ownFont_ = font_ != nullptr;
            }
        }
        if (font_) {
            ChildMessage m{WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE};
            EnumChildWindows(dialog, SndMsgEnumCb, reinterpret_cast<LPARAM>(&m));
        }
    }
    brush_ = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

void DialogLook::close() {
    if (ownFont_ && font_) DeleteObject(font_);
    if (brush_) DeleteObject(brush_);
    font_ = nullptr;
    ownFont_ = false;
    brush_ = nullptr;
}

INT_PTR DialogLook::colour(HDC dc) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(brush_);
}

int16_t runLibraryDialog(HWND parent, HINSTANCE instance, const char* name, const char* fallback, DLGPROC proc,
                         LPARAM parameter) {
    app::AppState& state = app::appState();
    if (state.dialogActive) return ORTH_BUSY_ERR;
    int16_t r = app::ensureInitialised();
    if (r < 0) return r;
    if (!name) {
        instance = moduleInstance();
        name = fallback;
    }
    state.dialogActive = true;
    INT_PTR result = DialogBoxParamA(instance, name, parent, proc, parameter);
    state.dialogActive = false;
    if (result == -1) return ORTH_NOT_SUPPORTED_ERR;
    return static_cast<int16_t>(result);
}

void showHelp(HWND owner, DWORD context) {
    const char* file = app::appState().helpPath;
    if (file[0]) WinHelpA(owner, file, HELP_CONTEXT, context);
}

bool askFileName(HWND owner, bool save, const char* titleKey, const char* titleDefault, const char* filterKey,
                 const char* filterDefault, const char* defaultExtension, char* path) {
    char title[81];
    app::readUIText(titleKey, titleDefault, title, sizeof title);
    // Each field of the filter ends with a separator, whatever the text's last character is.
    char filter[516];
    app::readUIText(filterKey, filterDefault, filter, sizeof filter - 1);
    size_t n = std::strlen(filter);
    if (n > 0) {
        char separator = filter[n - 1];
        for (size_t i = 0; i < n; ++i)
            if (filter[i] == separator) filter[i] = '\0';
    }
    filter[n + 1] = '\0';
    path[0] = '\0';
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = 516;
    ofn.lpstrTitle = title;
    ofn.lpstrInitialDir = app::appState().userLexiconFolder;
    ofn.lpstrDefExt = defaultExtension;
    ofn.Flags =
        OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
}

const char* fileNamePart(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

}  // namespace orth::ui
