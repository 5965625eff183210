// orth: the command-line front end of the orth spelling checker.
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli.h"
#include "console.h"
#ifndef _WIN32
#include "interactive.h"
#endif

namespace {

// Picks the command from the first argument and hands the remaining ones to its function, whose
// return value becomes the exit status. Names are compared exactly, case included, and the first
// match wins, so the order of the tests matters. Only the version, banner and help answers are
// produced here. The interactive commands are built everywhere but on Windows, where "fix" and
// "config" end as unknown commands.
const char* const kUsage =
    "usage: orth COMMAND [ARGS...]\n"
    "  check [FILE...]         report the problems of UTF-8 text files (stdin by default)\n"
    "  check -i FILE...        fix them one by one in the terminal (also: orth fix FILE...)\n"
    "  suggest WORD...         ranked suggestions for words\n"
    "  pipe                    the line protocol editors speak (also: orth -a)\n"
    "  -l                      list the misspelled words of stdin, as editors ask\n"
    "  compress LIST...        build a compressed dictionary from word lists\n"
    "  lex FILE.tlx ACTION     create, add to, delete from or list a user dictionary\n"
    "  config [KEY [VALUE]]    the settings the tool shares with the library's hosts\n"
    "  dicts                   the installed dictionaries, by the names --dict takes\n"
    "  version                 the engine's version (also: --version; -vv for the pipe banner)\n"
    "Every command takes --help. Exit status: 0 clean, 1 problems found, 2 errors.\n";

}  // namespace

int main(int argc, char** argv) {
    // Receives the full, unshifted argument list before any command runs.
    cli::setArguments(argc, argv);
    cli::useUnicodeConsole();
#ifdef _WIN32
    // Input is read as it is on disk: CR LF stays for the columns and offsets, and a Ctrl-Z
    // byte does not end it.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    // Without this test argv[1] below could be a null pointer.
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return cli::kError;
    }
    const char* command = argv[1];
    int rest = argc - 2;
    // Points into the original array and is not a copy. Commands such as runLex pass the address
    // of a single slot on to wordArgument.
    char** args = argv + 2;
#ifndef _WIN32
    if (!std::strcmp(command, "fix")) return cli::runFix(rest, args);
    if (!std::strcmp(command, "config")) return cli::runConfig(rest, args);
    // The flag may stand anywhere, so "check a.txt -i" is interactive too. This has to come before
    // the plain check test below, which would take the command first.
    if (!std::strcmp(command, "check"))
        for (int i = 0; i < rest; ++i)
            if (!std::strcmp(args[i], "-i") || !std::strcmp(args[i], "--interactive")) return cli::runFix(rest, args);
#endif
    if (!std::strcmp(command, "check")) return cli::runCheck(rest, args);
    if (!std::strcmp(command, "suggest")) return cli::runSuggest(rest, args);
    if (!std::strcmp(command, "pipe")) return cli::runPipe(rest, args);
    // Unlike "pipe", the flag itself stays in the list: "orth -a -H" passes "-a" and "-H", while
    // "orth pipe -H" passes only "-H".
    if (!std::strcmp(command, "-a")) return cli::runPipe(argc - 1, argv + 1);
    if (!std::strcmp(command, "-l")) return cli::runList(rest, args);
    if (!std::strcmp(command, "compress")) return cli::runCompress(rest, args);
    if (!std::strcmp(command, "lex")) return cli::runLex(rest, args);
    if (!std::strcmp(command, "dicts")) return cli::runDicts(rest, args);
    // Prints the same text that runPipe sends as its first line.
    if (!std::strcmp(command, "-vv")) {
        std::printf("%s\n", cli::pipeBanner().c_str());
        return cli::kClean;
    }
    if (!std::strcmp(command, "version") || !std::strcmp(command, "--version") || !std::strcmp(command, "-v")) {
        // Only the first argument after the command is looked at; others are ignored.
        if (rest > 0 && (!std::strcmp(args[0], "--help") || !std::strcmp(args[0], "-h"))) {
            std::fputs("usage: orth version\nPrints the engine's version (orth -vv: the pipe protocol's banner).\n",
                       stdout);
            return cli::kClean;
        }
        char version[16];
        std::printf("orth %s\n", ORTH_Version(version, sizeof version));
        return cli::kClean;
    }
    // Help that was asked for goes to stdout with a clean status. The same text after a missing or
    // unknown command goes to stderr with kError, which keeps it out of piped output.
    if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") || !std::strcmp(command, "help")) {
        std::fputs(kUsage, stdout);
        return cli::kClean;
    }
    cli::error("unknown command '%s'", command);
    std::fputs(kUsage, stderr);
    return cli::kError;
}
