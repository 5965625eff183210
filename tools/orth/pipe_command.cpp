// orth pipe (also orth -a): the line protocol that editors use to talk to a spelling checker.
//
// After a banner line, every input line is text to check, unless it begins with a command
// character. For each word of a text line one answer line follows, then an empty line:
//   *                     the word is correct
//   + ROOT                correct as ROOT (a possessive ending removed)
//   -                     correct as two words run together
//   & WORD N OFFSET: S1, S2, ...   misspelled, N suggestions
//   # WORD OFFSET         misspelled, no suggestion
// OFFSET counts characters from the start of the input line, from 0. Terse mode ("!") leaves
// out the answers for correct words; "%" ends it. Commands:
//   ^TEXT   check TEXT (for text that begins with a command character)
//   *WORD   add WORD to the personal dictionary     &WORD  add it in lower case
//   @WORD   accept WORD for the rest of the session #      save the personal dictionary
//   !  %    terse mode on, off                      + - ~  accepted and ignored
#include <cstring>

#include "cli.h"

namespace cli {
namespace {

const char* const kPipeHelp =
    "usage: orth pipe [OPTIONS]    (also: orth -a)\n"
    "Speaks the line protocol that editors use with a spelling checker on stdin and stdout:\n"
    "a banner line, then for every line of text one answer per word (* correct, + ROOT, -\n"
    "compound, & WORD N OFFSET: SUGGESTIONS, # WORD OFFSET) and an empty line.\n"
    "Commands: ^TEXT check TEXT; *WORD add to the personal dictionary; &WORD add in lower\n"
    "case; @WORD accept for this session; # save the personal dictionary; ! terse mode;\n"
    "% verbose mode. Words added with * or & are written to the personal dictionary at #.\n"
    "  --suggestions N         suggestions per misspelled word [10]\n"
    "  --depth N               suggestion depth, 1 to 100 [50]\n"
    "  -H                      skip HTML mark-up (same as --markup)\n"
    "Flags of other checkers' pipe mode that change nothing here (-m, -B, -C, -S, -t, -n,\n"
    "--encoding=utf-8) are accepted.\n"
    "\n";

struct PipeState {
    Session& session;
    long suggestions = 10;
    long depth = 50;
    bool terse = false;
    std::vector<std::string> pending;  // words for the personal dictionary, written at "#"
};

std::string lowerCase(const std::string& w) {
    // Windows-1252: ASCII and Latin-1 capitals lie 32 below their small letters, the four
    // capitals of 0x80-0x9F (S and Z with caron, OE, Y with diaeresis) elsewhere.
    std::string out = w;
    for (char& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            ch = static_cast<char>(c + 32);
        } else if (c == 0x8A || c == 0x8C || c == 0x8E) {
            ch = static_cast<char>(c + 16);
        } else if (c == 0x9F) {
            ch = static_cast<char>(0xFF);
        }
    }
    return out;
}

bool correctWith(PipeState& st, const char* word, uint32_t options) {
    st.session.setOptions(options);
    char replacement[64];
    int16_t r = ORTH_CheckWord(st.session.id(), word, replacement, sizeof replacement);
    return r == 0;
}

// The answer for a word the checker accepted: plain, through a removed possessive, or as
// two words run together.
void answerCorrect(PipeState& st, const std::string& word, std::string& out) {
    if (st.terse) return;
    const uint32_t options = st.session.options();
    size_t n = word.size();
    auto apostrophe = [](char c) { return c == '\'' || static_cast<unsigned char>(c) == 0x92; };
    bool possessive =
        (options & ORTH_STRIP_POSSESSIVES_OPT) && n >= 2 &&
        ((apostrophe(word[n - 2]) && (word[n - 1] == 's' || word[n - 1] == 'S')) || apostrophe(word[n - 1]));
    std::string answer = "*\n";
    if (possessive && !correctWith(st, word.c_str(), options & ~ORTH_STRIP_POSSESSIVES_OPT)) {
        std::string root = word.substr(0, apostrophe(word[n - 1]) ? n - 1 : n - 2);
        answer = "+ " + toUtf8(root) + "\n";
    } else if ((options & ORTH_SPLIT_WORDS_OPT) && !correctWith(st, word.c_str(), options & ~ORTH_SPLIT_WORDS_OPT)) {
        answer = "-\n";
    }
    st.session.setOptions(options);
    out += answer;
}

// Checks one text line and appends the answers. text is the whole input line in 1252, from
// which the check starts at `from` (1 after a "^").
void checkLine(PipeState& st, const std::string& text, std::string_view original, int32_t from, std::string& out) {
    Walker walker(original);
    int32_t cursor = from;
    int32_t done = from;  // the words before this position have been answered
    char word[64], replacement[64], scan[64];
    std::vector<Suggestion> list;
    auto answerCorrectUpTo = [&](int32_t limit) {
        // Every word that ends before limit is correct: the checker passed over it.
        int32_t p = done;
        while (p < limit) {
            int32_t start = ORTH_GetStringWord(st.session.id(), text.c_str(), p, scan, sizeof scan);
            if (start < 0) break;
            int32_t end = start + static_cast<int32_t>(std::strlen(scan));
            if (end > limit) break;
            answerCorrect(st, scan, out);
            p = end > start ? end : start + 1;
        }
        if (limit > done) done = limit;
    };
    for (;;) {
        replacement[0] = 0;
        int16_t r = ORTH_CheckString(st.session.id(), text.c_str(), &cursor, word, sizeof word, replacement,
                                     sizeof replacement);
        if (r < 0 || r == ORTH_CHECK_END_OF_TEXT || cursor < 0) break;
        size_t length = std::strlen(word);
        int32_t start = cursor;
        answerCorrectUpTo(start);
        cursor += length ? static_cast<int32_t>(length) : 1;
        done = cursor;
        const bool unheldNear =
            (start > 0 && static_cast<unsigned char>(text[start - 1]) == kUnheld) ||
            (static_cast<size_t>(cursor) < text.size() && static_cast<unsigned char>(text[cursor]) == kUnheld);
        if (unheldNear || r == ORTH_CHECK_DOUBLED_WORD) {
            answerCorrect(st, word, out);
            continue;
        }
        walker.advanceTo(static_cast<size_t>(start));
        std::string shown(walker.take(length));
        list.clear();
        if (r & (ORTH_CHECK_AUTO_CHANGE | ORTH_CHECK_CONDITIONAL_CHANGE | ORTH_CHECK_CAPITALIZATION |
                 ORTH_CHECK_MIXED_CASE)) {
            if (replacement[0]) list.push_back({replacement, 100});
        }
        if ((r & ORTH_CHECK_MISSPELLED) && !(r & ORTH_CHECK_CAPITALIZATION)) {
            std::vector<Suggestion> more;
            suggest(st.session.id(), word, static_cast<int>(st.depth), static_cast<int>(st.suggestions), more);
            for (Suggestion& s : more)
                if (list.empty() || s.word != list.front().word) list.push_back(std::move(s));
        }
        if (list.empty()) {
            out += "# " + shown + " " + std::to_string(start) + "\n";
        } else {
            out += "& " + shown + " " + std::to_string(list.size()) + " " + std::to_string(start) + ":";
            for (size_t i = 0; i < list.size(); ++i) {
                out += i ? ", " : " ";
                appendUtf8(out, list[i].word);
            }
            out += "\n";
        }
    }
    answerCorrectUpTo(static_cast<int32_t>(text.size()));
}

bool addToTemporary(PipeState& st, const std::string& word) {
    int16_t r = ORTH_AddToLex(st.session.id(), st.session.temporary(), word.c_str(), ORTH_IGNORE_ACTION, nullptr);
    return r >= 0;
}

void save(PipeState& st) {
    if (st.pending.empty()) return;
    if (!st.session.ensurePersonal()) return;
    std::vector<std::string> kept;  // words the file may take at a later "#"
    for (size_t i = 0; i < st.pending.size(); ++i) {
        const std::string& w = st.pending[i];
        int16_t r = ORTH_AddToLex(st.session.id(), st.session.personal(), w.c_str(), ORTH_IGNORE_ACTION, nullptr);
        if (r >= 0) continue;
        error("%s: cannot add '%s': %s", st.session.personalPath().c_str(), toUtf8(w).c_str(), describe(r));
        // A word the file cannot hold never will; any other failure may pass, so the word and
        // those after it wait for the next "#".
        if (r != ORTH_INVALID_WORD_ERR) {
            kept.assign(st.pending.begin() + static_cast<std::ptrdiff_t>(i), st.pending.end());
            break;
        }
    }
    st.pending = std::move(kept);
}

}  // namespace

std::string pipeBanner() {
    char version[16];
    ORTH_Version(version, sizeof version);
    return std::string("@(#) orth pipe protocol 3.1.20 (orth ") + version + ")";
}

int runPipe(int argc, char** argv) {
    LexiconChoice choice;
    OptionChoice options(ORTH_DEFAULT_OPTIONS);
    long suggestions = 10, depth = 50;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kPipeHelp, stdout);
            std::fputs(kLexiconHelp, stdout);
            std::fputs("\n", stdout);
            std::fputs(kOptionHelp, stdout);
            return kClean;
        } else if (arg == "-a" || arg == "-m" || arg == "-B" || arg == "-C" || arg == "-S" || arg == "-t" ||
                   arg == "-n" || arg.substr(0, 11) == "--encoding=") {
            continue;
        } else if (arg == "-H") {
            options.options |= ORTH_IGNORE_HTML_MARKUPS_OPT;
            options.touched |= ORTH_IGNORE_HTML_MARKUPS_OPT;
        } else if (int n1 = numberOption(argc, argv, i, "--suggestions", 0, 100, suggestions); n1 != 0) {
            if (n1 < 0) return kError;
        } else if (int n2 = numberOption(argc, argv, i, "--depth", 1, 100, depth); n2 != 0) {
            if (n2 < 0) return kError;
        } else if (int r = parseOptionFlag(argc, argv, i, options); r != 0) {
            if (r < 0) return kError;
        } else if (int r2 = parseLexiconFlag(argc, argv, i, choice); r2 != 0) {
            if (r2 < 0) return kError;
        } else {
            error("pipe: unknown option '%s' (see orth pipe --help)", argv[i]);
            return kError;
        }
    }

    Session session;
    if (!session.ok() || !session.open(choice, true, true)) return kError;
    // A doubled word has no answer in this protocol.
    session.setOptions(options.resolve(session) & ~ORTH_REPORT_DOUBLED_WORDS_OPT);
    PipeState st{session, 10, 50, false, {}};
    st.suggestions = suggestions;
    st.depth = depth;

    std::string banner = pipeBanner() + "\n";
    std::fputs(banner.c_str(), stdout);
    std::fflush(stdout);

    std::string line, text, out;
    size_t lineNumber = 0;
    for (;;) {
        // A line is its bytes up to LF, counted, not a C string: a NUL inside it must neither
        // cut it nor glue the next line to it, so that every line still gets its answer.
        line.clear();
        int c;
        while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
        if (c == EOF && line.empty()) break;
        ++lineNumber;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        size_t unheld = 0;
        if (line.find('\0') != std::string::npos) {
            // The engine takes words as C strings: a NUL would stand for the end of the line.
            error("pipe: line %zu: NUL byte; not checked", lineNumber);
            std::fputs("\n", stdout);
            std::fflush(stdout);
            continue;
        }
        if (!toCp1252(line, text, nullptr, &unheld)) {
            error("pipe: line %zu: invalid UTF-8; not checked", lineNumber);
            std::fputs("\n", stdout);
            std::fflush(stdout);
            continue;
        }
        // The conversion drops a byte-order mark; offsets must still count from the line's start.
        if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        const char command = text.empty() ? '\0' : text[0];
        std::string word = text.size() > 1 ? text.substr(1) : std::string();
        switch (command) {
            case '*':
            case '&':
                if (command == '&') word = lowerCase(word);
                if (!word.empty() && unheld == 0) {
                    addToTemporary(st, word);
                    st.pending.push_back(word);
                }
                continue;
            case '@':
                if (!word.empty() && unheld == 0) addToTemporary(st, word);
                continue;
            case '#':
                save(st);
                continue;
            case '!':
                st.terse = true;
                continue;
            case '%':
                st.terse = false;
                continue;
            case '+':
            case '-':
            case '~':
                continue;
            default:
                break;
        }
        out.clear();
        checkLine(st, text, line, command == '^' ? 1 : 0, out);
        out += "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    return kClean;
}

}  // namespace cli
