// The user-interface tests' start: a folder of their own with settings that name the dictionary
// the build made and a small user dictionary, and the watchdog.
//
// usage: orth_ui_tests DICTIONARY-FOLDER [GoogleTest flags]
#include <gtest/gtest.h>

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
    std::string dict = windowsPath(argv[1]);
    uitest::writeFile(uitest::userDictionary(), "#LID 24941\r\nrecieve\tareceive\r\n");
    uitest::writeFile(uitest::settingsFile(),
                      "[ORTH User]\r\nMainLexPath=" + dict + "\r\nMainLexFiles=ortham2.clx\r\nUserLexPath=" +
                          uitest::testFolder() + "\r\nUserLexFiles=user.tlx\r\nLastSelectedLex=user.tlx\r\n");
    if (ORTH_SetIniFile(uitest::settingsFile().c_str()) < 0) {
        std::fprintf(stderr, "the settings file could not be chosen\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
