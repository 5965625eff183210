// Document filters: Markdown through the CommonMark reference parser, HTML and XML, TeX and
// e-mail through small state machines that carry their state from one piece to the next, and
// the addresses that no mode checks.
#include "filters.h"

#if defined(ORTH_HAVE_CMARK)
#include <cmark.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli.h"

namespace cli {
namespace {

void blank(std::string& text, size_t i) {
    if (text[i] != '\n' && text[i] != '\r') text[i] = kFiller;
}

void blankRange(std::string& text, size_t from, size_t to) {
    for (size_t i = from; i < to && i < text.size(); ++i) blank(text, i);
}

constexpr bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool asciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k)
        if (lower(text[at + k]) != prefix[k]) return false;
    return true;
}

// ---- addresses --------------------------------------------------------------------------------

// What ends an address: white space, brackets, quotes (straight and typographic), blanked text.
constexpr std::array<bool, 256> kBounds = [] {
    std::array<bool, 256> t{};
    constexpr char kList[] = " \t\n\r\f\v<>\"'`()[]{}|\x8D\x91\x92\x93\x94\xAB\xBB";
    for (size_t k = 0; k + 1 < sizeof kList; ++k) t[static_cast<unsigned char>(kList[k])] = true;
    t[0] = true;
    return t;
}();
bool bound(char c) { return kBounds[static_cast<unsigned char>(c)]; }

bool isUrl(std::string_view token) {
    const size_t scheme = token.find("://");
    if (scheme != std::string_view::npos && scheme > 0 && scheme + 3 < token.size()) {
        for (size_t k = 0; k < scheme; ++k)
            if (!asciiLetter(token[k]) && !asciiDigit(token[k]) && token[k] != '+' && token[k] != '-' &&
                token[k] != '.')
                return false;
        return true;
    }
    if (startsWithNoCase(token, 0, "mailto:") && token.size() > 7) return true;
    return startsWithNoCase(token, 0, "www.") && token.find('.', 4) != std::string_view::npos;
}

bool isEmail(std::string_view token) {
    const size_t at = token.find('@');
    if (at == 0 || at == std::string_view::npos) return false;
    for (size_t k = 0; k < at; ++k) {
        const char c = token[k];
        if (!asciiLetter(c) && !asciiDigit(c) && !std::strchr("._%+-", c)) return false;
    }
    const size_t dot = token.find('.', at + 2);
    return dot != std::string_view::npos && dot + 1 < token.size() && asciiLetter(token[dot + 1]);
}

bool isPath(std::string_view token) {
    const size_t slashes = static_cast<size_t>(std::count(token.begin(), token.end(), '/'));
    const size_t backslashes = static_cast<size_t>(std::count(token.begin(), token.end(), '\\'));
    if (slashes + backslashes == 0 || token.size() < 2) return false;
    if (token[0] == '/' || token.starts_with("~/") || token.starts_with("./") || token.starts_with("../")) return true;
    if (token.size() >= 3 && asciiLetter(token[0]) && token[1] == ':' && (token[2] == '\\' || token[2] == '/'))
        return true;
    if (token.starts_with("\\\\") || token.starts_with(".\\") || token.starts_with("..\\")) return true;
    if (slashes + backslashes >= 2) return true;
    // One separator: a path when what follows it is a file name with an extension (docs/guide.md),
    // not two words such as and/or.
    const size_t last = token.find_last_of("/\\");
    const size_t dot = token.find('.', last);
    return dot != std::string_view::npos && dot + 1 < token.size() &&
           (asciiLetter(token[dot + 1]) || asciiDigit(token[dot + 1]));
}

// ---- HTML and XML -----------------------------------------------------------------------------

class HtmlFilter final : public Filter {
public:
    void apply(std::string& text, size_t from, std::string_view, bool) override {
        for (size_t i = from; i < text.size(); ++i) {
            const char c = text[i];
            switch (state_) {
                case State::Text:
                    if (c == '<' && opensTag(text, i)) {
                        if (text.compare(i, 4, "<!--") == 0) {
                            state_ = State::Comment;
                            dashes_ = 0;
                            blankRange(text, i, i + 4);
                            i += 3;
                            continue;
                        }
                        raw_ = rawElement(text, i);
                        state_ = State::Tag;
                        quote_ = 0;
                        blank(text, i);
                    } else if (c == '&') {
                        i = entity(text, i);
                    }
                    break;
                case State::Tag:
                    if (quote_) {
                        if (c == quote_) quote_ = 0;
                    } else if (c == '"' || c == '\'') {
                        quote_ = c;
                    } else if (c == '>') {
                        state_ = raw_.empty() ? State::Text : State::Raw;
                    }
                    blank(text, i);
                    break;
                case State::Comment:
                    if (c == '>' && dashes_ >= 2) state_ = State::Text;
                    dashes_ = c == '-' ? dashes_ + 1 : 0;
                    blank(text, i);
                    break;
                case State::Raw:
                    // The content of a script or style element, up to its end tag.
                    if (c == '<' && startsWithNoCase(text, i, raw_)) {
                        raw_.clear();
                        state_ = State::Tag;
                        quote_ = 0;
                    }
                    blank(text, i);
                    break;
            }
        }
    }

private:
    enum class State { Text, Tag, Comment, Raw };

    static bool opensTag(const std::string& text, size_t i) {
        if (i + 1 >= text.size()) return false;
        const char next = text[i + 1];
        return asciiLetter(next) || next == '/' || next == '!' || next == '?';
    }

    // "</script" when the tag at i opens a script element (or a style one); else empty.
    static std::string rawElement(const std::string& text, size_t i) {
        for (const char* name : {"script", "style"}) {
            const std::string open = std::string("<") + name;
            if (startsWithNoCase(text, i, open) && i + open.size() < text.size() && !asciiLetter(text[i + open.size()]))
                return std::string("</") + name;
        }
        return {};
    }

    // An entity (&amp; &#233; &#x2019;) from i is blanked; returns the last position it took.
    static size_t entity(std::string& text, size_t i) {
        size_t j = i + 1;
        if (j < text.size() && text[j] == '#') ++j;
        while (j < text.size() && j - i < 12 && (asciiLetter(text[j]) || asciiDigit(text[j]))) ++j;
        if (j >= text.size() || text[j] != ';' || j == i + 1) return i;
        blankRange(text, i, j + 1);
        return j;
    }

    State state_ = State::Text;
    char quote_ = 0;
    int dashes_ = 0;
    std::string raw_;
};

// ---- TeX and LaTeX ----------------------------------------------------------------------------

// Commands whose arguments are names, keys, labels or lengths rather than text, with how many.
struct TexCommand {
    const char* name;
    int arguments;
};
constexpr TexCommand kTexCommands[] = {
    {"label", 1},
    {"ref", 1},
    {"eqref", 1},
    {"pageref", 1},
    {"autoref", 1},
    {"cref", 1},
    {"Cref", 1},
    {"nameref", 1},
    {"cite", 1},
    {"citep", 1},
    {"citet", 1},
    {"nocite", 1},
    {"usepackage", 1},
    {"documentclass", 1},
    {"input", 1},
    {"include", 1},
    {"includegraphics", 1},
    {"bibliography", 1},
    {"bibliographystyle", 1},
    {"url", 1},
    {"href", 1},
    {"pagestyle", 1},
    {"thispagestyle", 1},
    {"color", 1},
    {"textcolor", 1},
    {"hspace", 1},
    {"vspace", 1},
    {"setcounter", 2},
    {"setlength", 2},
    {"addtolength", 2},
    {"newcommand", 2},
    {"renewcommand", 2},
    {"providecommand", 2},
    {"newenvironment", 3},
    {"definecolor", 3},
    {"end", 1},
};

// Environments whose content is mathematics or verbatim text.
constexpr const char* kMathEnvironments[] = {"equation", "equation*",   "align",     "align*",   "gather",
                                             "gather*",  "multline",    "multline*", "eqnarray", "eqnarray*",
                                             "math",     "displaymath", "flalign",   "flalign*"};
constexpr const char* kVerbatimEnvironments[] = {"verbatim", "verbatim*", "lstlisting",
                                                 "minted",   "comment",   "Verbatim"};

class TexFilter final : public Filter {
public:
    void apply(std::string& text, size_t from, std::string_view, bool) override {
        for (size_t i = from; i < text.size(); ++i) i = step(text, i);
    }

private:
    enum class Kind { Prose, Math, Verbatim };

    // Handles the character at i (and those after it that belong to it); returns the last one.
    size_t step(std::string& text, size_t i) {
        const char c = text[i];
        if (argumentDepth_ > 0) {
            // An argument that is no text, to its matching bracket however deep: a count, no stack.
            blank(text, i);
            if (c == '\\' && i + 1 < text.size()) {
                blank(text, i + 1);
                return i + 1;
            }
            if (c == open_) {
                ++argumentDepth_;
            } else if (c == close_ && --argumentDepth_ == 0 && open_ == '{') {
                --arguments_;
            }
            return i;
        }
        if (kind_ != Kind::Prose) {
            if (text.compare(i, closer_.size(), closer_) == 0) {
                blankRange(text, i, i + closer_.size());
                kind_ = Kind::Prose;
                return i + closer_.size() - 1;
            }
            blank(text, i);
            if (c == '\\' && kind_ == Kind::Math && i + 1 < text.size()) {
                blank(text, i + 1);
                return i + 1;
            }
            return i;
        }
        if (arguments_ > 0) {
            if (c == '{' || c == '[') {
                open_ = c;
                close_ = c == '{' ? '}' : ']';
                argumentDepth_ = 1;
                blank(text, i);
                return i;
            }
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '*') arguments_ = 0;
        }
        if (c == '%') {
            size_t end = text.find('\n', i);
            if (end == std::string::npos) end = text.size();
            blankRange(text, i, end);
            return end - 1;
        }
        if (c == '$') {
            const bool display = i + 1 < text.size() && text[i + 1] == '$';
            enter(Kind::Math, display ? "$$" : "$");
            blankRange(text, i, i + (display ? 2 : 1));
            return display ? i + 1 : i;
        }
        if (c != '\\' || i + 1 >= text.size()) return i;
        const char d = text[i + 1];
        if (!asciiLetter(d)) {
            if (d == '(' || d == '[') enter(Kind::Math, d == '(' ? "\\)" : "\\]");
            blankRange(text, i, i + 2);  // \\ \% \$ \& \' and the like
            return i + 1;
        }
        size_t j = i + 1;
        while (j < text.size() && asciiLetter(text[j])) ++j;
        const std::string name = text.substr(i + 1, j - i - 1);
        blankRange(text, i, j);
        if (name == "begin") return beginEnvironment(text, j) - 1;
        if (name == "verb" && j < text.size()) {
            const size_t end = text.find(text[j], j + 1);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            blankRange(text, j, stop);
            return stop - 1;
        }
        for (const TexCommand& command : kTexCommands)
            if (name == command.name) arguments_ = command.arguments;
        return j - 1;
    }

    // After "\begin" at j: the environment's name, and what its content is.
    size_t beginEnvironment(std::string& text, size_t j) {
        if (j >= text.size() || text[j] != '{') return j;
        const size_t close = text.find('}', j);
        if (close == std::string::npos || close - j > 40) return j;
        const std::string env = text.substr(j + 1, close - j - 1);
        blankRange(text, j, close + 1);
        for (const char* math : kMathEnvironments)
            if (env == math) enter(Kind::Math, "\\end{" + env + "}");
        for (const char* verbatim : kVerbatimEnvironments)
            if (env == verbatim) enter(Kind::Verbatim, "\\end{" + env + "}");
        return close + 1;
    }

    void enter(Kind kind, std::string closer) {
        kind_ = kind;
        closer_ = std::move(closer);
    }

    Kind kind_ = Kind::Prose;
    std::string closer_;
    int arguments_ = 0;         // arguments still to come that are no text
    size_t argumentDepth_ = 0;  // brackets open within such an argument
    char open_ = '{', close_ = '}';
};

// ---- e-mail -----------------------------------------------------------------------------------

class EmailFilter final : public Filter {
public:
    void apply(std::string& text, size_t from, std::string_view, bool) override {
        size_t start = from;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            const bool complete = end != std::string::npos;
            if (!complete) end = text.size();
            // A piece may end within a long line: its rest goes as its start went.
            if (atLineStart_) decide(text, start, end);
            blankRange(text, start, blankTo_ == kWhole ? end : std::min(end, start + blankTo_));
            if (blankTo_ != kWhole) blankTo_ = 0;
            atLineStart_ = complete;
            start = end + 1;
        }
    }

private:
    static constexpr size_t kWhole = std::string::npos;

    // How much of the line from start is blanked: none, its first characters or all of it.
    void decide(const std::string& text, size_t start, size_t end) {
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (headers_) {
            if (line.empty()) {
                headers_ = false;
                blankTo_ = 0;
                afterBlank_ = true;
                return;
            }
            if (line[0] == ' ' || line[0] == '\t') return;  // a folded header goes as its first line
            const size_t colon = line.find(':');
            const bool header = (colon != std::string_view::npos && colon > 0 &&
                                 line.substr(0, colon).find(' ') == std::string_view::npos) ||
                                line.starts_with("From ");
            if (header) {
                // The subject is the writer's prose; the other headers are addresses and machinery.
                const bool subject = colon == 7 && startsWithNoCase(line, 0, "subject");
                blankTo_ = subject ? colon + 1 : kWhole;
                return;
            }
            headers_ = false;  // no header block: the text is all body
        }
        if (line.starts_with("From ") && afterBlank_) {
            // The next message of a mailbox, and its headers.
            headers_ = true;
            blankTo_ = kWhole;
            return;
        }
        afterBlank_ = line.empty();
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        blankTo_ = k < line.size() && line[k] == '>' ? kWhole : 0;  // quoted from an earlier message
    }

    bool headers_ = true;
    bool afterBlank_ = false;  // the line before was empty: a mailbox's next message may begin
    bool atLineStart_ = true;
    size_t blankTo_ = 0;
};

#if defined(ORTH_HAVE_CMARK)
// ---- Markdown ---------------------------------------------------------------------------------

// The document goes to the parser as UTF-8 made from its Windows-1252 conversion, whatever it was
// read as, so that every byte the parser points at maps back to one character of the text.
class MarkdownFilter final : public Filter {
public:
    bool wholeDocument() const override { return true; }

    void apply(std::string& text, size_t from, std::string_view, bool) override {
        const std::string_view doc(text.data() + from, text.size() - from);
        const std::string utf8 = toUtf8(doc);
        std::vector<uint32_t> charOf(utf8.size());  // the character of each byte of utf8
        for (size_t b = 0, c = 0; b < utf8.size(); ++c) {
            const auto lead = static_cast<unsigned char>(utf8[b]);
            const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            for (size_t k = 0; k < n && b < utf8.size(); ++k) charOf[b++] = static_cast<uint32_t>(c);
        }
        std::vector<size_t> lineStarts{0};
        for (size_t b = 0; b < utf8.size(); ++b)
            if (utf8[b] == '\n') lineStarts.push_back(b + 1);

        // Only the text of paragraphs, headings, emphasis, links and the like is prose: code,
        // raw HTML, link targets and everything else the parser does not call text is blanked.
        std::vector<bool> prose(doc.size(), false);
        cmark_node* root = cmark_parse_document(utf8.data(), utf8.size(), CMARK_OPT_SOURCEPOS);
        if (!root) return;  // out of memory: the document is checked as plain text
        cmark_iter* it = cmark_iter_new(root);
        for (cmark_event_type ev; (ev = cmark_iter_next(it)) != CMARK_EVENT_DONE;) {
            cmark_node* node = cmark_iter_get_node(it);
            if (ev != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_TEXT) continue;
            const int line = cmark_node_get_start_line(node), endLine = cmark_node_get_end_line(node);
            const int first = cmark_node_get_start_column(node), last = cmark_node_get_end_column(node);
            if (line < 1 || endLine != line || first < 1 || last < first) continue;
            if (static_cast<size_t>(line) > lineStarts.size()) continue;
            const size_t begin = lineStarts[static_cast<size_t>(line) - 1] + static_cast<size_t>(first) - 1;
            const size_t end = lineStarts[static_cast<size_t>(line) - 1] + static_cast<size_t>(last);
            for (size_t b = begin; b < end && b < utf8.size(); ++b) prose[charOf[b]] = true;
        }
        cmark_iter_free(it);
        cmark_node_free(root);
        for (size_t c = 0; c < doc.size(); ++c)
            if (!prose[c]) blank(text, from + c);
    }
};

#endif

class PlainFilter final : public Filter {
public:
    void apply(std::string&, size_t, std::string_view, bool) override {}
};

}  // namespace

bool parseMode(std::string_view name, Mode& mode) {
    struct Name {
        const char* text;
        Mode mode;
    };
    constexpr Name kNames[] = {{"text", Mode::Text}, {"markdown", Mode::Markdown}, {"md", Mode::Markdown},
                               {"html", Mode::Html}, {"xml", Mode::Html},          {"tex", Mode::Tex},
                               {"latex", Mode::Tex}, {"email", Mode::Email},       {"mail", Mode::Email}};
    for (const Name& n : kNames) {
        if (name == n.text) {
            mode = n.mode;
            return true;
        }
    }
    return false;
}

Mode modeForFile(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Mode::Text;
    std::string ext;
    for (char c : path.substr(dot + 1)) ext += lower(c);
    struct Extension {
        const char* ext;
        Mode mode;
    };
    constexpr Extension kExtensions[] = {
        {"md", Mode::Markdown}, {"markdown", Mode::Markdown}, {"mdown", Mode::Markdown}, {"mkd", Mode::Markdown},
        {"html", Mode::Html},   {"htm", Mode::Html},          {"xhtml", Mode::Html},     {"xml", Mode::Html},
        {"svg", Mode::Html},    {"tex", Mode::Tex},           {"latex", Mode::Tex},      {"ltx", Mode::Tex},
        {"sty", Mode::Tex},     {"cls", Mode::Tex},           {"bib", Mode::Tex},        {"eml", Mode::Email},
        {"mbox", Mode::Email},  {"msg", Mode::Email},
    };
    for (const Extension& e : kExtensions)
        if (ext == e.ext) return e.mode;
    return Mode::Text;
}

std::unique_ptr<Filter> makeFilter(Mode mode) {
    switch (mode) {
        case Mode::Markdown:
#if defined(ORTH_HAVE_CMARK)
            return std::make_unique<MarkdownFilter>();
#else
            break;
#endif
        case Mode::Html:
            return std::make_unique<HtmlFilter>();
        case Mode::Tex:
            return std::make_unique<TexFilter>();
        case Mode::Email:
            return std::make_unique<EmailFilter>();
        case Mode::Text:
            break;
    }
    return std::make_unique<PlainFilter>();
}

bool markdownParsed() {
#if defined(ORTH_HAVE_CMARK)
    return true;
#else
    return false;
#endif
}

namespace {

// Judges the token around position i (whose bytes before `from` are not looked at) and blanks it
// when it is an address; returns where the token ends.
size_t judgeToken(std::string& text, size_t from, size_t i) {
    size_t a = i, b = i;
    while (a > from && !bound(text[a - 1])) --a;
    while (b < text.size() && !bound(text[b])) ++b;
    // A sentence's own punctuation after an address is not part of it.
    size_t end = b;
    while (end > a && std::strchr(".,;:!?", text[end - 1])) --end;
    const std::string_view token(text.data() + a, end - a);
    if (isUrl(token) || isEmail(token) || isPath(token)) blankRange(text, a, end);
    return b;
}

// The next byte at or after i that an address may be told by (: @ / \\, and the full stop of
// www.), or the text's end. Prose holds few of them, so the bytes are looked at sixteen at a time
// where the machine can.
size_t nextTrigger(const std::string& text, size_t i) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
#if defined(__SSE2__)
    const __m128i colon = _mm_set1_epi8(':'), at = _mm_set1_epi8('@'), slash = _mm_set1_epi8('/'),
                  backslash = _mm_set1_epi8('\\'), stop = _mm_set1_epi8('.');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, colon), _mm_cmpeq_epi8(v, at)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, stop)),
                                                      _mm_cmpeq_epi8(v, backslash)));
        if (const int mask = _mm_movemask_epi8(hit))
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < n; ++i)
        if (s[i] == ':' || s[i] == '@' || s[i] == '/' || s[i] == '\\' || s[i] == '.') return i;
    return n;
}

// Whether the full stop at i ends a "www" that begins a token.
bool afterWww(const std::string& text, size_t from, size_t i) {
    if (i < from + 3) return false;
    const std::string_view w(text.data() + i - 3, 3);
    return (w == "www" || w == "WWW") && (i == from + 3 || bound(text[i - 4]));
}

}  // namespace

void blankAddresses(std::string& text, size_t from) {
    for (size_t i = nextTrigger(text, from); i < text.size(); i = nextTrigger(text, i)) {
        // A full stop tells of an address only after www (www.example.com); the other bytes
        // always have their token judged.
        if (text[i] == '.' && !afterWww(text, from, i)) {
            ++i;
            continue;
        }
        i = std::max(judgeToken(text, from, i), i + 1);
    }
}

}  // namespace cli
