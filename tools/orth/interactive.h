// The interactive check of files in a terminal (orth check -i, orth fix).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "filters.h"

namespace cli {

struct InteractiveOptions {
    bool backup = false;       // keep FILE.bak on save
    bool legacy = false;       // read every byte as a Windows-1252 character
    bool colour = true;        // false with NO_COLOR or --no-color
    std::string personalPath;  // where Add puts a word when no user dictionary is open
    std::optional<Mode> mode;  // the document filter; from each file's extension when not given
};

// Checks the files in turn and saves the changed ones at the end or on request. The managed
// session must be set up (lexicons and options) before. Returns the tool's exit status.
int runInteractive(const std::vector<std::string>& paths, const InteractiveOptions& options);
const char* interactiveHelp();
// The command: orth check -i ARGS, orth fix ARGS.
int runFix(int argc, char** argv);
// orth config [KEY [VALUE]] | --edit | --path
int runConfig(int argc, char** argv);

}  // namespace cli
