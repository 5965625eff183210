// orth check: every problem of the named files (or stdin) as FILE:LINE:COL, a plain word list
// (--list), or JSON (--json).
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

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
        if (s.size() >= (1 << 16)) {
            flush();
            std::fwrite(s.data(), 1, s.size(), stdout);
            return;
        }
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
// The text's first byte is the start of the input or a byte that is not white space.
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

// An ASCII letter or digit, whatever the C library's locale says of other bytes.
constexpr bool asciiAlnum(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    const unsigned char lower = u | 0x20;  // an ASCII capital in lower case
    return (u >= '0' && u <= '9') || (lower >= 'a' && lower <= 'z');
}

// A byte that no word and no gap between words of the checker is made of: ASCII punctuation
// other than the apostrophe, the full stop and the hyphen, which words may hold. A table, for
// the walk back over a text asks it of byte after byte.
constexpr std::array<bool, 256> kSeparating = [] {
    std::array<bool, 256> table{};
    for (int u = 0x21; u < 0x7F; ++u) {
        const char c = static_cast<char>(u);
        table[u] = !asciiAlnum(c) && c != '\'' && c != '.' && c != '-';
    }
    return table;
}();
bool separates(char c) { return kSeparating[static_cast<unsigned char>(c)]; }

// The white space of the checker: what may part a word from the same word before it.
bool gap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool touchesUnheld(const std::string& text, size_t start, size_t length) {
    auto unheld = [&](size_t i) { return static_cast<unsigned char>(text[i]) == kUnheld; };
    return (start > 0 && unheld(start - 1)) || (start + length < text.size() && unheld(start + length));
}

// The input is read and checked a piece at a time, each piece ending just after a line break
// (which no UTF-8 sequence, CR LF pair or word holds), so that only a little of a large file is
// kept. A check that resumes where a piece ended gets from the engine what one check of the
// whole text would: the engine looks back from the cursor over white space and the word before
// it, for a word doubled across the break. This is where the kept text may begin for that, or
// npos when the end of the text does not make it plain: then more is kept and the check resumes
// where it last stopped. The word must be plain ASCII letters and digits, short enough to be
// taken whole, after white space or punctuation; or the text must end in punctuation, after
// which nothing counts as doubled.
size_t keepForResume(const std::string& text) {
    size_t i = text.size();
    while (i > 0 && gap(text[i - 1])) --i;
    if (i == 0) return std::string::npos;
    if (separates(text[i - 1])) return i - 1;
    size_t j = i;
    while (j > 0 && asciiAlnum(text[j - 1])) --j;
    if (j == i || j == 0 || i - j > 60) return std::string::npos;
    return gap(text[j - 1]) || separates(text[j - 1]) ? j - 1 : std::string::npos;
}

constexpr size_t kPiece = 1 << 16;

// Checks one input; returns kClean, kProblems or kError. What it finds goes to out only once
// the whole input has been read: a file that turns out not to be text is not checked at all.
int checkInput(Session& session, const Settings& settings, const std::string& file, const std::string& name, Out& out,
               bool& firstJson) {
    InputFile in;
    if (!in.open(file)) return kError;
    const bool firstJsonBefore = firstJson;
    // Mark-up can run over a line break, and the engine follows it only within one call: then
    // the input is read whole.
    const bool markup = ORTH_GetOption(session.id(), ORTH_IGNORE_HTML_MARKUPS_OPT) > 0;
    std::string raw;      // read and not yet converted
    size_t unbroken = 0;  // how many of raw's first bytes are known to hold no line break
    std::string utf8;     // the original from the walker's position on
    std::string text;     // the conversion, from character `origin` on
    std::string held;     // what the input's problems print
    std::optional<Walker> walker;
    size_t origin = 0;
    size_t total = 0;
    bool nul = false, stop = false;
    bool badUtf8 = false;
    size_t badLine = 0, badColumn = 0;
    int failure = 0;
    const char* failed = nullptr;
    auto fill = [&] {
        const size_t had = raw.size();
        const size_t n = in.read(raw, kPiece);
        total += n;
        if (std::memchr(raw.data() + had, 0, n)) nul = true;
        if (nul || total > kMaxInput) stop = true;
    };

    int status = kClean;
    // The text handed to the engine starts at `base`, and the next call's cursor is `resume`;
    // both count characters from the start of the input. Every call checks that the cursor lies
    // within the text it is given, reading the text up to it, so the text starts at a
    // separating byte before the last reported word: the engine looks back from the cursor only
    // over that word and the white space before it, and finds the same words. Mark-up could put
    // that byte inside a tag, so then the text starts at the start of the input.
    size_t base = 0, resume = 0;
    size_t swept = 0;  // the start of the word last reported, until base moves on its own
    char word[64];
    char replacement[64];
    std::string line;
    std::vector<Suggestion> suggestions;
    bool firstPiece = true;
    while (!stop) {
        size_t cut = std::string::npos;
        while (!stop) {
            // Only what was read since the last look can hold the break: a long line is not
            // searched again at every read.
            if (!markup) {
                const size_t at = std::string_view(raw).substr(unbroken).rfind('\n');
                if (at != std::string_view::npos) {
                    cut = unbroken + at + 1;
                    break;
                }
            }
            unbroken = raw.size();
            if (in.ended()) {
                cut = raw.size();
                break;
            }
            fill();
        }
        if (stop || cut == 0) break;
        std::string_view piece(raw.data(), cut);
        utf8.append(piece);
        if (walker) {
            walker->rebase(utf8, 0);
        } else {
            walker.emplace(utf8);
        }
        size_t bad = 0;
        const bool bom = firstPiece && piece.substr(0, 3) == "\xEF\xBB\xBF";
        firstPiece = false;
        if (!appendCp1252(piece.substr(bom ? 3 : 0), text, &bad)) {
            // The walker counts characters; text holds the conversion of the valid part.
            walker->advanceTo(origin + text.size());
            badUtf8 = true;
            badLine = walker->line();
            badColumn = walker->column();
            stop = true;
            break;
        }
        raw.erase(0, cut);
        unbroken = raw.size();  // what followed the last break
        const size_t end = origin + text.size();
        size_t cursor = resume;
        // A word list shows no replacement, and the checks find the same problems without one.
        const bool list = settings.format == Format::List;
        while (cursor < end) {
            replacement[0] = 0;
            int32_t at = static_cast<int32_t>(cursor - base);
            int16_t r = ORTH_CheckString(session.id(), text.c_str() + (base - origin), &at, word, sizeof word,
                                         list ? nullptr : replacement, list ? 0 : sizeof replacement);
            if (r < 0) {
                failure = r;
                failed = "check failed";
                break;
            }
            if (r == ORTH_CHECK_END_OF_TEXT || at < 0) break;
            size_t length = std::strlen(word);
            const size_t start = base + static_cast<size_t>(at);
            cursor = start + (length ? length : 1);
            resume = cursor;
            const size_t s = start - origin;  // where the word lies in text
            if (!markup) {
                // No separating byte lies after base and before the word last reported (base
                // went to the last one), nor in that word, so the walk back ends there.
                const size_t floor = std::max(base, swept) - origin;
                size_t b = s;
                while (b > floor && !separates(text[b - 1])) --b;
                if (b > floor) base = origin + b - 1;
                swept = start;
            }
            // A word cut short by a character the engine cannot hold is not the writer's mistake.
            if (touchesUnheld(text, s, length)) continue;
            if ((r & ORTH_CHECK_DOUBLED_WORD) && acrossBlankLine(text, s)) {
                r = static_cast<int16_t>(r & ~ORTH_CHECK_DOUBLED_WORD);
                if (r == 0) continue;
            }
            if (list) {
                if (!(r & ORTH_CHECK_MISSPELLED)) continue;
                status = kProblems;
                walker->advanceTo(start);
                held.append(walker->take(length));
                held += '\n';
                continue;
            }
            status = kProblems;
            walker->advanceTo(start);
            std::string original(walker->take(length));
            std::string replacementText = (r & kWithReplacement) ? toUtf8(replacement) : std::string();
            suggestions.clear();
            if ((r & ORTH_CHECK_MISSPELLED) && !(r & ORTH_CHECK_CAPITALIZATION) && settings.suggestions > 0) {
                int e = suggest(session.id(), word, static_cast<int>(settings.depth),
                                static_cast<int>(settings.suggestions), suggestions);
                if (e < 0) {
                    failure = e;
                    failed = "suggestions failed";
                    break;
                }
            }
            line.clear();
            if (settings.format == Format::Json) {
                line += firstJson ? "\n  {" : ",\n  {";
                firstJson = false;
                line += "\"file\": ";
                putJsonString(line, name);
                line += ", \"line\": " + std::to_string(walker->line()) +
                        ", \"column\": " + std::to_string(walker->column()) +
                        ", \"offset\": " + std::to_string(walker->offset()) + ", \"word\": ";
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
                line += name + ":" + std::to_string(walker->line()) + ":" + std::to_string(walker->column()) + ": " +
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
            held += line;
        }
        if (failure || (raw.empty() && in.ended())) break;
        // What the next call needs of the text: where it may start and where its cursor is.
        if (!markup) {
            const size_t keep = keepForResume(text);
            if (keep != std::string::npos) {
                base = origin + keep;
                resume = std::max(resume, end);
                swept = 0;
            }
        }
        text.erase(0, base - origin);
        origin = base;
        walker->advanceTo(resume);
        const size_t passed = walker->position();
        utf8.erase(0, passed);
        walker->rebase(utf8, passed);
    }
    while (!in.ended()) {
        raw.clear();
        fill();
    }
    // What is wrong with the input is told in the order it would be found reading it whole.
    bool unfit = in.reportProblem(nul, total);
    if (!unfit && badUtf8) {
        error("%s:%zu:%zu: invalid UTF-8; not checked", name.c_str(), badLine, badColumn);
        unfit = true;
    }
    if (unfit) {
        firstJson = firstJsonBefore;
        return kError;
    }
    out.put(held);
    if (failure) {
        error("%s: %s: %s", name.c_str(), failed, describe(failure));
        return kError;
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
        } else if (int n1 = numberOption(argc, argv, i, "--suggestions", 0, 100, settings.suggestions); n1 != 0) {
            if (n1 < 0) return kError;
        } else if (int n2 = numberOption(argc, argv, i, "--depth", 1, 100, settings.depth); n2 != 0) {
            if (n2 < 0) return kError;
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
    uint32_t resolved = options.resolve(session);
    // A word list shows only the misspelled words, and whether a word repeats the one before it
    // changes nothing of that: the check does not look for repeats.
    if (settings.format == Format::List) resolved &= ~uint32_t{ORTH_REPORT_DOUBLED_WORDS_OPT};
    session.setOptions(resolved);

    Out out;
    bool firstJson = true;
    if (settings.format == Format::Json) out.put("[");
    int status = kClean;
    for (const std::string& file : files) {
        out.flush();  // what one file found stays ahead of the next file's messages
        const std::string name = file == "-" ? "<stdin>" : file;
        int r = checkInput(session, settings, file, name, out, firstJson);
        if (r > status) status = r;
    }
    if (settings.format == Format::Json) out.put(firstJson ? "]\n" : "\n]\n");
    out.flush();
    return status;
}

}  // namespace cli
