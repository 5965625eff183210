// orth lex: create and edit a user dictionary (.tlx) whose words carry actions.
#include <cstring>
#include <filesystem>

#include "cli.h"

namespace cli {
namespace {

// Runs one dictionary command per call: runLex reads the file name, the verb and the options, then
// creates, edits or prints that dictionary through an engine session. Option values and words are
// collected first, so a bad flag ends the run before a session exists. Words arrive as UTF-8, pass
// through engineWord into Windows-1252 for the engine, and are turned back by appendUtf8 when
// listed. A file that already exists is edited or listed only after the engine has recognised it
// as a user dictionary.
const char* const kLexHelp =
    "usage: orth lex FILE.tlx create [--lang LL]\n"
    "       orth lex FILE.tlx add [--action ACTION] [--other WORD] WORD...\n"
    "       orth lex FILE.tlx delete WORD...\n"
    "       orth lex FILE.tlx list\n"
    "Manages a user dictionary. add creates the file when it does not exist.\n"
    "ACTION is one of: ignore (i, the default), exclude (e: treat as misspelled),\n"
    "auto (a: change to the other word), auto-case (A: the same, keeping the checked\n"
    "word's case), conditional (c: offer the other word), conditional-case (C).\n"
    "list prints WORD, a TAB and the action letter, and a TAB and the other word if any.\n"
    "  --lang LL               language of a new dictionary: two letters (am, br, fr, ...)\n"
    "                          or a number [am]\n";

// Pairs the long name accepted by --action with the letter that is handed to the engine and that
// list prints.
struct Action {
    const char* name;
    char letter;
};
constexpr Action kActions[] = {
    {"ignore", ORTH_IGNORE_ACTION},
    {"exclude", ORTH_EXCLUDE_ACTION},
    {"auto", ORTH_AUTO_CHANGE_ACTION},
    {"auto-case", ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION},
    {"conditional", ORTH_CONDITIONAL_CHANGE_ACTION},
    {"conditional-case", ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION},
};

// Takes the long name or the single letter. The comparison is case-sensitive because "a" and "A"
// are different actions. On failure letter keeps its old value.
bool parseAction(const std::string& text, char& letter) {
    for (const Action& a : kActions) {
        if (text == a.name || (text.size() == 1 && text[0] == a.letter)) {
            letter = a.letter;
            return true;
        }
    }
    return false;
}

// Converts a word for the engine and reports a refusal itself, so callers only need to return. The
// contents of out count only when the result is true.
bool engineWord(const std::string& utf8, std::string& out) {
    size_t unheld = 0;
    if (!toCp1252(utf8, out, nullptr, &unheld) || unheld) {
        error("lex: '%s' is not a word the engine can hold (Windows-1252 characters only)", utf8.c_str());
        return false;
    }
    // The length is taken after conversion, where one character is one byte: 63 accented letters
    // pass although they fill 126 bytes of UTF-8.
    if (out.empty() || out.size() > 63) {
        error("lex: '%s': a word has 1 to 63 characters", utf8.c_str());
        return false;
    }
    return true;
}

// A word for a message on one line: TAB, CR and LF shown as escapes.
std::string shown(const std::string& word) {
    // Going byte by byte is fine for UTF-8, since the bytes of a multibyte character are never
    // equal to TAB, CR or LF.
    std::string out;
    for (char c : word) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

}  // namespace

int runLex(int argc, char** argv) {
    // Tested before the argument count, as "orth lex --help" has only one argument and would
    // otherwise be an error.
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        std::fputs(kLexHelp, stdout);
        return kClean;
    }
    if (argc < 2) {
        error("lex: expected FILE.tlx and an action (see orth lex --help)");
        return kError;
    }
    const std::string path = argv[0];
    const std::string verb = argv[1];
    // The language matters only where a file is created, by create or by add on a missing file. An
    // existing dictionary is opened without it.
    int16_t language = ORTH_LANG_AMERICAN_ENGLISH;
    char action = ORTH_IGNORE_ACTION;
    std::string other;
    bool otherGiven = false;
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) {
        std::string value;
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kLexHelp, stdout);
            return kClean;
        } else if (optionValue(argc, argv, i, "--lang", value)) {
            if (value.empty()) return kError;
            if (!parseLanguage(value, language)) {
                error("--lang: expected two letters or a number, not '%s'", value.c_str());
                return kError;
            }
        } else if (optionValue(argc, argv, i, "--action", value)) {
            if (value.empty()) return kError;
            if (!parseAction(value, action)) {
                error("--action: unknown action '%s' (see orth lex --help)", value.c_str());
                return kError;
            }
        } else if (optionValue(argc, argv, i, "--other", value)) {
            // arg still holds the option as typed, even when the value was the next argument. In
            // the joined form the 8 characters of "--other=" are cut off, so "--other=colour"
            // gives "colour".
            if (value.empty()) return kError;
            // The word itself, from "--other WORD" or "--other=WORD".
            other = arg == "--other" ? wordArgument(argv + i) : wordArgument(argv + i).substr(8);
            otherGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            error("lex: unknown option '%s' (see orth lex --help)", argv[i]);
            return kError;
        } else if (arg != "--") {
            // A lone "-" also lands here, because an option needs at least two characters.
            words.push_back(wordArgument(argv + i));
        }
    }

    Session session;
    if (!session.ok()) return kError;
    std::error_code ec;
    // With an error code exists does not throw. A path that cannot be examined counts as missing,
    // so add then tries to create it and list or delete stop.
    const bool exists = std::filesystem::exists(path, ec);
    if (exists && std::filesystem::is_directory(path, ec)) {
        error("%s: is a directory", path.c_str());
        return kError;
    }

    if (verb == "create") {
        int16_t lex = ORTH_CreateLex(session.id(), path.c_str(), language);
        if (lex < 0) {
            error("%s: cannot create: %s", path.c_str(), describe(lex));
            return kError;
        }
        return kClean;
    }
    // The verb and the word count are checked before any dictionary is opened or created, so a
    // mistyped verb, or add without words, leaves no new file behind.
    if (verb != "add" && verb != "delete" && verb != "list") {
        error("lex: unknown action '%s' (create, add, delete or list)", verb.c_str());
        return kError;
    }
    if (verb != "list" && words.empty()) {
        error("lex %s: name at least one word", verb.c_str());
        return kError;
    }
    int16_t lex;
    if (!exists && verb == "add") {
        lex = ORTH_CreateLex(session.id(), path.c_str(), language);
    } else if (!exists) {
        error("%s: no such dictionary", path.c_str());
        return kError;
    } else {
        // ORTH_OpenLex reads any file it does not recognise as a word list, and a save would
        // then rewrite a README or a binary file as one: only a user dictionary is opened.
        int16_t user = ORTH_IsUserLex(path.c_str());
        if (user < 0) {
            error("%s: cannot open: %s", path.c_str(), describe(user));
            return kError;
        }
        // Opened even when user is 0, only to learn whether the file is a compressed dictionary
        // and give the more exact message. Such a file is refused below in either case.
        lex = ORTH_OpenLex(session.id(), path.c_str(), 0);
        // Starts at a value other than 0, so that a failed open is not reported as a compressed
        // dictionary.
        int16_t format = 1;
        if (lex >= 0) ORTH_GetLexInfo(session.id(), lex, nullptr, &format, nullptr);
        if (format == 0) {
            error("%s: a compressed dictionary cannot be edited or listed", path.c_str());
            return kError;
        }
        if (user == 0) {
            error("%s: not a user dictionary (a text file of words, one a line); left as it is", path.c_str());
            return kError;
        }
    }
    // Covers both ways of getting lex, a failed creation by add and a failed open.
    if (lex < 0) {
        error("%s: cannot open: %s", path.c_str(), describe(lex));
        return kError;
    }
    // The words go to the dictionary as given: possessives are not stripped here.
    session.setOptions(ORTH_DEFAULT_OPTIONS & ~ORTH_STRIP_POSSESSIVES_OPT);

    if (verb == "list") {
        int32_t size = 0;
        ORTH_GetLexInfo(session.id(), lex, &size, nullptr, nullptr);
        // At least one byte is allocated, so the engine gets a real buffer even when the reported
        // size is 0.
        std::string buffer(static_cast<size_t>(size > 0 ? size : 1), '\0');
        int32_t n = ORTH_GetLex(session.id(), lex, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (n < 0) {
            error("%s: cannot list: %s", path.c_str(), describe(n));
            return kError;
        }
        std::string out;
        const char* p = buffer.c_str();
        // The entries lie one after another, each ended by a NUL. The loop stops after n of them
        // or at an empty one, whichever comes first.
        for (int32_t i = 0; i < n && *p; ++i) {
            std::string_view entry = p;
            // In an entry the action letter and the other word follow the TAB with nothing between
            // them. "teh", TAB, "athe" has its TAB at 3, so the letter is "a" and the rest from 5
            // is "the". Without a TAB the whole entry is the word.
            size_t tab = entry.find('\t');
            appendUtf8(out, entry.substr(0, tab));
            if (tab != std::string_view::npos && tab + 1 < entry.size()) {
                out += '\t';
                appendUtf8(out, entry.substr(tab + 1, 1));
                if (tab + 2 < entry.size()) {
                    out += '\t';
                    appendUtf8(out, entry.substr(tab + 2));
                }
            }
            out += '\n';
            p += entry.size() + 1;
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        return kClean;
    }

    // Converted once before the loop, so an unusable other word stops the command before any word
    // is added.
    std::string otherWord;
    if (otherGiven && !engineWord(other, otherWord)) return kError;
    int status = kClean;
    // Words are handled in order, and one that fails does not undo those before it.
    for (const std::string& w : words) {
        std::string word;
        if (!engineWord(w, word)) return kError;
        int16_t r;
        if (verb == "add") {
            r = ORTH_AddToLex(session.id(), lex, word.c_str(), action, otherGiven ? otherWord.c_str() : nullptr);
        } else {
            r = ORTH_DelFromLex(session.id(), lex, word.c_str());
            // A missing word is not fatal: the remaining words are still deleted, and the exit
            // status becomes kProblems. Any other failure ends the loop with kError.
            if (r == ORTH_NOT_FOUND_ERR) {
                error("%s: '%s' is not in the dictionary", path.c_str(), w.c_str());
                status = kProblems;
                continue;
            }
        }
        if (r < 0) {
            // engineWord limits only the character set and the length, hence the escaping of
            // control characters in this message.
            error("%s: cannot %s '%s': %s", path.c_str(), verb.c_str(), shown(w).c_str(), describe(r));
            return kError;
        }
    }
    return status;
}

}  // namespace cli
