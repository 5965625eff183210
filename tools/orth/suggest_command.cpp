// orth suggest: ranked suggestions for words, with their scores.
#include "cli.h"
#include "settings_defaults.h"

namespace cli {
namespace {

// The ranges and the figures in brackets repeat numbers set elsewhere: the limits and the 10 stand
// in runSuggest, the 50 in defaultDepth(), which a depth found in the settings replaces. Change
// them together.
const char* const kSuggestHelp =
    "usage: orth suggest [OPTIONS] WORD...\n"
    "Prints, for every word, the suggestions best first with their scores (100: as close as\n"
    "the word itself), as WORD: SUGGESTION (SCORE), ...\n"
    "\n"
    "  --depth N               how hard to search, 1 to 100 [50]\n"
    "  --max N                 at most N suggestions per word [10]\n"
    "\n";

}  // namespace

int runSuggest(int argc, char** argv) {
    long depth = defaultDepth(), maximum = 10;
    LexiconChoice choice;
    OptionChoice options(ORTH_DEFAULT_OPTIONS);
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        // The test for an empty argument comes first because arg[0] must not be read from an empty
        // view. An empty argument counts as a word, while a lone "-" goes on to the option
        // parsers.
        if (arg.empty() || arg[0] != '-') {
            words.push_back(wordArgument(argv + i));
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kSuggestHelp, stdout);
            std::fputs(kLexiconHelp, stdout);
            std::fputs("\n", stdout);
            std::fputs(kOptionHelp, stdout);
            return kClean;
        } else if (int n1 = numberOption(argc, argv, i, "--depth", 1, 100, depth); n1 != 0) {
            // The parsers share one convention: 0 means the argument is not theirs and the next
            // branch tries it, a negative result ends the command, and a positive one means it was
            // taken.
            if (n1 < 0) return kError;
        } else if (int n2 = numberOption(argc, argv, i, "--max", 1, 1000, maximum); n2 != 0) {
            if (n2 < 0) return kError;
        } else if (int r = parseOptionFlag(argc, argv, i, options); r != 0) {
            if (r < 0) return kError;
        } else if (int r2 = parseLexiconFlag(argc, argv, i, choice); r2 != 0) {
            if (r2 < 0) return kError;
        } else {
            error("suggest: unknown option '%s' (see orth suggest --help)", argv[i]);
            return kError;
        }
    }
    if (words.empty()) {
        error("suggest: name at least one word (see orth suggest --help)");
        return kError;
    }
    Session session;
    if (!session.ok() || !session.open(choice, false, false)) return kError;
    // The options are resolved against the session, so this has to follow open().
    session.setOptions(options.resolve(session));
    std::vector<Suggestion> list;
    for (const std::string& word : words) {
        std::string w;
        size_t unheld = 0;
        // Words are converted one by one inside the loop, so the lines of earlier words are
        // already printed when a later word ends the command.
        if (!toCp1252(word, w, nullptr, &unheld) || unheld) {
            error("suggest: '%s' is not a word the engine can hold (Windows-1252 characters only)", word.c_str());
            return kError;
        }
        int r = suggest(session.id(), w, static_cast<int>(depth), static_cast<int>(maximum), list);
        if (r < 0) {
            error("suggest: %s", describe(r));
            return kError;
        }
        std::string line = word + ":";
        for (size_t i = 0; i < list.size(); ++i) {
            // A space precedes the first suggestion and a comma the later ones, as in "teh: the
            // (90), tea (80)". A word without suggestions still gets its line, "teh:".
            line += i ? ", " : " ";
            appendUtf8(line, list[i].word);
            line += " (" + std::to_string(list[i].score) + ")";
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
    return kClean;
}

}  // namespace cli
