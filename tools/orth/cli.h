// The orth command-line tool: shared pieces of its subcommands.
//
// The tool is a front end to the public C interface only. It speaks UTF-8 to the user and
// Windows-1252 to the engine; every text crosses that boundary through the codec below, which
// keeps one engine byte per source character so that engine positions are character columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "orth.h"

namespace cli {

// ---- exit status ------------------------------------------------------------------------------
constexpr int kClean = 0;     // nothing to report
constexpr int kProblems = 1;  // problems found
constexpr int kError = 2;     // the tool could not do what was asked

// A message on stderr, prefixed with "orth: ". The format is always a literal of the tool's own.
#if defined(_WIN32)
#define ORTH_CLI_PRINTF __attribute__((format(gnu_printf, 1, 2)))  // MinGW's C99 printf
#else
#define ORTH_CLI_PRINTF __attribute__((format(printf, 1, 2)))
#endif
void error(const char* format, ...) ORTH_CLI_PRINTF;
// While one lives, error() on this thread appends its messages to `into` instead of stderr
// (a file checked beside others keeps its messages for their turn).
class ErrorCapture {
public:
    explicit ErrorCapture(std::string* into);
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

private:
    std::string* previous_;
};

// ---- the UTF-8 / Windows-1252 boundary -------------------------------------------------------
// Characters the engine cannot hold become this byte: it has no character class, so the engine
// treats it as a separator, and a word that touches it is known to be incomplete.
constexpr unsigned char kUnheld = ORTH_UNHELD_CHAR;

// Converts UTF-8 to Windows-1252, one byte per character (kUnheld for characters 1252 lacks).
// A leading byte-order mark is dropped. Returns false for invalid UTF-8 and sets *badOffset to
// the byte offset of the first invalid sequence. *unheld (if given) counts kUnheld bytes written.
bool toCp1252(std::string_view utf8, std::string& out, size_t* badOffset, size_t* unheld = nullptr);

// The same for a later piece of a text: appends to out, keeps a byte-order mark (it is no
// longer the text's first character), and *badOffset counts within this piece. With fallback,
// bytes that are not UTF-8 are taken as Windows-1252 characters, *badOffset is the first of
// them, and the result is true.
bool appendCp1252(std::string_view utf8, std::string& out, size_t* badOffset, size_t* unheld = nullptr,
                  bool fallback = false);

// Length in bytes of the UTF-8 sequence that a lead byte begins (1 for any other byte).
inline size_t utf8SequenceLength(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Length of the valid UTF-8 character at s[0..n), or 0 when none begins there. What is UTF-8 is
// the library's own rule (ORTH_FromUtf8), so the tool and every other host agree on it.
inline size_t utf8CharLength(const char* s, size_t n) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return 1;
    const size_t length = utf8SequenceLength(lead);
    char converted[8];
    return length > 1 && length <= n &&
                   ORTH_FromUtf8(s, static_cast<int32_t>(length), converted, sizeof converted, 0, nullptr, nullptr) == 1
               ? length
               : 0;
}

// Windows-1252 to UTF-8 (kUnheld and the other unassigned bytes become U+FFFD).
std::string toUtf8(std::string_view cp1252);
void appendUtf8(std::string& out, std::string_view cp1252);

// The length of the valid UTF-8 sequence at s (n bytes left), or 0 when none begins there.
size_t sequenceLength(const unsigned char* s, size_t n);
// The code point of a valid sequence of len bytes.
uint32_t codePointAt(const unsigned char* s, size_t len);
// The bytes with every one that begins no valid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);

// Walks an original text in step with its 1252 conversion: character i of the conversion is at
// byte offset(), line line(), column column() (both counted from 1) of the original. The
// original is UTF-8 in which a byte that begins no valid sequence is one Windows-1252
// character, or (singleByte) a text of one byte a character.
class Walker {
public:
    explicit Walker(std::string_view original, bool singleByte = false);
    void advanceTo(size_t characterIndex);
    size_t offset() const { return dropped_ + pos_; }
    // For a text read in pieces, whose holder drops what lies behind the walker: the text now
    // begins `dropped` bytes (at most position()) further on, and may have grown at its end.
    void rebase(std::string_view original, size_t dropped);
    size_t position() const { return pos_; }
    size_t line() const { return line_; }
    size_t column() const { return column_; }
    // The column counted in bytes, as Vim and most editors' problem matchers count.
    size_t byteColumn() const { return offset() - lineStart_ + 1; }
    // The original text of the next n characters from the current position.
    std::string_view take(size_t n) const;

private:
    size_t lengthAt(size_t pos) const;
    std::string_view text_;
    bool singleByte_ = false;
    size_t pos_ = 0, index_ = 0, line_ = 1, column_ = 1;
    size_t dropped_ = 0;
    size_t lineStart_ = 0;  // offset of the current line's first byte
};

// How a text's bytes are read: Auto is UTF-8 in which a byte that begins no valid sequence is a
// Windows-1252 character (the common legacy case, told once per file); the others force one.
enum class Encoding { Auto, Utf8, Cp1252, Latin1 };
// "utf-8" (or "utf8"), "cp1252" (or "windows-1252"), "latin1" (or "iso-8859-1"), "auto".
bool parseEncoding(std::string_view name, Encoding& encoding);
// Whether a code point that Windows-1252 lacks is a letter of some script (Dvořák's ř, Łódź's
// Ł), which belongs to a word, rather than a symbol, which parts words.
bool letterOutsideCp1252(uint32_t cp);

// What the tool takes for a letter of a word where the engine cannot say: the letters of the
// code page, digits, and kUnheld (a letter the code page lacks, once marked as below).
bool toolWordByte(char c);
// In text[from, end) converted from original: each kUnheld that stands for no letter becomes
// `filler`, which parts words as the symbol did.
void markUnheldSymbols(std::string& text, size_t from, std::string_view original, char filler);
// The words of text[from, end) that hold a kUnheld letter, as [start, end) positions: the engine
// sees them in parts, and the tool reports each whole, as misspelled.
std::vector<std::pair<size_t, size_t>> unheldWords(std::string_view text, size_t from);

// ---- input ------------------------------------------------------------------------------------
// The largest input taken: engine positions are 32-bit.
constexpr size_t kMaxInput = 0x7FFFFFF0u;

// A file ("-" is stdin) read block by block.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Opens it; prints one message and returns false for a directory or a file that will not open.
    bool open(const std::string& path);
    // Appends up to `block` more bytes to data; fewer only at the end or on a read error.
    size_t read(std::string& data, size_t block);
    bool ended() const { return ended_; }
    // Reads no more: what is left of the input is passed over.
    void close() { ended_ = true; }
    // Once the input has ended: prints the first of a read error, NUL bytes (unless allowed)
    // and too large a size, and returns true, or returns false when there is none.
    bool reportProblem(bool holdsNul, size_t size, bool allowBinary = false) const;
    const std::string& shown() const { return shown_; }

private:
    std::FILE* f_ = nullptr;
    std::string shown_;
    bool ended_ = false;
    bool readFailed_ = false;
    int readErrno_ = 0;
};

// Reads a whole file ("-" is stdin) in large blocks. On failure prints one message and returns
// false. Refuses directories and, unless allowBinary, files holding NUL bytes.
bool readInput(const std::string& path, std::string& data, bool allowBinary = false);
// The file's lines, LF or CR LF ended (the CR removed), as views into data.
std::vector<std::string_view> splitLines(std::string_view data);

// ---- engine -----------------------------------------------------------------------------------
// What a negative engine result means, in words.
const char* describe(int code);

// LanguageId from two letters ("am") or a number; returns false for anything else.
bool parseLanguage(const std::string& text, int16_t& id);

// Which lexicons a command opens, and how it finds them.
struct LexiconChoice {
    std::vector<std::string> dicts;      // --dict NAME|PATH, in order; empty means the default
    std::vector<std::string> dictDirs;   // --dict-dir
    std::vector<std::string> personals;  // --personal FILE.tlx, in order; the first takes new words
    std::vector<std::string> wordlists;  // --wordlist FILE: plain UTF-8 lists, for this run
    bool noPersonal = false;             // --no-personal
    bool personalGiven() const { return !personals.empty(); }
};

// The profile code ("am", "ge", ...) of a dictionary name as people write it: the code itself,
// a language tag (en_US, en-GB, de, pt_BR, nb, ...) or a language's name (english, deutsch);
// null for a name of none.
const char* profileCodeOf(const std::string& name);
// The folders dictionaries are looked for in, in order.
std::vector<std::string> dictionaryFolders(const LexiconChoice& choice);

// Remembers argv, from whose first entry the tool finds the dictionaries that lie beside it.
// On Windows it also takes the command line in UTF-16, for wordArgument.
void setArguments(int argc, char** argv);

// The text of the argument at argv[i] (any slice of main's argv) in UTF-8. POSIX hands the
// bytes over as typed; Windows gives argv in the ANSI code page, which would turn "crème"
// into bytes that are not UTF-8 and "Łódź" into "Lódz", so there it comes from the UTF-16
// command line. File names stay in argv, where the file functions expect them.
std::string wordArgument(char** at);

// The personal dictionary that is used when none is named: $XDG_CONFIG_HOME/orth/personal.tlx
// ($HOME/.config when XDG_CONFIG_HOME is not set; on Windows, where HOME is seldom set,
// %APPDATA%\orth\personal.tlx), or an existing ~/.orth.tlx of earlier versions when that file
// does not exist yet.
std::string defaultPersonalPath();

// An engine session with the chosen lexicons open, in precedence order: an optional temporary
// lexicon (words accepted for this run), the personal dictionary, then the dictionaries.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    int16_t id() const { return sid_; }
    bool ok() const { return sid_ >= 0; }

    // Opens the lexicons; prints one message and returns false when one cannot be opened.
    // personalMayBeMissing: a missing personal file is not an error (it is created on save).
    bool open(const LexiconChoice& choice, bool withTemporary, bool personalMayBeMissing);
    // The option bits that the language profile of the first dictionary named turns on and off
    // (split contracted words, split words, accented capitals).
    uint32_t profileOn() const { return profileOn_; }
    uint32_t profileOff() const { return profileOff_; }
    // Sets the option word to exactly this value; the rules of kToolRules in it are kept for
    // toolRules() and left out of the engine's word.
    void setOptions(uint32_t options);
    uint32_t toolRules() const { return toolRules_; }
    uint32_t options() const { return options_; }

    int16_t temporary() const { return temporary_; }
    int16_t personal() const { return personal_; }
    const std::string& personalPath() const { return personalPath_; }
    // The dictionaries open, in order (the personal dictionary and the temporary lexicon apart).
    const std::vector<std::string>& openedPaths() const { return opened_; }
    // Opens or creates the personal dictionary for writing; false (with a message) on failure.
    bool ensurePersonal();

private:
    bool openPersonals(const LexiconChoice& choice, bool personalMayBeMissing);
    bool openWordlists(const LexiconChoice& choice);
    int16_t sid_ = -1;
    int16_t temporary_ = -1;
    int16_t personal_ = -1;
    std::string personalPath_;
    std::vector<std::string> opened_;
    uint32_t options_ = ORTH_DEFAULT_OPTIONS;
    uint32_t toolRules_ = 0;
    uint32_t profileOn_ = 0, profileOff_ = 0;
};

// The option word of a command: the engine's defaults with the command's own, the language
// profile's defaults, and the flags the user gave, in that order of strength.
struct OptionChoice {
    uint32_t options;
    uint32_t touched = 0;  // bits the user set or cleared explicitly
    explicit OptionChoice(uint32_t base) : options(base) {}
    uint32_t resolve(const Session& s) const {
        uint32_t word = (options & touched) | (((options & ~s.profileOff()) | s.profileOn()) & ~touched);
        return word;
    }
};

// ---- option flags -----------------------------------------------------------------------------
// Parses one flag that maps onto option bits (--doubled, --no-split-words, --options 0x...).
// Returns 1 when the flag was one of these (and updates *options), 0 when it is not, -1 when it
// was malformed (a message has been printed). i is advanced past a value argument.
int parseOptionFlag(int argc, char** argv, int& i, OptionChoice& options);
// Parses --dict, --dict-dir, --personal, --no-personal; same results as parseOptionFlag.
int parseLexiconFlag(int argc, char** argv, int& i, LexiconChoice& choice);
// The flags other checkers take in their pipe and list modes that change nothing here (-a, -B,
// -C, -m, -S, -n, -T..., -w..., -i ENC, --encoding=...): 1 when argv[i] is one (i advanced past
// a value), else 0.
int otherCheckersFlag(int argc, char** argv, int& i);
extern const char* const kOptionHelp;
extern const char* const kLexiconHelp;

// Takes the value of an option given as "--name VALUE" or "--name=VALUE"; false if absent.
bool optionValue(int argc, char** argv, int& i, const char* name, std::string& value);
// Parses a non-negative decimal number within [min, max].
bool parseNumber(const std::string& text, long min, long max, long& value);
// A numeric option ("--depth 50", "--max=5") within [min, max]: 1 when argv[i] was it and the
// number was taken into value, 0 when it is another argument, -1 when its value was missing or
// out of range (a message has been printed). i is advanced past a value argument.
int numberOption(int argc, char** argv, int& i, const char* name, long min, long max, long& value);

// The suggestions for a word (1252), best first, with their scores.
struct Suggestion {
    std::string word;
    int score;
};
// The likeliest corrections first (ORTH_SuggestLikely), or with --exact-ranking ORTH_Suggest's order.
extern bool exactRanking;
int suggest(int16_t sid, const std::string& word, int depth, int maximum, std::vector<Suggestion>& out);

// The option word the checking commands start from: the engine's defaults, with words that
// hold a digit (Win95, 2nd, SHA256) and domain names (example.org, perl.c) accepted, as a
// writer expects of prose and as the peers do (they split such words, or take them).
constexpr uint32_t kToolDefaults = ORTH_DEFAULT_OPTIONS | ORTH_IGNORE_MIXED_DIGITS_OPT | ORTH_IGNORE_DOMAIN_NAMES_OPT;
// orth check adds the doubled-word report.
constexpr uint32_t kCheckDefaults = kToolDefaults | ORTH_REPORT_DOUBLED_WORDS_OPT;
// The two ignore rules the tool applies itself, to the words the engine reports: set in the
// engine they would turn off its quick way through a main dictionary (a quarter of the time of
// a whole check), and what they accept is told by the reported word alone.
constexpr uint32_t kToolRules = ORTH_IGNORE_MIXED_DIGITS_OPT | ORTH_IGNORE_DOMAIN_NAMES_OPT;
// Whether the rules of kToolRules set in `rules` accept a word (1252): it holds a digit, or a
// full stop and two letters or digits in a row (example.com, perl.c), as the engine judges them.
bool acceptedByToolRules(const char* word, uint32_t rules);

// ---- subcommands ------------------------------------------------------------------------------
int runCheck(int argc, char** argv);
// orth -l: the list mode editors call.
int runList(int argc, char** argv);
int runSuggest(int argc, char** argv);
int runPipe(int argc, char** argv);
int runCompress(int argc, char** argv);
int runLex(int argc, char** argv);
int runDicts(int argc, char** argv);

// The version line of the pipe protocol ("-vv").
std::string pipeBanner();

}  // namespace cli
