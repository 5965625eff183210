// orth check: every problem of the named files (or stdin) as FILE:LINE:COL, a plain word list
// (--list), JSON (--json), or with byte columns for Vim and other editors (--format vim).
//
// A file is read and checked a piece at a time and what is found is printed as it is found, so
// that time grows with the input and memory does not, whatever its line lengths.
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cli.h"
#include "filters.h"
#include "settings_defaults.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

const char* const kCheckHelp =
    "usage: orth check [OPTIONS] [FILE...]\n"
    "Checks the spelling of text files (stdin when no file is named, or for \"-\") and prints\n"
    "every problem as FILE:LINE:COLUMN: WORD: KIND, with the first suggestions.\n"
    "Exit status: 0 when nothing was found, 1 when problems were found, 2 on errors.\n"
    "\n"
    "Input:\n"
    "  --encoding NAME         auto, utf-8, cp1252 or latin1 [auto: UTF-8, and bytes that\n"
    "                          are not UTF-8 read as Windows-1252, with one warning a file]\n"
    "  --mode NAME             text, markdown, html, tex or email [from the file's extension:\n"
    "                          .md .html .htm .xml .tex .eml ...; text for stdin]. URLs,\n"
    "                          e-mail addresses and file paths are skipped in every mode\n"
    "Output:\n"
    "  --list, -l              print only the misspelled words, one per line\n"
    "  --json                  print a JSON array of the problems: file, line, column,\n"
    "                          offset (in bytes), word, kinds, replacement, suggestions\n"
    "  --format NAME           text, list, json, or vim: FILE:LINE:COLUMN: with the column\n"
    "                          counted in bytes, as Vim's quickfix list and most editors'\n"
    "                          problem matchers count\n"
    "  --suggestions N         suggestions per misspelled word [3; 0 for none]\n"
    "  --depth N               suggestion depth, 1 to 100 [50]\n"
    "Many files:\n"
    "  -j N, --jobs N          files checked at once [one a core]; the report keeps the files' order\n"
    "  -r, --recursive         check the files in the folders named, and below\n"
    "  --exclude GLOB          with -r, pass over files and folders whose name or path matches\n"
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

// The kinds a problem is shown with. The engine marks a capitalisation error misspelled as
// well; said once is enough, and every format says the same.
int shownKinds(int r) { return (r & ORTH_CHECK_CAPITALIZATION) ? r & ~ORTH_CHECK_MISSPELLED : r; }

enum class Format { Text, List, Json, Vim };

struct Settings {
    Format format = Format::Text;
    long suggestions = 3;
    long depth = 50;
    Encoding encoding = Encoding::Auto;
    std::optional<Mode> mode;           // from each file's extension when not given
    bool ownBytes = false;              // a list shows each word in the bytes it came in (orth -l),
                                        // and bytes that are not UTF-8 are expected, not warned of
    long jobs = 0;                      // files checked at once; 0: one a core
    bool recursive = false;             // folders named stand for the files below them
    std::vector<std::string> excludes;  // globs of files (and folders) -r passes over
};

// Output goes through one large buffer; a check of a big file writes many small lines.
class Out {
public:
    Out() = default;
    // Everything put goes to `capture` instead, for a file checked beside others.
    explicit Out(std::string* capture) : capture_(capture) {}
    ~Out() { flush(); }
    void put(std::string_view s) {
        if (capture_) {
            capture_->append(s);
            return;
        }
        if (s.size() >= (1 << 16)) {
            flush();
            std::fwrite(s.data(), 1, s.size(), stdout);
            return;
        }
        buf_.append(s);
        if (buf_.size() >= (1 << 16)) flush();
    }
    // s and a line break, without first joining them elsewhere.
    void putLine(std::string_view s) {
        if (capture_ || s.size() + 1 >= (1 << 16)) {
            put(s);
            put("\n");
            return;
        }
        buf_.append(s);
        buf_ += '\n';
        if (buf_.size() >= (1 << 16)) flush();
    }
    void flush() {
        if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
        buf_.clear();
    }

private:
    std::string buf_;
    std::string* capture_ = nullptr;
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

// One problem found, with the walker standing at it.
struct Problem {
    int kinds;
    std::string_view shown;   // the word as the input has it (UTF-8)
    const char* word;         // as the engine has it (1252), for the suggestions
    const char* replacement;  // 1252
    bool suggestable;
};

// Prints problems in the chosen format as they are found.
class Reporter {
public:
    // A fragment is one file's part of a report that others are written beside: JSON entries
    // each with its separator before it, and no brackets around them.
    Reporter(Session& session, const Settings& settings, Out& out, bool fragment = false)
        : session_(session), settings_(settings), out_(out), fragment_(fragment), firstJson_(!fragment) {
        if (settings_.format == Format::Json && !fragment_) out_.put("[");
    }
    ~Reporter() {
        if (settings_.format == Format::Json && !fragment_) out_.put(firstJson_ ? "]\n" : "\n]\n");
    }
    void flush() { out_.flush(); }
    void startFile(const std::string& name) {
        name_ = name;
        jsonName_.clear();
        putJsonString(jsonName_, validUtf8(name));  // a file name may be any bytes
    }
    // Returns 0, or the engine's error for the suggestions.
    int report(const Walker& at, const Problem& p) {
        if (settings_.format == Format::List) {
            out_.putLine(p.shown);  // ownBytes: the shown text is the input's own
            return 0;
        }
        const std::string replacement = (p.kinds & kWithReplacement) ? toUtf8(p.replacement) : std::string();
        suggestions_.clear();
        if (p.suggestable && (p.kinds & ORTH_CHECK_MISSPELLED) && !(p.kinds & ORTH_CHECK_CAPITALIZATION) &&
            settings_.suggestions > 0) {
            const int e = suggest(session_.id(), p.word, static_cast<int>(settings_.depth),
                                  static_cast<int>(settings_.suggestions), suggestions_);
            if (e < 0) return e;
        }
        line_.clear();
        if (settings_.format == Format::Json) {
            json(at, p, replacement);
        } else {
            text(at, p, replacement);
        }
        out_.put(line_);
        return 0;
    }

private:
    void json(const Walker& at, const Problem& p, const std::string& replacement) {
        line_ += firstJson_ ? "\n  {" : ",\n  {";
        firstJson_ = false;
        line_ += "\"file\": " + jsonName_ + ", \"line\": " + std::to_string(at.line()) +
                 ", \"column\": " + std::to_string(at.column()) + ", \"offset\": " + std::to_string(at.offset()) +
                 ", \"word\": ";
        putJsonString(line_, p.shown);
        line_ += ", \"kinds\": [";
        bool first = true;
        for (const Kind& k : kKinds) {
            if (!(shownKinds(p.kinds) & k.bit)) continue;
            line_ += first ? "" : ", ";
            first = false;
            putJsonString(line_, k.name);
        }
        line_ += "], \"replacement\": ";
        if (p.kinds & kWithReplacement) {
            putJsonString(line_, replacement);
        } else {
            line_ += "null";
        }
        line_ += ", \"suggestions\": [";
        for (size_t i = 0; i < suggestions_.size(); ++i) {
            if (i) line_ += ", ";
            putJsonString(line_, toUtf8(suggestions_[i].word));
        }
        line_ += "]}";
    }

    void text(const Walker& at, const Problem& p, const std::string& replacement) {
        const size_t column = settings_.format == Format::Vim ? at.byteColumn() : at.column();
        line_ += name_ + ":" + std::to_string(at.line()) + ":" + std::to_string(column) + ": ";
        line_ += p.shown;
        line_ += ": ";
        bool first = true;
        for (const Kind& k : kKinds) {
            if (!(shownKinds(p.kinds) & k.bit)) continue;
            line_ += first ? "" : ", ";
            first = false;
            line_ += k.name;
        }
        if ((p.kinds & kWithReplacement) && !replacement.empty() && replacement != p.shown)
            line_ += " -> " + replacement;
        if (!suggestions_.empty()) {
            line_ += " (suggestions: ";
            for (size_t i = 0; i < suggestions_.size(); ++i) {
                if (i) line_ += ", ";
                appendUtf8(line_, suggestions_[i].word);
            }
            line_ += ")";
        }
        line_ += '\n';
    }

    Session& session_;
    const Settings& settings_;
    Out& out_;
    std::string name_, jsonName_, line_;
    std::vector<Suggestion> suggestions_;
    bool fragment_;
    bool firstJson_;
};

// ---- the text between the engine's calls ------------------------------------------------------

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
// other than the apostrophe, the full stop and the hyphen, which words may hold, and the bytes
// the code page leaves unassigned (what the filters blank, what it cannot hold). A table, for
// the walk back over a text asks it of byte after byte.
constexpr std::array<bool, 256> kSeparating = [] {
    std::array<bool, 256> table{};
    for (int u = 0x21; u < 0x7F; ++u) {
        const char c = static_cast<char>(u);
        table[u] = !asciiAlnum(c) && c != '\'' && c != '.' && c != '-';
    }
    table[static_cast<unsigned char>(kFiller)] = true;
    table[kUnheld] = true;
    return table;
}();
bool separates(char c) { return kSeparating[static_cast<unsigned char>(c)]; }

// The white space of the checker: what may part a word from the same word before it.
bool gap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What a reader does not take for a misspelling though no dictionary holds it: a single
// character (a letter standing for itself, an initial, a word of another language's text) and
// an abbreviation of one- and two-letter parts with its stops (U.S., e.g., a.m., J.R.R.), as
// the engine keeps them whole.
bool passesAsProse(const char* word, size_t length) {
    if (length == 1) return true;
    size_t run = 0, stops = 0;
    for (size_t i = 0; i < length; ++i) {
        if (word[i] == '.') {
            if (run == 0) return false;
            run = 0;
            ++stops;
        } else if (asciiAlnum(word[i]) && !(word[i] >= '0' && word[i] <= '9')) {
            if (++run > 2) return false;
        } else {
            return false;
        }
    }
    return stops > 0;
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
// A line longer than this is cut after white space within it; a text with none for longer
// still, anywhere between two characters.
constexpr size_t kLongLine = 1 << 20;
constexpr size_t kNoBreak = 1 << 24;

// One input, checked piece by piece.
class InputCheck {
public:
    InputCheck(Session& session, const Settings& settings, Reporter& reporter, const std::string& name)
        : session_(session), settings_(settings), reporter_(reporter), name_(name) {
        markup_ = ORTH_GetOption(session.id(), ORTH_IGNORE_HTML_MARKUPS_OPT) > 0;
        singleByte_ = settings.encoding == Encoding::Cp1252 || settings.encoding == Encoding::Latin1;
        list_ = settings.format == Format::List;
    }

    // Returns kClean, kProblems or kError.
    int run(const std::string& file) {
        if (!in_.open(file)) return kError;
        filter_ = makeFilter(settings_.mode ? *settings_.mode : modeForFile(file == "-" ? "" : file));
        // Mark-up can run over a line break, and the engine follows it only within one call;
        // a Markdown document is parsed whole: then the input is read whole.
        whole_ = markup_ || filter_->wholeDocument();
        size_t cut;
        while (nextPiece(cut)) {
            // A forced encoding that fails still has what came before the fault checked.
            const bool converted = convert(cut);
            if (!checkPiece() || !converted) break;
            if (raw_.empty() && in_.ended()) break;
            dropChecked();
        }
        return finish();
    }

private:
    // Reads until a piece can be cut off raw_; false when there is nothing (more) to check.
    bool nextPiece(size_t& cut) {
        for (;;) {
            if (stop_) return false;
            if (!whole_) {
                // Only what was read since the last look can hold the break: a long line is not
                // searched again at every read.
                const size_t at = std::string_view(raw_).substr(unbroken_).rfind('\n');
                if (at != std::string_view::npos) {
                    cut = unbroken_ + at + 1;
                    return true;
                }
                if (raw_.size() >= kLongLine && (cut = longLineCut()) != 0) return true;
            }
            unbroken_ = raw_.size();
            if (in_.ended()) {
                cut = raw_.size();
                return cut > 0;
            }
            fill();
        }
    }

    // Where a long line may be cut: after its last white space, or failing that anywhere
    // that is no part of a character; 0 when it must be read on.
    size_t longLineCut() const {
        const size_t space = raw_.find_last_of(" \t");
        if (space != std::string::npos) return space + 1;
        if (raw_.size() < kNoBreak) return 0;
        size_t at = raw_.size();
        while (at > 0 && (static_cast<unsigned char>(raw_[at - 1]) & 0xC0) == 0x80) --at;
        return at > 1 ? at - 1 : 0;
    }

    void fill() {
        const size_t had = raw_.size();
        const size_t n = in_.read(raw_, kPiece);
        const void* nul = std::memchr(raw_.data() + had, 0, n);
        if (!nul) return;
        // A NUL in what comes first means a binary file, which is not checked; one further on
        // ends the check there, and what was found before it stands.
        if (!started_) {
            binary_ = true;
            stop_ = true;
            return;
        }
        const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - raw_.data());
        nulAt_ = total_ + at;
        raw_.resize(at);
        in_.close();
    }

    // Converts the piece raw_[0, cut) onto the end of the text; false when a forced UTF-8
    // input is not (what came before the fault is still checked).
    bool convert(size_t cut) {
        std::string_view piece(raw_.data(), cut);
        utf8_.append(piece);
        if (walker_) {
            walker_->rebase(utf8_, 0);
        } else {
            walker_.emplace(utf8_, singleByte_);
        }
        size_t inUtf8 = utf8_.size() - cut;  // where the piece begins in utf8_
        if (!started_ && !singleByte_ && piece.starts_with("\xEF\xBB\xBF")) {
            piece.remove_prefix(3);
            inUtf8 += 3;
        }
        started_ = true;
        const size_t from = text_.size();
        bool ok = true;
        if (singleByte_) {
            text_.append(piece);
            if (settings_.encoding == Encoding::Latin1)
                for (size_t i = from; i < text_.size(); ++i)
                    if (static_cast<unsigned char>(text_[i]) >= 0x80 && static_cast<unsigned char>(text_[i]) < 0xA0)
                        text_[i] = kFiller;  // C1 controls, not the code page's letters
        } else {
            size_t bad = std::string::npos, unheld = 0;
            const bool fallback = settings_.encoding == Encoding::Auto;
            ok = appendCp1252(piece, text_, &bad, &unheld, fallback);
            if (!ok || bad != std::string::npos) noteInvalid(inUtf8 + bad, !ok);
            if (unheld) markUnheldSymbols(text_, from, piece, kFiller);
        }
        total_ += cut;
        raw_.erase(0, cut);
        unbroken_ = raw_.size();  // what followed the cut
        filter_->apply(text_, from, piece, singleByte_);
        blankAddresses(text_, from);
        return ok;
    }

    // Tells once per file where the text stops being UTF-8: the line and the byte in it.
    void noteInvalid(size_t inUtf8, bool fatal) {
        if ((warned_ || settings_.ownBytes) && !fatal) return;
        warned_ = true;
        const size_t at = walker_->position();
        size_t line = walker_->line(), lineStart = std::string::npos;
        for (size_t i = at; i < inUtf8; ++i) {
            if (utf8_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        const size_t column =
            lineStart == std::string::npos ? walker_->byteColumn() + (inUtf8 - at) : inUtf8 - lineStart + 1;
        if (fatal) {
            invalidLine_ = line;
            invalidColumn_ = column;
            stop_ = true;
        } else {
            reporter_.flush();  // the warning follows what was found before it
            error("%s:%zu:%zu: not UTF-8; read as Windows-1252 (--encoding forces one)", name_.c_str(), line, column);
        }
    }

    // ---- the engine's calls over the text ----

    // Words that hold a character the code page cannot: the engine sees them in parts, or not
    // at all; the tool reports each whole, as misspelled, in its place among the others.
    void findUnheldWords(size_t from) {
        unheldWords_.clear();
        nextUnheld_ = 0;
        for (auto [a, b] : cli::unheldWords(text_, from - origin_)) unheldWords_.push_back({origin_ + a, origin_ + b});
    }

    // Reports the unheld words that begin before `limit`; true when `at` lies within one.
    bool reportUnheldBefore(size_t limit, size_t at, bool& failed) {
        bool inside = false;
        while (nextUnheld_ < unheldWords_.size() && unheldWords_[nextUnheld_].first < limit) {
            const auto [a, b] = unheldWords_[nextUnheld_];
            inside = inside || (at >= a && at < b);
            if (!reportWhole(a, b, ORTH_CHECK_MISSPELLED, "", false)) {
                failed = true;
                return inside;
            }
            ++nextUnheld_;
        }
        // A word the engine found inside the last one reported.
        if (nextUnheld_ > 0) {
            const auto [a, b] = unheldWords_[nextUnheld_ - 1];
            inside = inside || (at >= a && at < b);
        }
        return inside;
    }

    // Reports the characters [a, b) as one word with these kinds.
    bool reportWhole(size_t a, size_t b, int kinds, const char* replacement, bool suggestable) {
        status_ = kProblems;
        walker_->advanceTo(a);
        const std::string engineWord = text_.substr(a - origin_, std::min<size_t>(b - a, 63));
        const std::string_view shown = shownText(a, b - a);
        return report({kinds, shown, engineWord.c_str(), replacement, suggestable});
    }

    // The original of n characters from `start` (where the walker stands), in UTF-8 (or as the
    // input has it, with ownBytes).
    std::string_view shownText(size_t start, size_t n) {
        const std::string_view original = walker_->take(n);
        if (settings_.ownBytes || (!singleByte_ && !hasNonAscii(original))) return original;
        // Bytes read as Windows-1252 are shown as what they stood for.
        if (singleByte_ || validUtf8(original) != original) {
            shown_.clear();
            appendUtf8(shown_, std::string_view(text_).substr(start - origin_, n));
            return shown_;
        }
        return original;
    }

    static bool hasNonAscii(std::string_view s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return true;
        return false;
    }

    bool report(const Problem& p) {
        if (int e = reporter_.report(*walker_, p); e < 0) {
            failure_ = e;
            failed_ = "suggestions failed";
            return false;
        }
        return true;
    }

    // Checks the text from the cursor to its end; false when the engine failed.
    bool checkPiece() {
        const size_t end = origin_ + text_.size();
        if (text_.size() - (base_ - origin_) > static_cast<size_t>(INT32_MAX)) {
            failure_ = ORTH_BUFFER_TOO_SMALL_ERR;
            failed_ = "a text without a break longer than the engine takes";
            return false;
        }
        findUnheldWords(resume_);
        char word[64], replacement[64];
        size_t cursor = resume_;
        bool failed = false;
        while (cursor < end) {
            replacement[0] = 0;
            int32_t at = static_cast<int32_t>(cursor - base_);
            // A word list shows no replacement, and the checks find the same problems without one.
            int16_t r = ORTH_CheckString(session_.id(), text_.c_str() + (base_ - origin_), &at, word, sizeof word,
                                         list_ ? nullptr : replacement, list_ ? 0 : sizeof replacement);
            if (r < 0) {
                failure_ = r;
                failed_ = "check failed";
                return false;
            }
            if (r == ORTH_CHECK_END_OF_TEXT || at < 0) break;
            const size_t length = std::strlen(word);
            const size_t start = base_ + static_cast<size_t>(at);
            cursor = start + (length ? length : 1);
            const size_t s = start - origin_;  // where the word lies in text
            moveBase(s, start);
            if (reportUnheldBefore(start + 1, start, failed) || failed) {
                if (failed) return false;
                resume_ = cursor;
                continue;
            }
            // A word longer than the engine takes comes in parts; it is one word, reported once.
            size_t whole = s + length;
            if (length == 63)
                while (whole < text_.size() && toolWordByte(text_[whole])) ++whole;
            if (whole > s + length) {
                cursor = origin_ + whole;
                resume_ = cursor;
                if ((r & ORTH_CHECK_MISSPELLED) && !reportWhole(start, cursor, r, replacement, false)) return false;
                continue;
            }
            resume_ = cursor;
            if ((r & ORTH_CHECK_DOUBLED_WORD) && acrossBlankLine(text_, s)) {
                r = static_cast<int16_t>(r & ~ORTH_CHECK_DOUBLED_WORD);
                if (r == 0) continue;
            }
            if (list_ && !(r & ORTH_CHECK_MISSPELLED)) continue;
            if ((r == ORTH_CHECK_MISSPELLED && passesAsProse(word, length)) ||
                acceptedByToolRules(word, session_.toolRules()))
                continue;
            status_ = kProblems;
            walker_->advanceTo(start);
            const std::string_view shown = shownText(start, length);
            if (!report({r, shown, word, replacement, true})) return false;
        }
        reportUnheldBefore(end, end, failed);
        return !failed;
    }

    // Where the next call's text may start, so that the engine reads little of it at each call.
    // The engine looks back from the cursor over the word just reported and the white space
    // before that, so the text may start at the byte before the word when that is no part of a
    // word; else at a separating byte before it. Mark-up could put either inside a tag, so then
    // the text starts at the start of the input.
    void moveBase(size_t s, size_t start) {
        if (markup_) return;
        const size_t floor = std::max(base_, swept_) - origin_;
        if (s > floor && (gap(text_[s - 1]) || separates(text_[s - 1]))) {
            base_ = start - 1;
        } else {
            // No separating byte lies after base and before the word last reported (base went
            // to the last one), nor in that word, so the walk back ends there.
            size_t b = s;
            while (b > floor && !separates(text_[b - 1])) --b;
            if (b > floor) base_ = origin_ + b - 1;
        }
        swept_ = start;
    }

    // Drops what the next piece's check no longer needs.
    void dropChecked() {
        const size_t end = origin_ + text_.size();
        if (!markup_) {
            const size_t keep = keepForResume(text_);
            if (keep != std::string::npos) {
                base_ = origin_ + keep;
                resume_ = std::max(resume_, end);
                swept_ = 0;
            }
        }
        text_.erase(0, base_ - origin_);
        origin_ = base_;
        walker_->advanceTo(resume_);
        const size_t passed = walker_->position();
        utf8_.erase(0, passed);
        walker_->rebase(utf8_, passed);
    }

    int finish() {
        while (!in_.ended()) {
            raw_.clear();
            in_.read(raw_, kPiece);
        }
        // What is wrong with the input is told in the order it would be found reading it whole.
        if (in_.reportProblem(binary_, 0)) return kError;
        if (invalidLine_) {
            error("%s:%zu:%zu: invalid UTF-8; %s", name_.c_str(), invalidLine_, invalidColumn_,
                  resume_ == 0 ? "not checked" : "the rest not checked");
            return kError;
        }
        if (nulAt_ != std::string::npos) {
            error("%s: a NUL byte at offset %zu: binary data; the rest not checked", name_.c_str(), nulAt_);
            return kError;
        }
        if (failure_) {
            error("%s: %s: %s", name_.c_str(), failed_, describe(failure_));
            return kError;
        }
        return status_;
    }

    Session& session_;
    const Settings& settings_;
    Reporter& reporter_;
    const std::string name_;
    InputFile in_;
    std::unique_ptr<Filter> filter_;
    bool markup_ = false, whole_ = false, singleByte_ = false, list_ = false;
    std::string raw_;      // read and not yet converted
    size_t unbroken_ = 0;  // how many of raw's first bytes are known to hold no line break
    std::string utf8_;     // the original from the walker's position on
    std::string text_;     // the conversion, from character `origin_` on
    std::optional<Walker> walker_;
    size_t origin_ = 0, total_ = 0;
    bool started_ = false, stop_ = false, binary_ = false, warned_ = false;
    size_t nulAt_ = std::string::npos;
    size_t invalidLine_ = 0, invalidColumn_ = 0;
    int status_ = kClean;
    int failure_ = 0;
    const char* failed_ = nullptr;
    // The text handed to the engine starts at `base_`, and the next call's cursor is `resume_`;
    // both count characters from the start of the input.
    size_t base_ = 0, resume_ = 0;
    size_t swept_ = 0;  // the start of the word last reported, until base moves on its own
    std::vector<std::pair<size_t, size_t>> unheldWords_;
    size_t nextUnheld_ = 0;
    std::string shown_;  // a reported word converted to UTF-8
};

// Parses the arguments of orth check; returns -1 to go on, else the exit status.
int parseCheckArguments(int argc, char** argv, Settings& settings, LexiconChoice& choice, OptionChoice& options,
                        std::vector<std::string>& files) {
    bool onlyFiles = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            files.emplace_back(arg);
        } else if (arg == "--") {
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
        } else if (optionValue(argc, argv, i, "--format", value)) {
            constexpr std::pair<const char*, Format> kFormats[] = {
                {"text", Format::Text}, {"list", Format::List}, {"json", Format::Json}, {"vim", Format::Vim}};
            auto known =
                std::find_if(std::begin(kFormats), std::end(kFormats), [&](const auto& f) { return value == f.first; });
            if (known == std::end(kFormats)) {
                if (!value.empty()) error("--format: expected text, list, json or vim, not '%s'", value.c_str());
                return kError;
            }
            settings.format = known->second;
        } else if (optionValue(argc, argv, i, "--encoding", value)) {
            if (!parseEncoding(value, settings.encoding)) {
                if (!value.empty())
                    error("--encoding: expected auto, utf-8, cp1252 or latin1, not '%s'", value.c_str());
                return kError;
            }
        } else if (optionValue(argc, argv, i, "--mode", value)) {
            Mode mode;
            if (!parseMode(value, mode)) {
                if (!value.empty())
                    error("--mode: expected text, markdown, html, tex or email, not '%s'", value.c_str());
                return kError;
            }
            settings.mode = mode;
        } else if (int n1 = numberOption(argc, argv, i, "--suggestions", 0, 100, settings.suggestions); n1 != 0) {
            if (n1 < 0) return kError;
        } else if (int n2 = numberOption(argc, argv, i, "--depth", 1, 100, settings.depth); n2 != 0) {
            if (n2 < 0) return kError;
        } else if (int n3 = numberOption(argc, argv, i, "--jobs", 1, 1024, settings.jobs); n3 != 0) {
            if (n3 < 0) return kError;
        } else if (arg == "-j" || (arg.size() > 2 && arg.substr(0, 2) == "-j")) {
            std::string number = arg.size() > 2 ? std::string(arg.substr(2)) : (i + 1 < argc ? argv[++i] : "");
            if (!parseNumber(number, 1, 1024, settings.jobs)) {
                error("-j: expected a number of files checked at once, 1 to 1024, not '%s'", number.c_str());
                return kError;
            }
        } else if (arg == "-r" || arg == "--recursive") {
            settings.recursive = true;
        } else if (optionValue(argc, argv, i, "--exclude", value)) {
            settings.excludes.push_back(value);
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
    return -1;
}

int checkFiles(Settings& settings, const LexiconChoice& choice, const OptionChoice& options,
               const std::vector<std::string>& files);

}  // namespace

int runCheck(int argc, char** argv) {
    Settings settings;
    settings.depth = defaultDepth();
    LexiconChoice choice;
    OptionChoice options(kCheckDefaults);
    std::vector<std::string> files;
    if (int done = parseCheckArguments(argc, argv, settings, choice, options, files); done >= 0) return done;
    return checkFiles(settings, choice, options, files);
}

int runList(int argc, char** argv) {
    // The list mode editors call as they call other checkers': standard input to a list of the
    // misspelled words, each in the bytes it came in, whatever flags of theirs they add.
    std::vector<char*> args;
    Settings settings;
    settings.depth = defaultDepth();
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (otherCheckersFlag(argc, argv, i) || arg == "-l") continue;
        if (arg == "-t") {
            settings.mode = Mode::Tex;
        } else if (arg == "-H") {
            settings.mode = Mode::Html;
        } else {
            args.push_back(argv[i]);
        }
    }
    LexiconChoice choice;
    OptionChoice options(kCheckDefaults);
    std::vector<std::string> files;
    if (int done = parseCheckArguments(static_cast<int>(args.size()), args.data(), settings, choice, options, files);
        done >= 0)
        return done;
    settings.format = Format::List;
    settings.ownBytes = true;
    // Finding words is what was asked, not a failure: editors take any other status for one.
    const int status = checkFiles(settings, choice, options, files);
    return status == kProblems ? kClean : status;
}

namespace {

// A session for checking, with the lexicons and the options the command chose.
bool openSession(Session& session, const Settings& settings, const LexiconChoice& choice, const OptionChoice& options) {
    if (!session.ok() || !session.open(choice, false, false)) return false;
    uint32_t resolved = options.resolve(session);
    // A word list shows only the misspelled words, and whether a word repeats the one before it
    // changes nothing of that: the check does not look for repeats.
    if (settings.format == Format::List) resolved &= ~uint32_t{ORTH_REPORT_DOUBLED_WORDS_OPT};
    session.setOptions(resolved);
    return true;
}

// A shell pattern: * any run of characters, ? any one, [abc] or [a-z] (with ! or ^ for none
// of them) one of a set; the same on every platform.
bool globMatch(std::string_view glob, std::string_view text) {
    size_t g = 0, t = 0, starG = std::string_view::npos, starT = 0;
    auto one = [&](size_t& gi, char c) {  // matches one character at gi; advances gi past it
        if (glob[gi] == '?') return ++gi, true;
        if (glob[gi] == '[') {
            size_t k = gi + 1;
            const bool negate = k < glob.size() && (glob[k] == '!' || glob[k] == '^');
            if (negate) ++k;
            bool in = false;
            for (bool first = true; k < glob.size() && (first || glob[k] != ']'); first = false, ++k) {
                if (k + 2 < glob.size() && glob[k + 1] == '-' && glob[k + 2] != ']') {
                    in |= glob[k] <= c && c <= glob[k + 2];
                    k += 2;
                } else {
                    in |= glob[k] == c;
                }
            }
            if (k >= glob.size()) return gi += 1, c == '[';  // no closing bracket: a plain '['
            gi = k + 1;
            return in != negate;
        }
        return glob[gi] == c ? (++gi, true) : false;
    };
    while (t < text.size()) {
        if (g < glob.size() && glob[g] == '*') {
            starG = ++g, starT = t;
            continue;
        }
        size_t next = g;
        if (g < glob.size() && one(next, text[t])) {
            g = next, ++t;
            continue;
        }
        if (starG == std::string_view::npos) return false;
        g = starG, t = ++starT;
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    return g == glob.size();
}

bool excluded(const Settings& settings, const fs::path& path) {
    const std::string name = path.filename().string(), whole = path.generic_string();
    for (const std::string& glob : settings.excludes)
        if (globMatch(glob, name) || globMatch(glob, whole)) return true;
    return false;
}

// With -r, a folder named stands for the regular files below it, in name order, less those
// (and the folders) that --exclude names. Links to folders are not followed.
bool expandFolders(const Settings& settings, std::vector<std::string>& files) {
    std::vector<std::string> expanded;
    for (const std::string& file : files) {
        std::error_code ec;
        if (file == "-" || !fs::is_directory(file, ec)) {
            expanded.push_back(file);
            continue;
        }
        std::vector<std::string> found;
        fs::recursive_directory_iterator it(file, fs::directory_options::skip_permission_denied, ec), end;
        if (ec) {
            error("%s: %s", file.c_str(), ec.message().c_str());
            return false;
        }
        for (; it != end; it.increment(ec)) {
            if (ec) {
                error("%s: %s", it->path().string().c_str(), ec.message().c_str());
                return false;
            }
            if (excluded(settings, it->path())) {
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && !it->is_symlink(ec)) found.push_back(it->path().string());
        }
        std::sort(found.begin(), found.end());
        expanded.insert(expanded.end(), found.begin(), found.end());
    }
    files.swap(expanded);
    return true;
}

int checkFile(Session& session, const Settings& settings, Reporter& reporter, const std::string& file) {
    const std::string name = file == "-" ? "<stdin>" : file;
    reporter.startFile(name);
    InputCheck check(session, settings, reporter, name);
    return check.run(file);
}

// Many files on several threads, one engine session each. Each file's report and messages are
// kept until the files before it are out, so the output is the same as one file after another.
int checkInParallel(const Settings& settings, const LexiconChoice& choice, const OptionChoice& options,
                    const std::vector<std::string>& files, size_t jobs) {
    std::vector<std::unique_ptr<Session>> sessions;
    for (size_t j = 0; j < jobs; ++j) {
        sessions.push_back(std::make_unique<Session>());
        if (!openSession(*sessions.back(), settings, choice, options)) return kError;
    }
    struct Result {
        std::string out, messages;
        int status = kClean;
        bool done = false;
    };
    std::vector<Result> results(files.size());
    std::mutex m;
    std::condition_variable finished;
    std::atomic<size_t> next{0};
    auto work = [&](Session& session) {
        for (size_t i; (i = next++) < files.size();) {
            Result& r = results[i];
            {
                ErrorCapture capture(&r.messages);
                Out out(&r.out);
                Reporter reporter(session, settings, out, true);
                r.status = checkFile(session, settings, reporter, files[i]);
            }
            std::lock_guard<std::mutex> lock(m);
            r.done = true;
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (size_t j = 0; j < jobs; ++j) threads.emplace_back(work, std::ref(*sessions[j]));
    const bool json = settings.format == Format::Json;
    if (json) std::fputs("[", stdout);
    bool anyEntry = false;
    int status = kClean;
    for (Result& r : results) {
        {
            std::unique_lock<std::mutex> lock(m);
            finished.wait(lock, [&] { return r.done; });
        }
        std::fflush(stdout);
        std::fwrite(r.messages.data(), 1, r.messages.size(), stderr);
        // The first entry of the whole report has no separator before it.
        const size_t skip = json && !anyEntry && !r.out.empty() ? 1 : 0;
        std::fwrite(r.out.data() + skip, 1, r.out.size() - skip, stdout);
        anyEntry |= !r.out.empty();
        status = std::max(status, r.status);
        std::string().swap(r.out);
    }
    for (std::thread& t : threads) t.join();
    if (json) std::fputs(anyEntry ? "\n]\n" : "]\n", stdout);
    std::fflush(stdout);
    return status;
}

int checkFiles(Settings& settings, const LexiconChoice& choice, const OptionChoice& options,
               const std::vector<std::string>& named) {
    std::vector<std::string> files = named;
    if (settings.recursive && !expandFolders(settings, files)) return kError;
    size_t jobs = settings.jobs > 0 ? static_cast<size_t>(settings.jobs) : std::thread::hardware_concurrency();
    jobs = std::max<size_t>(1, std::min(jobs, files.size()));
    // Standard input is read once, in its place.
    if (jobs > 1 && std::find(files.begin(), files.end(), "-") == files.end())
        return checkInParallel(settings, choice, options, files, jobs);

    Session session;
    if (!openSession(session, settings, choice, options)) return kError;
    Out out;
    int status = kClean;
    {
        Reporter reporter(session, settings, out);
        for (const std::string& file : files) {
            out.flush();  // what one file found stays ahead of the next file's messages
            status = std::max(status, checkFile(session, settings, reporter, file));
        }
    }
    out.flush();
    return status;
}

}  // namespace
}  // namespace cli
