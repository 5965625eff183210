// Input, engine sessions, dictionaries and option flags shared by the subcommands.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#endif

#include "cli.h"
#include "lexicon/language_profiles.h"
#include "settings_defaults.h"

namespace fs = std::filesystem;

namespace cli {

namespace {
thread_local std::string* gErrorCapture = nullptr;
}

ErrorCapture::ErrorCapture(std::string* into) : previous_(gErrorCapture) { gErrorCapture = into; }
ErrorCapture::~ErrorCapture() { gErrorCapture = previous_; }

void error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (gErrorCapture) {
        char line[2048];
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        *gErrorCapture += "orth: ";
        *gErrorCapture += line;
        *gErrorCapture += '\n';
        return;
    }
    std::fflush(stdout);
    std::fputs("orth: ", stderr);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

InputFile::~InputFile() {
    if (f_ && f_ != stdin) std::fclose(f_);
}

bool InputFile::open(const std::string& path) {
    const bool isStdin = path == "-";
    shown_ = isStdin ? "<stdin>" : path;
    if (isStdin) {
        f_ = stdin;
        return true;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error("%s: is a directory", shown_.c_str());
        return false;
    }
    f_ = std::fopen(path.c_str(), "rb");
    if (!f_) {
        error("%s: %s", shown_.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

size_t InputFile::read(std::string& data, size_t block) {
    if (ended_) return 0;
    const size_t had = data.size();
    data.resize(had + block);
    const size_t n = std::fread(data.data() + had, 1, block, f_);
    data.resize(had + n);
    if (n < block) {
        ended_ = true;
        if (std::ferror(f_)) {
            readFailed_ = true;
            readErrno_ = errno;
        }
    }
    return n;
}

bool InputFile::reportProblem(bool holdsNul, size_t size, bool allowBinary) const {
    if (readFailed_) {
        error("%s: read error: %s", shown_.c_str(), std::strerror(readErrno_));
        return true;
    }
    if (!allowBinary && holdsNul) {
        error("%s: binary file (it holds NUL bytes); not checked", shown_.c_str());
        return true;
    }
    if (size > kMaxInput) {
        error("%s: file too large (at most 2 GiB)", shown_.c_str());
        return true;
    }
    return false;
}

bool readInput(const std::string& path, std::string& data, bool allowBinary) {
    InputFile in;
    if (!in.open(path)) return false;
    data.clear();
    while (!in.ended()) in.read(data, 1 << 20);
    return !in.reportProblem(std::memchr(data.data(), 0, data.size()) != nullptr, data.size(), allowBinary);
}

std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        size_t next = end == std::string_view::npos ? data.size() : end + 1;
        if (end == std::string_view::npos) end = data.size();
        size_t stop = end;
        if (stop > start && data[stop - 1] == '\r') --stop;
        lines.push_back(data.substr(start, stop - start));
        start = next;
    }
    return lines;
}

const char* describe(int code) {
    switch (code) {
        case ORTH_BAD_SESSION_ID_ERR:
            return "no engine session";
        case ORTH_NOT_FOUND_ERR:
            return "not found";
        case ORTH_FILE_OPEN_ERR:
            return "cannot open the file";
        case ORTH_UNKNOWN_ACTION_ERR:
            return "unknown word action";
        case ORTH_BAD_LEX_ID_ERR:
            return "no such lexicon";
        case ORTH_BUFFER_TOO_SMALL_ERR:
            return "buffer too small";
        case ORTH_OUT_OF_MEMORY_ERR:
            return "out of memory";
        case ORTH_NOT_SUPPORTED_ERR:
            return "not a lexicon this engine can use that way";
        case ORTH_FILE_EXISTS_ERR:
            return "the file already exists";
        case ORTH_INVALID_WORD_ERR:
            return "invalid word";
        case ORTH_OUT_OF_SEQUENCE_ERR:
            return "word out of sequence";
        case ORTH_FILE_READ_ERR:
            return "read error";
        case ORTH_FILE_WRITE_ERR:
            return "write error";
        case ORTH_FILE_ACCESS_ERR:
            return "cannot create or write the file";
        case ORTH_BAD_FORMAT_ERR:
            return "malformed compressed lexicon";
        default:
            return "engine error";
    }
}

bool parseLanguage(const std::string& text, int16_t& id) {
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    if (text.size() == 2 && lower(text[0]) && lower(text[1])) {
        id = static_cast<int16_t>((text[0] << 8) | text[1]);
        return true;
    }
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end || v < -32768 || v > 65535) return false;
    id = static_cast<int16_t>(v);
    return true;
}

bool parseNumber(const std::string& text, long min, long max, long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= min && value <= max;
}

bool optionValue(int argc, char** argv, int& i, const char* name, std::string& value) {
    std::string_view arg = argv[i];
    size_t n = std::strlen(name);
    if (arg.substr(0, n) != name) return false;
    if (arg.size() == n) {
        value = i + 1 < argc ? argv[++i] : "";
    } else if (arg[n] == '=') {
        value = std::string(arg.substr(n + 1));
    } else {
        return false;
    }
    // No option takes an empty value; saying so here keeps it to one message.
    if (value.empty()) error("%s needs a value", name);
    return true;
}

int numberOption(int argc, char** argv, int& i, const char* name, long min, long max, long& value) {
    std::string text;
    if (!optionValue(argc, argv, i, name, text)) return 0;
    if (text.empty()) return -1;
    if (!parseNumber(text, min, max, value)) {
        error("%s: expected a number from %ld to %ld, not '%s'", name, min, max, text.c_str());
        return -1;
    }
    return 1;
}

// ---- option flags -----------------------------------------------------------------------------

namespace {

struct OptionFlag {
    const char* name;
    uint32_t bits;
};

// Every flag has a --no- form. case-sensitive carries the capitalisation report with it, as
// the settings of the application layer do.
constexpr OptionFlag kFlags[] = {
    {"ignore-capped", ORTH_IGNORE_CAPPED_WORDS_OPT},
    {"ignore-mixed-case", ORTH_IGNORE_MIXED_CASE_OPT},
    {"ignore-mixed-digits", ORTH_IGNORE_MIXED_DIGITS_OPT},
    {"ignore-all-caps", ORTH_IGNORE_ALL_CAPS_WORDS_OPT},
    {"ignore-non-alpha", ORTH_IGNORE_NON_ALPHA_WORDS_OPT},
    {"ignore-domains", ORTH_IGNORE_DOMAIN_NAMES_OPT},
    {"markup", ORTH_IGNORE_HTML_MARKUPS_OPT},
    {"report-mixed-case", ORTH_REPORT_MIXED_CASE_OPT},
    {"report-mixed-digits", ORTH_REPORT_MIXED_DIGITS_OPT},
    {"spelling", ORTH_REPORT_SPELLING_OPT},
    {"doubled", ORTH_REPORT_DOUBLED_WORDS_OPT},
    {"case-sensitive", ORTH_CASE_SENSITIVE_OPT | ORTH_REPORT_CAPITALIZATION_OPT},
    {"split-hyphenated", ORTH_SPLIT_HYPHENATED_WORDS_OPT},
    {"split-contracted", ORTH_SPLIT_CONTRACTED_WORDS_OPT},
    {"split-words", ORTH_SPLIT_WORDS_OPT},
    {"strip-possessives", ORTH_STRIP_POSSESSIVES_OPT},
    {"accented-caps", ORTH_ALLOW_ACCENTED_CAPS_OPT},
    {"suggest-splits", ORTH_SUGGEST_SPLIT_WORDS_OPT},
    {"phonetic", ORTH_PHONETIC_SUGGESTIONS_OPT},
    {"typographical", ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT},
};

}  // namespace

const char* const kOptionHelp =
    "Checking rules (each also as --no-NAME; defaults of check, pipe and -l in brackets):\n"
    "  --ignore-capped         accept words that begin with a capital [off]\n"
    "  --ignore-mixed-case     accept words of mixed case (iPod) [off]\n"
    "  --ignore-mixed-digits   accept words that hold a digit (Win95, 2nd) [on]\n"
    "  --ignore-all-caps       accept words in capitals [off]\n"
    "  --ignore-non-alpha      accept words without a letter [on]\n"
    "  --ignore-domains        accept words like example.com and perl.c [on]\n"
    "  --markup                skip <tags> and &entities; [off]\n"
    "  --report-mixed-case     report words of mixed case [off]\n"
    "  --report-mixed-digits   mark misspelled words that hold a digit [off]\n"
    "  --spelling              look words up (off: case and doubled checks only) [on]\n"
    "  --doubled               report a word written twice [on]\n"
    "  --case-sensitive        respect case, report wrong capitals [on]\n"
    "  --split-hyphenated      check hyphenated words part by part [on]\n"
    "  --split-contracted      check words joined by an apostrophe part by part [off]\n"
    "  --split-words           accept a word made of two correct words [off]\n"
    "  --strip-possessives     check John's as John [on]\n"
    "  --accented-caps         capitals may carry accents [on]\n"
    "  --suggest-splits        suggest a word split in two [off]\n"
    "  --phonetic              suggest words that sound alike [off]\n"
    "  --typographical         suggest words one typing error away [on]\n"
    "  --options BITS          set the whole option word (e.g. 0x000B8690)\n";

const char* const kLexiconHelp =
    "Dictionaries:\n"
    "  --dict NAME|PATH        a dictionary by language (en_US, en-GB, de, fr_FR, es, pt_BR,\n"
    "                          nl, sv, da, nb, nn, it, ca, or the codes am, br, ge, ...; see\n"
    "                          orth dicts) or a .clx/.tlx file; repeatable, consulted in\n"
    "                          order [am]\n"
    "  --dict-dir DIR          look for dictionaries in DIR first (repeatable)\n"
    "  --personal FILE.tlx     your own dictionary, consulted before the others; twice or\n"
    "                          more: all are used, in order, and new words go to the first\n"
    "                          [$XDG_CONFIG_HOME/orth/personal.tlx, else ~/.orth.tlx when\n"
    "                          only that exists]\n"
    "  --no-personal           use no personal dictionary\n"
    "  --wordlist FILE         also accept the words of a plain UTF-8 list (one a line, #\n"
    "                          comments) for this run (repeatable)\n"
    "Dictionaries by name are looked for in the --dict-dir folders, the folders of\n"
    "ORTH_DICT_PATH (separated by ':', on Windows by ';'), beside the tool, and the\n"
    "installed share/orth folder.\n";

int parseOptionFlag(int argc, char** argv, int& i, OptionChoice& choice) {
    std::string_view arg = argv[i];
    std::string value;
    if (optionValue(argc, argv, i, "--options", value)) {
        if (value.empty()) return -1;
        char* end = nullptr;
        unsigned long v = std::strtoul(value.c_str(), &end, 0);
        if (*end) {
            error("--options: not a number: %s", value.c_str());
            return -1;
        }
        choice.options = static_cast<uint32_t>(v);
        choice.touched = ~0u;
        return 1;
    }
    if (arg.substr(0, 2) != "--") return 0;
    arg.remove_prefix(2);
    bool on = true;
    if (arg.substr(0, 3) == "no-") {
        on = false;
        arg.remove_prefix(3);
    }
    for (const OptionFlag& f : kFlags) {
        if (arg == f.name) {
            choice.options = on ? (choice.options | f.bits) : (choice.options & ~f.bits);
            choice.touched |= f.bits;
            return 1;
        }
    }
    return 0;
}

int otherCheckersFlag(int argc, char** argv, int& i) {
    const std::string_view arg = argv[i];
    for (const char* flag : {"-a", "-B", "-C", "-m", "-S", "-n", "-x"})
        if (arg == flag) return 1;
    if (arg.starts_with("--encoding=") || (arg.starts_with("-T") && arg.size() > 2) ||
        (arg.starts_with("-w") && arg.size() > 2))
        return 1;
    if (arg == "-i" || arg == "-T") {
        if (i + 1 < argc) ++i;
        return 1;
    }
    return 0;
}

int parseLexiconFlag(int argc, char** argv, int& i, LexiconChoice& choice) {
    std::string value;
    if (optionValue(argc, argv, i, "--dict-dir", value)) {
        if (value.empty()) return -1;
        choice.dictDirs.push_back(value);
        return 1;
    }
    if (optionValue(argc, argv, i, "--dict", value) || optionValue(argc, argv, i, "-d", value)) {
        if (value.empty()) return -1;
        choice.dicts.push_back(value);
        return 1;
    }
    if (optionValue(argc, argv, i, "--personal", value) || optionValue(argc, argv, i, "-p", value)) {
        if (value.empty()) return -1;
        choice.personals.push_back(value);
        return 1;
    }
    if (optionValue(argc, argv, i, "--wordlist", value)) {
        if (value.empty()) return -1;
        choice.wordlists.push_back(value);
        return 1;
    }
    if (std::string_view(argv[i]) == "--no-personal") {
        choice.noPersonal = true;
        return 1;
    }
    return 0;
}

// ---- dictionaries -----------------------------------------------------------------------------

namespace {

std::string programPath;

std::string executableDir() {
    std::error_code ec;
#ifdef _WIN32
    // Started from PATH, argv[0] is often the bare name; the module knows its own file.
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
    fs::path self = n > 0 && n < sizeof module ? fs::path(std::string(module, n)) : fs::path();
    if (self.empty()) {
#else
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
#endif
        // Failing that, the path the program was started by will do.
        if (programPath.find_first_of("/\\") == std::string::npos) return {};
        self = fs::absolute(programPath, ec);
        if (ec) return {};
    }
    return self.parent_path().string();
}

}  // namespace

std::vector<std::string> dictionaryFolders(const LexiconChoice& choice) {
    std::vector<std::string> dirs = choice.dictDirs;
    if (const char* env = std::getenv("ORTH_DICT_PATH")) {
        // Separated as PATH is: a colon would cut "C:\dict" in two on Windows.
#ifdef _WIN32
        constexpr char kSeparator = ';';
#else
        constexpr char kSeparator = ':';
#endif
        std::string_view list = env;
        while (!list.empty()) {
            size_t end = list.find(kSeparator);
            std::string_view dir = list.substr(0, end);
            if (!dir.empty()) dirs.emplace_back(dir);
            if (end == std::string_view::npos) break;
            list.remove_prefix(end + 1);
        }
    }
    std::string exe = executableDir();
    if (!exe.empty()) {
        dirs.push_back(exe + "/../share/orth");  // an installed tree, wherever it was moved
        dirs.push_back(exe + "/dict");           // the build tree
    }
#ifdef ORTH_DICT_INSTALL_DIR
    dirs.push_back(ORTH_DICT_INSTALL_DIR);
#endif
    return dirs;
}

const char* profileCodeOf(const std::string& name) {
    for (int i = 0; i < orth::kLanguageProfileCount; ++i) {
        const orth::LanguageProfile* p = orth::languageProfile(i);
        if (p && name == p->code) return p->code;
    }
    // Language tags in either spelling and any case (en_US, en-us), then the tag's language.
    std::string key;
    for (char c : name) key += c == '-' ? '_' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    struct Alias {
        const char* name;
        const char* code;
    };
    static constexpr Alias kAliases[] = {
        {"en_us", "am"},      {"en", "am"},         {"english", "am"},   {"american", "am"},   {"en_gb", "br"},
        {"british", "br"},    {"en_au", "br"},      {"en_nz", "br"},     {"en_ie", "br"},      {"de", "ge"},
        {"german", "ge"},     {"deutsch", "ge"},    {"fr_ca", "fc"},     {"francais", "fr"},   {"french", "fr"},
        {"es", "sp"},         {"spanish", "sp"},    {"espanol", "sp"},   {"castellano", "sp"}, {"pt_br", "pb"},
        {"brasileiro", "pb"}, {"pt", "po"},         {"portugues", "po"}, {"portuguese", "po"}, {"nl", "du"},
        {"dutch", "du"},      {"nederlands", "du"}, {"sv", "sw"},        {"swedish", "sw"},    {"svenska", "sw"},
        {"danish", "da"},     {"dansk", "da"},      {"nb", "nb"},        {"bokmal", "nb"},     {"norsk", "nb"},
        {"no_no", "nb"},      {"nn", "no"},         {"nynorsk", "no"},   {"italian", "it"},    {"italiano", "it"},
        {"ca", "sc"},         {"catalan", "sc"},    {"catala", "sc"},    {"fi", "fi"},         {"finnish", "fi"},
        {"suomi", "fi"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Alias& a : kAliases)
            if (key == a.name) return a.code;
        // ll_CC with a country of its own (de_AT, fr_BE, es_MX): the language decides.
        const size_t cut = key.find('_');
        if (cut == std::string::npos || cut == 0) break;
        key.resize(cut);
        for (int i = 0; i < orth::kLanguageProfileCount; ++i) {
            const orth::LanguageProfile* p = orth::languageProfile(i);
            if (p && key == p->code && (key == "da" || key == "it" || key == "fr" || key == "fi")) return p->code;
        }
    }
    return nullptr;
}

namespace {

bool isPath(const std::string& name) {
    // A name that is a file here is that file, with or without "./".
    std::error_code ec;
    if (fs::is_regular_file(name, ec)) return true;
    auto ends = [&](const char* ext) {
        size_t n = std::strlen(ext);
        return name.size() > n && name.compare(name.size() - n, n, ext) == 0;
    };
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos || ends(".clx") || ends(".tlx");
}

// The language profile of a dictionary name ("am", "fc", "ma", ...), or null.
const orth::LanguageProfile* findProfile(const std::string& name) {
    for (int i = 0; i < orth::kLanguageProfileCount; ++i) {
        const orth::LanguageProfile* p = orth::languageProfile(i);
        if (p && name == p->code) return p;
    }
    return nullptr;
}

std::vector<std::string> splitList(const char* list) {
    std::vector<std::string> out;
    std::string_view rest = list;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        if (comma) out.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

bool looksCompressed(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // the engine reports the open failure itself
    unsigned char magic[4] = {};
    size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    return n == 4 && magic[0] == 0x57 && magic[1] == 0 && magic[2] == 5 && magic[3] == 1;
}

}  // namespace

namespace {
char** argumentBase = nullptr;
int argumentCount = 0;
std::vector<std::string> utf8Arguments;  // Windows: argv from the UTF-16 command line
}  // namespace

void setArguments(int argc, char** argv) {
    programPath = argc > 0 && argv[0] ? argv[0] : "";
    argumentBase = argv;
    argumentCount = argc;
#ifdef _WIN32
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The two parsers split a command line alike but for odd quoting; where they differ in
    // count, the ANSI arguments are all there is.
    if (wide && count == argc) {
        for (int i = 0; i < count; ++i) {
            int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string text(n > 0 ? static_cast<size_t>(n) : 1, '\0');
            if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), n, nullptr, nullptr);
            text.resize(std::strlen(text.c_str()));
            utf8Arguments.push_back(std::move(text));
        }
    }
    if (wide) LocalFree(wide);
#endif
}

std::string wordArgument(char** at) {
    const std::ptrdiff_t i = argumentBase ? at - argumentBase : -1;
    if (i >= 0 && i < argumentCount && static_cast<size_t>(i) < utf8Arguments.size())
        return utf8Arguments[static_cast<size_t>(i)];
    return *at;
}

std::string defaultPersonalPath() {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    std::string home = env("HOME");
#ifdef _WIN32
    if (home.empty()) home = env("USERPROFILE");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty()) config = env("APPDATA");
#else
    std::string config = env("XDG_CONFIG_HOME");
#endif
    if (config.empty() && !home.empty()) config = home + "/.config";
    const std::string current = config.empty() ? std::string() : config + "/orth/personal.tlx";
    // The file of earlier versions is used until the current one exists.
    std::error_code ec;
    const std::string earlier = home.empty() ? std::string() : home + "/.orth.tlx";
    if (!earlier.empty() && (current.empty() || !fs::exists(current, ec)) && fs::exists(earlier, ec)) return earlier;
    return current;
}

Session::Session() {
    sid_ = ORTH_OpenSession();
    if (sid_ < 0) error("cannot open an engine session: %s", describe(sid_));
}

Session::~Session() {
    if (sid_ >= 0) ORTH_CloseSession(sid_);
}

void Session::setOptions(uint32_t options) {
    options_ = options;
    toolRules_ = options & kToolRules;
    const uint32_t engine = options & ~kToolRules;
    ORTH_SetOption(sid_, engine, 1);
    ORTH_SetOption(sid_, ~engine & ~ORTH_LANGUAGE_OPT, 0);
}

bool acceptedByToolRules(const char* word, uint32_t rules) {
    auto alnum = [](char c) { return toolWordByte(c) && static_cast<unsigned char>(c) != kUnheld; };
    if ((rules & ORTH_IGNORE_MIXED_DIGITS_OPT) && std::strpbrk(word, "0123456789")) return true;
    if ((rules & ORTH_IGNORE_DOMAIN_NAMES_OPT) && std::strchr(word, '.'))
        for (const char* p = word; p[0] && p[1]; ++p)
            if (alnum(p[0]) && alnum(p[1])) return true;
    return false;
}

bool Session::openPersonals(const LexiconChoice& choice, bool personalMayBeMissing) {
    std::vector<std::string> paths = choice.personals;
    if (paths.empty()) paths.push_back(defaultPersonalPath());
    personalPath_ = paths.front();
    for (const std::string& path : paths) {
        std::error_code ec;
        const bool exists = !path.empty() && fs::exists(path, ec);
        if (exists && fs::is_directory(path, ec)) {
            error("%s: is a directory, not a personal dictionary", path.c_str());
            return false;
        }
        // Words are added to the personal dictionary, which rewrites it: a file of another kind
        // (a README named by mistake) would be sorted and rewritten as a word list.
        if (exists && ORTH_IsUserLex(path.c_str()) == 0) {
            error("%s: not a user dictionary (orth lex %s create makes one)", path.c_str(), path.c_str());
            return false;
        }
        if (exists) {
            const int16_t lex = ORTH_OpenLex(sid_, path.c_str(), 0);
            if (lex < 0) {
                error("%s: cannot open personal dictionary: %s", path.c_str(), describe(lex));
                return false;
            }
            if (&path == &paths.front()) personal_ = lex;
        } else if (choice.personalGiven() && (!personalMayBeMissing || &path != &paths.front())) {
            // Only the first, which takes new words, may be created by saving them.
            error("%s: personal dictionary not found (create it with: orth lex %s create)", path.c_str(), path.c_str());
            return false;
        }
    }
    return true;
}

bool Session::openWordlists(const LexiconChoice& choice) {
    if (temporary_ < 0) {
        temporary_ = ORTH_CreateLex(sid_, nullptr, ORTH_LANG_ANY);
        if (temporary_ < 0) {
            error("cannot create a temporary lexicon: %s", describe(temporary_));
            return false;
        }
    }
    for (const std::string& list : choice.wordlists) {
        std::string data, word;
        if (!readInput(list, data)) return false;
        std::vector<std::string_view> lines = splitLines(data);
        for (size_t n = 0; n < lines.size(); ++n) {
            std::string_view line = lines[n];
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            if (line.empty() || line[0] == '#') continue;
            size_t unheld = 0;
            if (!toCp1252(line, word, nullptr, &unheld)) {
                error("%s:%zu: invalid UTF-8", list.c_str(), n + 1);
                return false;
            }
            // A word the engine cannot hold cannot be in the text as the engine sees it either.
            if (unheld || word.size() > 63) continue;
            ORTH_AddToLex(sid_, temporary_, word.c_str(), ORTH_IGNORE_ACTION, nullptr);
        }
    }
    return true;
}

bool Session::open(const LexiconChoice& given, bool withTemporary, bool personalMayBeMissing) {
    // Where the flags name none, the dictionaries and user dictionaries of the settings that
    // the library's hosts share (those of them that exist: a host logs a missing one and goes on).
    LexiconChoice choice = given;
    const SettingsDefaults& defaults = settingsDefaults();
    if (choice.dicts.empty()) choice.dicts = defaults.dictionaries;
    if (!choice.noPersonal && choice.personals.empty()) {
        std::error_code ec;
        for (const std::string& p : defaults.personals)
            if (fs::exists(p, ec)) choice.personals.push_back(p);
    }
    if (withTemporary) {
        temporary_ = ORTH_CreateLex(sid_, nullptr, ORTH_LANG_ANY);
        if (temporary_ < 0) {
            error("cannot create a temporary lexicon: %s", describe(temporary_));
            return false;
        }
    }
    if (!choice.noPersonal && !openPersonals(choice, personalMayBeMissing)) return false;
    if (!choice.wordlists.empty() && !openWordlists(choice)) return false;
    std::vector<std::string> names = choice.dicts;
    if (names.empty()) names.push_back("am");
    std::vector<std::string> dirs;
    for (const std::string& name : names) {
        std::vector<std::string> paths;
        if (isPath(name)) {
            std::error_code ec;
            if (!fs::exists(name, ec)) {
                error("%s: dictionary not found", name.c_str());
                return false;
            }
            if (fs::is_directory(name, ec)) {
                error("%s: is a directory, not a dictionary", name.c_str());
                return false;
            }
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".clx") == 0 && !looksCompressed(name)) {
                error("%s: not a compressed lexicon", name.c_str());
                return false;
            }
            paths.push_back(name);
        } else {
            if (dirs.empty()) dirs = dictionaryFolders(choice);
            const char* code = profileCodeOf(name);
            const orth::LanguageProfile* profile = code ? findProfile(code) : nullptr;
            // A name outside the profiles still follows their naming: orthNAME.tlx, orthNAME2.clx.
            std::vector<std::string> files =
                profile ? splitList(profile->mainLexFiles)
                        : std::vector<std::string>{"orth" + name + ".tlx", "orth" + name + "2.clx"};
            for (const std::string& file : files) {
                std::string found;
                for (const std::string& dir : dirs) {
                    std::error_code ec;
                    if (fs::is_regular_file(dir + "/" + file, ec)) {
                        found = dir + "/" + file;
                        break;
                    }
                }
                // The companion text lexicons are optional; the compressed ones are the dictionary.
                if (found.empty() && file.size() > 4 && file.compare(file.size() - 4, 4, ".clx") == 0) {
                    std::string where;
                    for (const std::string& d : dirs) where += (where.empty() ? "" : ":") + d;
                    error("dictionary '%s' not found (no %s in %s)", name.c_str(), file.c_str(), where.c_str());
                    return false;
                }
                if (!found.empty()) paths.push_back(found);
            }
            if (profile && &name == &names.front()) {
                auto pick = [&](int16_t on, uint32_t bit) { (on ? profileOn_ : profileOff_) |= bit; };
                pick(profile->splitContractedWords, ORTH_SPLIT_CONTRACTED_WORDS_OPT);
                pick(profile->splitWords, ORTH_SPLIT_WORDS_OPT);
                pick(profile->allowAccentedCaps, ORTH_ALLOW_ACCENTED_CAPS_OPT);
            }
        }
        for (const std::string& path : paths) {
            int16_t lex = ORTH_OpenLex(sid_, path.c_str(), 0);
            if (lex < 0) {
                error("%s: cannot open dictionary: %s", path.c_str(), describe(lex));
                return false;
            }
            opened_.push_back(path);
        }
    }
    // The settings' option keys over the language profile's defaults; the flags still decide.
    const uint32_t set = defaults.on | defaults.off;
    profileOn_ = (profileOn_ & ~set) | defaults.on;
    profileOff_ = (profileOff_ & ~set) | defaults.off;
    return true;
}

bool Session::ensurePersonal() {
    if (personal_ >= 0) return true;
    if (personalPath_.empty()) {
        error("no personal dictionary (name one with --personal, or set HOME)");
        return false;
    }
    std::error_code ec;
    const fs::path folder = fs::path(personalPath_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);  // ~/.config/orth at the first word
    personal_ = ORTH_CreateLex(sid_, personalPath_.c_str(), ORTH_LANG_AMERICAN_ENGLISH);
    if (personal_ < 0) {
        error("%s: cannot create personal dictionary: %s", personalPath_.c_str(), describe(personal_));
        return false;
    }
    return true;
}

int suggest(int16_t sid, const std::string& word, int depth, int maximum, std::vector<Suggestion>& out) {
    out.clear();
    if (maximum <= 0) return 0;
    // A suggestion holds at most 63 bytes and its NUL, and the list ends with one more NUL.
    std::vector<char> buffer(static_cast<size_t>(maximum) * 64 + 1);
    std::vector<int16_t> scores(static_cast<size_t>(maximum));
    int16_t r = ORTH_Suggest(sid, word.c_str(), static_cast<int16_t>(depth), buffer.data(),
                             static_cast<int32_t>(buffer.size()), scores.data(), static_cast<int16_t>(maximum));
    if (r < 0) return r;
    const char* p = buffer.data();
    for (int i = 0; i < maximum && *p; ++i) {
        // The engine gives candidates their case last, so one spelling may come twice (this and
        // This for Thsi); a reader wants it once, where it ranks best.
        std::string_view candidate = p;
        bool seen = false;
        for (const Suggestion& s : out) seen = seen || s.word == candidate;
        if (!seen) out.push_back({std::string(candidate), scores[static_cast<size_t>(i)]});
        p += candidate.size() + 1;
    }
    return 0;
}

}  // namespace cli
