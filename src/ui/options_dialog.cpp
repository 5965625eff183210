// The options dialog: the checking options of the managed session, the minimum suggestion
// depth and the main language, applied to the session and written to the settings by OK.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "app/settings.h"
#include "engine/log.h"
#include "lexicon/language.h"
#include "orth.h"
#include "ui/dialog_common.h"

namespace orth::ui {

namespace {

// Shows the state of a session in check boxes, radio buttons and a language list, and writes it
// back in one go. OptionsDlgProc calls openOptions at the start, which stores the session in the
// shared OptionsState and fills the controls; nothing is changed until OK calls applyOptions. The
// kBoxes table drives both directions, so a box is read and written by the same row. Languages
// come from profile rows overlaid with settings by loadProfile, and both filling and applying go
// through it, so they see the same values.
constexpr int kLanguageCombo = 1059;
// These three ids must stay consecutive and in this order, since CheckRadioButton treats them as a
// range and unchecks the others in it.
constexpr int kFastest = 1051, kBalanced = 1052, kMostAccurate = 1053;
constexpr int kHelp = 1055;
constexpr int kAutoCorrect = 1050;

// The boxes in the order OK applies them, with the option each stands for (0: auto-correct).
struct OptionBox {
    int id;
    uint32_t bit;
    const char* key;
};
const OptionBox kBoxes[] = {
    {1021, ORTH_IGNORE_CAPPED_WORDS_OPT, "IgnoreCappedWords"},
    {1028, ORTH_IGNORE_ALL_CAPS_WORDS_OPT, "IgnoreAllCapsWords"},
    {1025, ORTH_IGNORE_MIXED_DIGITS_OPT, "IgnoreMixedDigits"},
    {1044, ORTH_IGNORE_MIXED_CASE_OPT, "IgnoreMixedCase"},
    {1046, ORTH_IGNORE_DOMAIN_NAMES_OPT, "IgnoreDomainNames"},
    {1041, ORTH_CASE_SENSITIVE_OPT, "CaseSensitive"},
    {1022, ORTH_REPORT_DOUBLED_WORDS_OPT, "ReportDoubledWords"},
    {1043, ORTH_SUGGEST_SPLIT_WORDS_OPT, "SuggestSplitWords"},
    {1042, ORTH_PHONETIC_SUGGESTIONS_OPT, "PhoneticSuggestions"},
    {1045, ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT, "TypographicalSuggestions"},
    {kAutoCorrect, 0, "AutoCorrect"},
};

// A profile row with the overrides the settings hold for it.
LanguageProfile loadProfile(int row) {
    // Works on a copy, so the built-in row keeps its defaults. The row must be a valid one, as the
    // result is used without a test for null.
    LanguageProfile p = *languageProfile(row);
    char key[64];
    if (profileSettingKey(p, ProfileSetting::MainLexFiles, key, sizeof key))
        app::readSetting(key, languageProfile(row)->mainLexFiles, p.mainLexFiles, sizeof p.mainLexFiles);
    if (profileSettingKey(p, ProfileSetting::InstallationTestFile, key, sizeof key))
        app::readSetting(key, languageProfile(row)->installationTestFile, p.installationTestFile,
                         sizeof p.installationTestFile);
    struct {
        ProfileSetting field;
        int16_t* value;
    } numbers[] = {{ProfileSetting::SplitContractedWords, &p.splitContractedWords},
                   {ProfileSetting::SplitWords, &p.splitWords},
                   {ProfileSetting::AllowAccentedCaps, &p.allowAccentedCaps}};
    for (auto& n : numbers)
        if (profileSettingKey(p, n.field, key, sizeof key)) *n.value = int16_t(app::readIntSetting(key, *n.value));
    return p;
}

bool sameText(const char* a, const char* b) { return app::samePath(a, b); }

// Compares on and off only: a profile value of 1 or 2 counts the same. Together with the file list
// this tells apart profiles that use the same main dictionaries with different options.
bool languageOptionsMatch(const app::ManagedSession& ms, const LanguageProfile& p) {
    return app::optionOn(ms, ORTH_SPLIT_CONTRACTED_WORDS_OPT) == (p.splitContractedWords != 0) &&
           app::optionOn(ms, ORTH_SPLIT_WORDS_OPT) == (p.splitWords != 0) &&
           app::optionOn(ms, ORTH_ALLOW_ACCENTED_CAPS_OPT) == (p.allowAccentedCaps != 0);
}

void setLanguageOptions(app::ManagedSession& ms, const LanguageProfile& p) {
    app::setOptionOn(ms, ORTH_SPLIT_CONTRACTED_WORDS_OPT, p.splitContractedWords != 0);
    app::setOptionOn(ms, ORTH_SPLIT_WORDS_OPT, p.splitWords != 0);
    app::setOptionOn(ms, ORTH_ALLOW_ACCENTED_CAPS_OPT, p.allowAccentedCaps != 0);
}

struct OptionsState {
    app::ManagedSession* session = nullptr;
    DialogLook look;
};
OptionsState options;

// Lists only languages whose test file is present in the main dictionary folder, and selects the
// one that fits both the saved file list and the session's options. Should several fit, the last
// one is taken.
void fillLanguages(HWND dialog) {
    app::ManagedSession& ms = *options.session;
    char current[516];
    app::readSetting("MainLexFiles", "", current, sizeof current);
    HWND combo = GetDlgItem(dialog, kLanguageCombo);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    LRESULT chosen = -1;
    for (int row = 0; row < kLanguageProfileCount; ++row) {
        LanguageProfile p = loadProfile(row);
        char path[1024];
        std::snprintf(path, sizeof path, "%s\\%s", app::appState().mainLexiconFolder, p.installationTestFile);
        // A profile without a test file name has to be skipped first: its path would be the folder
        // itself, which exists. The directory test likewise keeps a folder of that name from
        // counting as a file.
        if (!p.installationTestFile[0] || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES ||
            (GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        char name[51];
        app::readUIText(p.nameKey, p.defaultName, name, sizeof name);
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
        if (at < 0) continue;
        // Skipped rows make list positions differ from profile rows. If only rows 0 and 2 are
        // installed, the second entry stands at 1 but carries 2, and applyOptions reads that
        // number.
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(row));
        if (sameText(p.mainLexFiles, current) && languageOptionsMatch(ms, p)) chosen = at;
    }
    // With no fitting profile the first entry is selected; with an empty list chosen stays -1, and
    // applyOptions leaves the language alone.
    if (chosen < 0 && SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0) chosen = 0;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(chosen), 0);
}

void openOptions(HWND dialog, LPARAM parameter) {
    auto** holder = reinterpret_cast<app::ManagedSession**>(parameter);
    // The parameter points to a session pointer, and either may be null; the managed session is
    // used then.
    options.session = holder && *holder ? *holder : &app::managedSession();
    app::ManagedSession& ms = *options.session;
    for (const OptionBox& box : kBoxes) {
        bool on = box.bit ? app::optionOn(ms, box.bit) : app::autoCorrect(ms) != 0;
        CheckDlgButton(dialog, box.id, on ? BST_CHECKED : BST_UNCHECKED);
    }
    int16_t depth = app::minimumDepth(ms);
    // Three bands: 33 is fastest, 34 to 67 balanced, 68 and above most accurate.
    int radio = depth < 34 ? kFastest : depth > 67 ? kMostAccurate : kBalanced;
    CheckRadioButton(dialog, kFastest, kMostAccurate, radio);
    fillLanguages(dialog);
    options.look.open(dialog);
}

void applyOptions(HWND dialog) {
    app::ManagedSession& ms = *options.session;
    for (const OptionBox& box : kBoxes) {
        bool on = IsDlgButtonChecked(dialog, box.id) == BST_CHECKED;
        if (box.bit)
            app::setOptionOn(ms, box.bit, on);
        else
            app::setAutoCorrect(ms, on ? 1 : 0);
        app::writeIntSetting(box.key, on ? 1 : 0);
    }
    // Each value lies inside the band openOptions tests for, so the same button comes up next
    // time. A depth between these steps is not kept: 60 shows as balanced and becomes 50 on OK.
    int16_t depth = IsDlgButtonChecked(dialog, kFastest) == BST_CHECKED    ? 30
                    : IsDlgButtonChecked(dialog, kBalanced) == BST_CHECKED ? 50
                                                                           : 75;
    app::setMinimumDepth(ms, depth);
    app::writeIntSetting("MinSuggestDepth", depth);
    HWND combo = GetDlgItem(dialog, kLanguageCombo);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at >= 0) {
        char current[516];
        app::readSetting("MainLexFiles", "", current, sizeof current);
        LanguageProfile p = loadProfile(int(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0)));
        if (!sameText(p.mainLexFiles, current)) {
            // The setting has to be written before loadLexiconSettings, which takes no argument
            // and so can't be handed the new list directly.
            app::writeSetting("MainLexFiles", p.mainLexFiles);
            writeLog("MainLexFiles set to %s", p.mainLexFiles);
            app::loadLexiconSettings();
        }
        // Done even when the file list is unchanged, because two profiles may differ in these
        // options alone. It comes after the reload so that the profile's values are the last ones
        // set.
        setLanguageOptions(ms, p);
    }
}

}  // namespace

}  // namespace orth::ui

extern "C" ORTH_API INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace orth::ui;
    switch (message) {
        case WM_INITDIALOG:
            openOptions(dialog, lParam);
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return options.look.colour(reinterpret_cast<HDC>(wParam));
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    applyOptions(dialog);
                    options.look.close();
                    EndDialog(dialog, 0);
                    return TRUE;
                // Nothing has to be undone, as the controls are not copied to the session before
                // OK.
                case IDCANCEL:
                    options.look.close();
                    EndDialog(dialog, ORTH_CANCELLED_ERR);
                    return TRUE;
                case kHelp:
                    showHelp(dialog, 200);
                    return TRUE;
            }
            break;
    }
    return FALSE;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_OptionsDlgTmplt(HWND parent, HINSTANCE instance, const char* name) {
    static orth::app::ManagedSession* session = nullptr;
    // The address of this variable goes to openOptions, which takes the session pointer out of it
    // at once and keeps no reference to the variable.
    session = &orth::app::managedSession();
    return orth::ui::runLibraryDialog(parent, instance, name, "OptionsDlg", OptionsDlgProc,
                                      reinterpret_cast<LPARAM>(&session));
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_OptionsDlg(HWND parent) {
    return ORTH_OptionsDlgTmplt(parent, nullptr, nullptr);
}
