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
#include <memory>

#include "cli.h"
#include "filters.h"
#include "settings_defaults.h"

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
    "  -t                      skip TeX commands, their non-text arguments and math\n"
    "                          (same as --mode tex)\n"
    "  --mode NAME             text, html, tex or email: what of each line is prose [text]\n"
    "Each line is read as UTF-8 when it is, and else as Latin-1 (Windows-1252), and is\n"
    "answered in the same encoding, with offsets in characters. URLs, e-mail addresses and\n"
    "file paths are not checked. Flags of other checkers' pipe mode that change nothing here\n"
    "(-a, -m, -B, -C, -S, -n, -T..., -i ENC, --encoding=...) are accepted.\n"
    "\n";

struct PipeState {
    Session& session;
    long suggestions = 10;
    long depth = 50;
    bool terse = false;
    std::vector<std::string> pending;  // words for the personal dictionary, written at "#"
    std::unique_ptr<Filter> filter;    // what of a line is prose
    bool singleByte = false;           // the line at hand is Latin-1/Windows-1252, not UTF-8
};

// A word of the answer in the line's own encoding.
void appendWord(const PipeState& st, std::string& out, std::string_view cp1252) {
    if (st.singleByte) {
        out.append(cp1252);
    } else {
        appendUtf8(out, cp1252);
    }
}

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
// which the check starts at `from` (1 after a "^"); original is the line as it came.
void checkLine(PipeState& st, const std::string& text, std::string_view original, int32_t from, std::string& out) {
    Walker walker(original, st.singleByte);
    // Words with a letter the code page lacks are misspelled, whole; the engine saw them in parts.
    const std::vector<std::pair<size_t, size_t>> unheld = unheldWords(text, static_cast<size_t>(from));
    size_t nextUnheld = 0;
    auto within = [&](int32_t at) {
        for (const auto& [a, b] : unheld)
            if (static_cast<size_t>(at) >= a && static_cast<size_t>(at) < b) return true;
        return false;
    };
    auto answerUnheldBefore = [&](int32_t limit) {
        for (; nextUnheld < unheld.size() && unheld[nextUnheld].first < static_cast<size_t>(limit); ++nextUnheld) {
            const auto [a, b] = unheld[nextUnheld];
            walker.advanceTo(a);
            out += "# ";
            out += walker.take(b - a);
            out += ' ';
            out += std::to_string(a);
            out += '\n';
        }
    };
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
            answerUnheldBefore(start + 1);
            if (!within(start)) answerCorrect(st, scan, out);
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
        answerUnheldBefore(start + 1);
        if (within(start)) continue;
        if (r == ORTH_CHECK_DOUBLED_WORD || acceptedByToolRules(word, st.session.toolRules())) {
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
                appendWord(st, out, list[i].word);
            }
            out += "\n";
        }
    }
    answerCorrectUpTo(static_cast<int32_t>(text.size()));
    answerUnheldBefore(static_cast<int32_t>(text.size()));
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
    OptionChoice options(kToolDefaults);
    long suggestions = 10, depth = defaultDepth();
    Mode mode = Mode::Text;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kPipeHelp, stdout);
            std::fputs(kLexiconHelp, stdout);
            std::fputs("\n", stdout);
            std::fputs(kOptionHelp, stdout);
            return kClean;
        } else if (int n = otherCheckersFlag(argc, argv, i); n != 0) {
            continue;
        } else if (arg == "-t") {
            mode = Mode::Tex;
        } else if (optionValue(argc, argv, i, "--mode", value)) {
            if (!parseMode(value, mode)) {
                if (!value.empty()) error("--mode: expected text, html, tex or email, not '%s'", value.c_str());
                return kError;
            }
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
    PipeState st{session, suggestions, depth, false, {}, makeFilter(mode == Mode::Markdown ? Mode::Text : mode)};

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
        // An editor that does not know this checker sends Latin-1: a line that is not UTF-8 is
        // taken as Windows-1252 (of which Latin-1's letters are a part) and answered so.
        st.singleByte = !toCp1252(line, text, nullptr, &unheld);
        if (st.singleByte) {
            text = line;
        } else if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            // The conversion drops a byte-order mark; offsets must still count from the line's start.
            line.erase(0, 3);
        }
        if (unheld) markUnheldSymbols(text, 0, line, kFiller);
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
        const size_t from = command == '^' ? 1 : 0;
        st.filter->apply(text, from, std::string_view(line).substr(std::min(from, line.size())), st.singleByte);
        blankAddresses(text, from);
        checkLine(st, text, line, static_cast<int32_t>(from), out);
        out += "\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    return kClean;
}

}  // namespace cli
