// orth check: every problem of the named files (or stdin) as FILE:LINE:COL, a plain word list
// (--list), or JSON (--json).
#include <cctype>
#include <cstring>

#include "cli.h"

namespace cli {
namespace {

const char* const kCheckHelp =
    "usage: orth check [OPTIONS] [FILE...]\n"
    "Checks the spelling of UTF-8 text files (stdin when no file is named, or for \"-\") and\n"
    "prints every problem as FILE:LINE:COLUMN: WORD: KIND, with the first suggestions.\n"
    "Exit status: 0 when nothing was found, 1 when problems were found, 2 on errors.\n"
    "\n"
    "Output:\n"
    "  --list                  print only the misspelled words, one per line\n"
    "  --json                  print a JSON array of the problems: file, line, column,\n"
    "                          offset (in bytes), word, kinds, replacement, suggestions\n"
    "  --suggestions N         suggestions per misspelled word [3; 0 for none]\n"
    "  --depth N               suggestion depth, 1 to 100 [50]\n"
    "\n";

struct Kind {
    int bit;
    const char* name;
};
constexpr Kind kKinds[] = {
    {ORTH_CHECK_MISSPELLED, "misspelled"},
    {ORTH_CHECK_AUTO_CHANGE, "auto change"},
    {ORTH_CHECK_CONDITIONAL_CHANGE, "conditional change"},
    {ORTH_CHECK_CAPITALIZATION, "capitalisation"},
    {ORTH_CHECK_MIXED_CASE, "mixed case"},
    {ORTH_CHECK_MIXED_DIGITS, "mixed digits"},
    {ORTH_CHECK_DOUBLED_WORD, "doubled word"},
};

// The results whose replacement buffer holds something worth showing.
constexpr int kWithReplacement =
    ORTH_CHECK_AUTO_CHANGE | ORTH_CHECK_CONDITIONAL_CHANGE | ORTH_CHECK_CAPITALIZATION | ORTH_CHECK_MIXED_CASE;

enum class Format { Text, List, Json };

struct Settings {
    Format format = Format::Text;
    long suggestions = 3;
    long depth = 50;
};

// Output goes through one large buffer; a check of a big file writes many small lines.
class Out {
public:
    ~Out() { flush(); }
    void put(std::string_view s) {
        buf_.append(s);
        if (buf_.size() >= (1 << 16)) flush();
    }
    void flush() {
        if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
        buf_.clear();
    }

private:
    std::string buf_;
};

void putJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// The engine calls a word doubled when only white space parts it from the same word before,
// and a blank line is white space too. A file's heading and the paragraph after it ("# orth",
// blank, "orth is ...") are no slip of the pen, so a repeat across a blank line is not reported.
bool acrossBlankLine(const std::string& text, size_t start) {
    int breaks = 0;
    for (size_t i = start; i > 0; --i) {
        const char c = text[i - 1];
        if (c == '\n') {
            if (++breaks == 2) return true;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') {
            return false;
        }
    }
    return false;
}

// A byte that no word and no gap between words of the checker is made of: ASCII punctuation
// other than the apostrophe, the full stop and the hyphen, which words may hold.
bool separates(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && !std::isalnum(u) && c != '\'' && c != '.' && c != '-';
}

bool touchesUnheld(const std::string& text, size_t start, size_t length) {
    auto unheld = [&](size_t i) { return static_cast<unsigned char>(text[i]) == kUnheld; };
    return (start > 0 && unheld(start - 1)) || (start + length < text.size() && unheld(start + length));
}

// Checks one text; returns kClean, kProblems or kError.
int checkText(Session& session, const Settings& settings, const std::string& name, const std::string& utf8, Out& out,
              bool& firstJson) {
    std::string text;
    size_t bad = 0;
    if (!toCp1252(utf8, text, &bad)) {
        Walker w(utf8);
        // The walker counts characters; move it to the bad byte through the valid prefix.
        std::string prefix;
        toCp1252(std::string_view(utf8).substr(0, bad), prefix, nullptr);
        w.advanceTo(prefix.size());
        error("%s:%zu:%zu: invalid UTF-8; not checked", name.c_str(), w.line(), w.column());
        return kError;
    }
    Walker walker(utf8);
    int status = kClean;
    int32_t cursor = 0;
    // Every call checks that the cursor lies within the text it is given, reading the text up
    // to it; handing over the whole file each time would read it again after every problem.
    // So the text starts at a separating byte before the last reported word: the engine looks
    // back from the cursor only over that word and the white space before it, and finds the
    // same words. Mark-up could put that byte inside a tag, so then the whole text is passed.
    const bool markup = ORTH_GetOption(session.id(), ORTH_IGNORE_HTML_MARKUPS_OPT) > 0;
    size_t base = 0;
    char word[64];
    char replacement[64];
    std::string line;
    std::vector<Suggestion> suggestions;
    while (cursor >= 0 && static_cast<size_t>(cursor) < text.size()) {
        replacement[0] = 0;
        int32_t at = cursor - static_cast<int32_t>(base);
        int16_t r = ORTH_CheckString(session.id(), text.c_str() + base, &at, word, sizeof word, replacement,
                                     sizeof replacement);
        cursor = at < 0 ? at : at + static_cast<int32_t>(base);
        if (r < 0) {
            error("%s: check failed: %s", name.c_str(), describe(r));
            return kError;
        }
        if (r == ORTH_CHECK_END_OF_TEXT || cursor < 0) break;
        size_t length = std::strlen(word);
        size_t start = static_cast<size_t>(cursor);
        cursor += length ? static_cast<int32_t>(length) : 1;
        if (!markup) {
            size_t b = start;
            while (b > base && !separates(text[b - 1])) --b;
            if (b > base) base = b - 1;
        }
        // A word cut short by a character the engine cannot hold is not the writer's mistake.
        if (touchesUnheld(text, start, length)) continue;
        if ((r & ORTH_CHECK_DOUBLED_WORD) && acrossBlankLine(text, start)) {
            r = static_cast<int16_t>(r & ~ORTH_CHECK_DOUBLED_WORD);
            if (r == 0) continue;
        }
        if (settings.format == Format::List) {
            if (!(r & ORTH_CHECK_MISSPELLED)) continue;
            status = kProblems;
            walker.advanceTo(start);
            line.assign(walker.take(length));
            line += '\n';
            out.put(line);
            continue;
        }
        status = kProblems;
        walker.advanceTo(start);
        std::string original(walker.take(length));
        std::string replacementText = (r & kWithReplacement) ? toUtf8(replacement) : std::string();
        suggestions.clear();
        if ((r & ORTH_CHECK_MISSPELLED) && !(r & ORTH_CHECK_CAPITALIZATION) && settings.suggestions > 0) {
            int e = suggest(session.id(), word, static_cast<int>(settings.depth),
                            static_cast<int>(settings.suggestions), suggestions);
            if (e < 0) {
                error("%s: suggestions failed: %s", name.c_str(), describe(e));
                return kError;
            }
        }
        line.clear();
        if (settings.format == Format::Json) {
            line += firstJson ? "\n  {" : ",\n  {";
            firstJson = false;
            line += "\"file\": ";
            putJsonString(line, name);
            line += ", \"line\": " + std::to_string(walker.line()) +
                    ", \"column\": " + std::to_string(walker.column()) +
                    ", \"offset\": " + std::to_string(walker.offset()) + ", \"word\": ";
            putJsonString(line, original);
            line += ", \"kinds\": [";
            bool first = true;
            for (const Kind& k : kKinds) {
                if (!(r & k.bit)) continue;
                line += first ? "" : ", ";
                first = false;
                putJsonString(line, k.name);
            }
            line += "], \"replacement\": ";
            if (r & kWithReplacement) {
                putJsonString(line, replacementText);
            } else {
                line += "null";
            }
            line += ", \"suggestions\": [";
            for (size_t i = 0; i < suggestions.size(); ++i) {
                if (i) line += ", ";
                putJsonString(line, toUtf8(suggestions[i].word));
            }
            line += "]}";
        } else {
            line += name + ":" + std::to_string(walker.line()) + ":" + std::to_string(walker.column()) + ": " +
                    original + ": ";
            // The engine marks a capitalisation error misspelled as well; said once is enough.
            const int shownKinds = (r & ORTH_CHECK_CAPITALIZATION) ? r & ~ORTH_CHECK_MISSPELLED : r;
            bool first = true;
            for (const Kind& k : kKinds) {
                if (!(shownKinds & k.bit)) continue;
                line += first ? "" : ", ";
                first = false;
                line += k.name;
            }
            if ((r & kWithReplacement) && !replacementText.empty() && replacementText != original)
                line += " -> " + replacementText;
            if (!suggestions.empty()) {
                line += " (suggestions: ";
                for (size_t i = 0; i < suggestions.size(); ++i) {
                    if (i) line += ", ";
                    appendUtf8(line, suggestions[i].word);
                }
                line += ")";
            }
            line += '\n';
        }
        out.put(line);
    }
    return status;
}

}  // namespace

int runCheck(int argc, char** argv) {
    Settings settings;
    LexiconChoice choice;
    OptionChoice options(ORTH_DEFAULT_OPTIONS | ORTH_REPORT_DOUBLED_WORDS_OPT);
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kCheckHelp, stdout);
            std::fputs(kLexiconHelp, stdout);
            std::fputs("\n", stdout);
            std::fputs(kOptionHelp, stdout);
            return kClean;
        } else if (arg == "--list" || arg == "-l") {
            settings.format = Format::List;
        } else if (arg == "--json") {
            settings.format = Format::Json;
        } else if (optionValue(argc, argv, i, "--suggestions", value)) {
            if (value.empty()) return kError;
            if (!parseNumber(value, 0, 100, settings.suggestions)) {
                error("--suggestions: expected a number from 0 to 100, not '%s'", value.c_str());
                return kError;
            }
        } else if (optionValue(argc, argv, i, "--depth", value)) {
            if (value.empty()) return kError;
            if (!parseNumber(value, 1, 100, settings.depth)) {
                error("--depth: expected a number from 1 to 100, not '%s'", value.c_str());
                return kError;
            }
        } else if (int r = parseOptionFlag(argc, argv, i, options); r != 0) {
            if (r < 0) return kError;
        } else if (int r2 = parseLexiconFlag(argc, argv, i, choice); r2 != 0) {
            if (r2 < 0) return kError;
        } else {
            error("check: unknown option '%s' (see orth check --help)", argv[i]);
            return kError;
        }
    }
    if (files.empty()) files.push_back("-");

    Session session;
    if (!session.ok() || !session.open(choice, false, false)) return kError;
    session.setOptions(options.resolve(session));

    Out out;
    bool firstJson = true;
    if (settings.format == Format::Json) out.put("[");
    int status = kClean;
    std::string data;
    for (const std::string& file : files) {
        out.flush();  // what one file found stays ahead of the next file's messages
        const std::string name = file == "-" ? "<stdin>" : file;
        int r = readInput(file, data) ? checkText(session, settings, name, data, out, firstJson) : kError;
        if (r > status) status = r;
    }
    if (settings.format == Format::Json) out.put(firstJson ? "]\n" : "\n]\n");
    out.flush();
    return status;
}

}  // namespace cli
