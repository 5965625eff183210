// The user-interface tests' start: a folder of their own with settings that name the dictionary
// the build made and a small user dictionary, and the watchdog.
//
// usage: orth_ui_tests DICTIONARY-FOLDER [GoogleTest flags]
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "orth.h"
#include "ui_support.h"

namespace uitest {
void startWatchdog();
}

namespace {

// A folder given as a Linux path reaches Windows through the drive that maps the root.
std::string windowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orth_ui_tests DICTIONARY-FOLDER\n");
        return 2;
    }
    uitest::startWatchdog();
    uitest::setArguments(std::string("\"") + argv[1] + "\"");
    uitest::Step step("setting up the test folder", 60);
    uitest::setDictionaryFolder(windowsPath(argv[1]));
    // A fresh process started by a test reads the settings where that test left them.
    char place[600] = "";
    if (GetEnvironmentVariableA("ORTH_UI_SETTINGS", place, sizeof place)) {
        std::string p = place;
        int16_t r = p.rfind("reg:", 0) == 0 ? ORTH_SetRegTreeName(p.c_str() + 4) : ORTH_SetIniFile(p.c_str() + 4);
        if (r < 0) return 2;
        return RUN_ALL_TESTS();
    }
    if (ORTH_SetIniFile(uitest::settingsFile().c_str()) < 0) {
        std::fprintf(stderr, "the settings file could not be chosen\n");
        return 2;
    }
    uitest::freshSettings();
    return RUN_ALL_TESTS();
}
