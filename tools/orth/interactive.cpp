// orth check -i / orth fix: a full-screen check of files in the terminal, one problem at a time.
//
// The check runs on the library's managed session through the application layer's checking
// operations, the same ones the Windows check dialog drives: resume to the next problem, then
// the user's answer (ignore, ignore all, replace, change all, delete, add, undo). The file's own
// bytes are kept beside the engine's working text (TextMirror) and written back only on save,
// through a temporary file in the same folder renamed over the original.
#include "interactive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "cli.h"
#include "curses_screen.h"
#include "file_replace.h"
#include "filters.h"
#include "text_mirror.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using namespace orth::app;

const char* const kHelp =
    "usage: orth check -i [OPTIONS] FILE...   (also: orth fix FILE...)\n"
    "Checks each file in turn in a full-screen session and writes it back on save.\n"
    "  --backup                keep the original as FILE.bak when a file is saved\n"
    "  --encoding utf-8|cp1252 how the files are read (default: UTF-8, other bytes as Windows-1252)\n"
    "  --mode NAME             text, markdown, html, tex or email [from the file's extension]\n"
    "Keys: 1-9 and 0 take a suggestion; i ignore; I ignore all; r replace with typed text;\n"
    "  c change all; a add to a dictionary; d delete a doubled word; u undo; m more suggestions;\n"
    "  n next file; s save and quit; q quit without saving; Ctrl-C leaves every file untouched.\n";

// The mirror and the engine's working text number characters alike, so one position indexes both.
// The stamp is taken when the file is read and goes to replaceFileContents with the new bytes at
// save time.
struct FileWork {
    std::string path;
    FileStamp stamp;
    TextMirror mirror;
    std::string working;  // the engine's copy, until the check takes it
};

// The position counts characters from the start of the working text. The text is Windows-1252, so
// this is also a byte index there, but not in the file's own UTF-8 bytes. For those go through
// TextMirror::offset.
struct Problem {
    int16_t kind = 0;
    int32_t at = 0;
    std::string word;         // as the engine reported it (Windows-1252)
    std::string replacement;  // for automatic and conditional changes
};

// What the user sees of a problem's kind.
const char* kindLabel(int16_t kind) {
    // The kind is a set of bits, so the order of the tests decides which label wins when several
    // are set. "Changed automatically" appears when an automatic change had no replacement or
    // could not be made and so reached the user.
    if (kind & ORTH_CHECK_DOUBLED_WORD) return "Doubled word";
    if (kind & ORTH_CHECK_CONDITIONAL_CHANGE) return "Consider changing";
    if (kind & ORTH_CHECK_AUTO_CHANGE) return "Changed automatically";
    if (kind & ORTH_CHECK_CAPITALIZATION) return "Capitalisation";
    if (kind & ORTH_CHECK_MIXED_CASE) return "Mixed case";
    if (kind & ORTH_CHECK_MIXED_DIGITS) return "Letters and digits";
    return "Misspelled";
}

// Runs the files one after another through the single managed session: checkFile finds the next
// problem, answer acts on the user's key, and applyChange copies the engine's edit into the file's
// mirror. Nothing is written to disk until run() has left the loop and calls saveAll. The files
// and options are held by reference and must outlive the object.
class Check {
public:
    Check(std::vector<FileWork>& files, const InteractiveOptions& options)
        : files_(files), options_(options), ms_(managedSession()) {}

    // The exit status of the whole run.
    int run();

private:
    // From answer, Continue means resume the check of this file; from checkFile it means the file
    // is finished. The last three values end the loop over the files.
    enum class Next { Continue, NextFile, SaveAndQuit, Quit, Abort };

    Next checkFile(FileWork& file);
    Next answer(FileWork& file, const Problem& problem);
    void applyChange(FileWork& file, const std::string& before);
    void replaceWith(FileWork& file, const std::string& word, bool all);
    bool addWord(const Problem& problem);
    bool confirmQuit();
    void draw(const FileWork& file, const Problem& problem);
    void drawContext(const FileWork& file, const Problem& problem, int top, int rows);
    int saveAll();
    bool anyChanges() const;

    std::vector<FileWork>& files_;
    const InteractiveOptions& options_;
    ManagedSession& ms_;
    CursesScreen screen_;
    size_t index_ = 0;
    std::string status_;     // one line of news under the commands
    int32_t undoneAt_ = -1;  // where the last undo put the cursor
    // Remembered by address, so the vector of files must not grow or move while a check runs.
    const FileWork* lineFile_ = nullptr;
    size_t lineCountedTo_ = 0, line_ = 1;  // the line at that position of that file's text
};

int Check::run() {
    if (!screen_.start(options_.colour)) {
        error("cannot start the terminal screen (is TERM set?)");
        return kError;
    }
    // Starts as Continue so that an empty list of files falls through to saveAll, which then has
    // nothing to do.
    Next next = Next::Continue;
    for (index_ = 0; index_ < files_.size(); ++index_) {
        next = checkFile(files_[index_]);
        // Continue and NextFile both go on to the next file, keeping the changes made so far in
        // the mirror. A later q therefore drops the changes of earlier files too, and s leaves the
        // remaining files unchecked but saves what was changed.
        if (next == Next::SaveAndQuit || next == Next::Quit || next == Next::Abort) break;
    }
    // The screen is given back before anything is printed, so that the messages land on the
    // ordinary terminal.
    screen_.stop();
    if (next == Next::Abort) {
        std::fputs("orth: interrupted; no file was changed\n", stderr);
        return kError;
    }
    if (next == Next::Quit) {
        std::fputs(anyChanges() ? "orth: quit; the changes were not saved\n" : "", stderr);
        return kClean;
    }
    return saveAll();
}

bool Check::anyChanges() const {
    for (const FileWork& f : files_)
        if (f.mirror.changed()) return true;
    return false;
}

int Check::saveAll() {
    int status = kClean;
    for (FileWork& f : files_) {
        // A file without changes is not rewritten. A file that cannot be saved sets the exit
        // status, but the loop goes on so that the others still get their chance.
        if (!f.mirror.changed()) continue;
        std::string message;
        if (replaceFileContents(f.path, f.mirror.bytes(), f.stamp, options_.backup, message)) {
            std::printf("%s: saved\n", f.path.c_str());
        } else {
            error("%s: not saved: %s", f.path.c_str(), message.c_str());
            status = kError;
        }
    }
    return status;
}

Check::Next Check::checkFile(FileWork& file) {
    // The text is handed over as a C string, which is why runInteractive turns away files with NUL
    // bytes.
    const int16_t set = setWorkingText(ms_, file.working.c_str());
    // Swapping with an empty string releases the memory, where clear() could keep the capacity for
    // the rest of the run.
    std::string().swap(file.working);
    if (set < 0) {
        status_ = "out of memory: " + file.path + " skipped";
        return Next::Continue;
    }
    // Set again for every file, so that deeper searches asked for with m in one file do not slow
    // the next.
    setCurrentDepth(ms_, minimumDepth(ms_));
    status_.clear();
    for (;;) {
        Problem problem;
        problem.kind = resumeCheck(ms_);
        if (problem.kind == ORTH_CHECK_END_OF_TEXT) return Next::Continue;
        problem.at = cursor(ms_);
        problem.word = problemWord(ms_);
        if (problem.kind & (ORTH_CHECK_AUTO_CHANGE | ORTH_CHECK_CONDITIONAL_CHANGE))
            problem.replacement = replacementWord(ms_);
        if ((problem.kind & ORTH_CHECK_AUTO_CHANGE) && problem.at == undoneAt_) {
            // The change just taken back is offered, not made again: otherwise undo could never
            // get past an automatic change.
            problem.kind =
                static_cast<int16_t>((problem.kind & ~ORTH_CHECK_AUTO_CHANGE) | ORTH_CHECK_CONDITIONAL_CHANGE);
        }
        // The mark holds for the first problem after an undo, whatever its kind. Left standing, it
        // could hold back an automatic change met at the same position later.
        undoneAt_ = -1;
        if ((problem.kind & ORTH_CHECK_AUTO_CHANGE) && !problem.replacement.empty()) {
            // An automatic change of the user's dictionaries is made at once, and shown.
            const std::string before = workingText(ms_);
            // The text before the change is copied first because applyChange finds the edit by
            // comparing the two. applyChange must also run before skipWord, since it uses the
            // cursor as its limit. If replaceWord fails, control falls through and the problem is
            // put to the user.
            setReplacementWord(ms_, problem.replacement.c_str());
            if (replaceWord(ms_) == 0) {
                applyChange(file, before);
                status_ = "changed " + toUtf8(problem.word) + " to " + toUtf8(problem.replacement) +
                          " automatically (u takes it back)";
                skipWord(ms_);
                continue;
            }
        }
        // The suggestions are set up before answer(), because both its digit keys and draw() read
        // the session's list.
        if (problem.kind & (ORTH_CHECK_MISSPELLED | ORTH_CHECK_CAPITALIZATION | ORTH_CHECK_CONDITIONAL_CHANGE))
            suggestFor(ms_, problem.word.c_str());
        else
            suggestFor(ms_, "");
        const Next next = answer(file, problem);
        if (next != Next::Continue) return next;
    }
}

// Finds the edit by trimming the common start and end of the two texts, then makes the same edit
// in the mirror. With "teh cat" turned into "the cat" and the cursor at 0, p is 0 and the common
// end " cat" gives s = 4, so three characters at 0 are replaced by "the".
void Check::applyChange(FileWork& file, const std::string& before) {
    const char* after = workingText(ms_);
    const size_t n = std::strlen(after);
    // The change lies at or after the cursor the operation left: a common prefix beyond it
    // would pair a character the code page cannot hold with another one of the same byte.
    size_t limit = static_cast<size_t>(std::max<int32_t>(0, cursor(ms_)));
    size_t p = 0;
    while (p < limit && p < n && p < before.size() && before[p] == after[p]) ++p;
    // The bounds keep the common end from running into the common start. With "the the cat" cut to
    // "the cat" and the cursor at 3, p is 3 and s stops at 4 because n - p is 4. The mirror then
    // loses the four characters " the" at 3.
    size_t s = 0;
    while (s < n - p && s < before.size() - p && before[before.size() - 1 - s] == after[n - 1 - s]) ++s;
    file.mirror.replace(p, before.size() - p - s, std::string_view(after + p, n - p - s));
    lineCountedTo_ = 0, line_ = 1;  // a deleted blank may have held a line end
}

// Takes the word in Windows-1252. The replacement is set first because both changeAll and
// replaceWord work from it. A failure leaves the mirror alone and does not skip the word; the
// reason stays in status_ for the next drawing.
void Check::replaceWith(FileWork& file, const std::string& word, bool all) {
    const std::string before = workingText(ms_);
    setReplacementWord(ms_, word.c_str());
    if (all) changeAll(ms_);
    const int16_t r = replaceWord(ms_);
    if (r < 0) {
        status_ = r == ORTH_BUFFER_TOO_SMALL_ERR ? "cannot replace the word: the text has grown too much"
                                                 : std::string("cannot replace the word: ") + describe(r);
        if (all) undoChange(ms_);  // nothing changed, but the change-all entry must not stay
        return;
    }
    applyChange(file, before);
    status_.clear();
    skipWord(ms_);
}

// Returns true when the check may move past the word, even if it could only be ignored for this
// run, and false when the same problem should be asked again. With no user dictionary open the
// personal path is used, with one that one, and with several the user picks.
bool Check::addWord(const Problem& problem) {
    const int32_t count = userLexiconCount(ms_);
    std::string path;
    if (count <= 0) {
        path = options_.personalPath;
    } else if (count == 1) {
        path = userLexiconPath(ms_, 0);
    } else {
        std::string prompt = "add to:";
        for (int32_t i = 0; i < count && i < 9; ++i)
            prompt += "  " + std::to_string(i + 1) + " " + fs::path(userLexiconPath(ms_, i)).filename().string();
        int key = screen_.ask(prompt);
        // The key is compared as a character: with four dictionaries '1' to '4' pass, and '3'
        // picks index 2. With twelve, just the first nine can be reached. Any other key gives up
        // without a message.
        if (key < '1' || key > '0' + std::min<int32_t>(count, 9)) return false;
        path = userLexiconPath(ms_, key - '1');
    }
    if (path.empty()) {
        status_ = "no personal dictionary to add to";
        return false;
    }
    // A negative id means the session does not have the dictionary open yet. It must be created or
    // opened before the word can be written to it.
    if (findUserLexiconId(ms_, path.c_str()) < 0) {
        // The personal dictionary comes into being with its first word.
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            // The error code is not looked at here; what the user is told comes from
            // createUserLexicon on the next step.
            fs::create_directories(fs::path(path).parent_path(), ec);
            const int16_t r = createUserLexicon(ms_, path.c_str(), ORTH_LANG_ANY);
            if (r < 0) {
                status_ = "cannot create " + path + ": " + describe(r);
                return false;
            }
        } else if (int16_t r = addUserLexiconFile(ms_, path.c_str()); r < 0) {
            status_ = "cannot open " + path + ": " + describe(r);
            return false;
        }
    }
    const int16_t r = addWordToLexiconFile(ms_, path.c_str(), problem.word.c_str(), ORTH_IGNORE_ACTION, "");
    if (r < 0) {
        // The word is still accepted for this run.
        ignoreAll(ms_);
        status_ = "cannot add " + toUtf8(problem.word) + " to " + path + ": " + describe(r) + "; ignored for now";
        return true;
    }
    status_ = "added " + toUtf8(problem.word) + " to " + fs::path(path).filename().string();
    return true;
}

bool Check::confirmQuit() {
    // Looks at every file of the run, not just the current one, since quitting discards them
    // together. An answer other than y or Y, an interrupt included, returns to the problem.
    if (!anyChanges()) return true;
    const int key = screen_.ask("quit without saving the changes? (y/n)");
    return key == 'y' || key == 'Y';
}

// Handles keys until one settles the problem. Inside the switch, continue goes back to the for
// loop and redraws the same problem with the new status line; a return hands control to checkFile,
// which resumes from the engine's cursor.
Check::Next Check::answer(FileWork& file, const Problem& problem) {
    for (;;) {
        draw(file, problem);
        const int key = screen_.key();
        // Counted anew for each key, because m can change the list. Ten is the limit because the
        // digit keys can name no more.
        const int32_t offered = std::min<int32_t>(suggestionCount(ms_), 10);
        if (key == CursesScreen::kInterrupt) return Next::Abort;
        if (key == CursesScreen::kResize) continue;
        if ((key >= '1' && key <= '9') || key == '0') {
            // Keys 1 to 9 are indexes 0 to 8, and 0 stands for the tenth suggestion, index 9.
            const int32_t i = key == '0' ? 9 : key - '1';
            if (i < offered) {
                replaceWith(file, suggestionAt(ms_, i)->word, false);
                return Next::Continue;
            }
            // Reached with i == 0 only when there are no suggestions. It matches draw(), which
            // then shows the dictionary's replacement as number 1.
            if (i == 0 && !problem.replacement.empty()) {
                replaceWith(file, problem.replacement, false);
                return Next::Continue;
            }
            continue;
        }
        switch (key) {
            case 'i':
            case ' ':
                skipWord(ms_);
                status_.clear();
                return Next::Continue;
            case 'I':
                ignoreAll(ms_);
                skipWord(ms_);
                status_ = "ignoring " + toUtf8(problem.word) + " from now on";
                return Next::Continue;
            case 'r':
            case 'c': {
                const bool all = key == 'c';
                std::string typed;
                if (!screen_.prompt(all ? "change every one to (a number or a word): " : "replace with: ",
                                    offered ? suggestionAt(ms_, 0)->word : problem.word, typed))
                    continue;
                std::string word;
                long n;
                // Only c reads a number as a choice; r takes it literally. A number beyond the
                // list is taken as the word itself: with four suggestions, "3" means the third
                // one, while "7" changes every one to the text "7".
                if (all && parseNumber(typed, 1, 10, n) && n <= offered) {
                    word = suggestionAt(ms_, static_cast<int32_t>(n - 1))->word;
                } else {
                    size_t unheld = 0, bad = 0;
                    // A word with characters that Windows-1252 lacks is refused rather than
                    // replaced by something close, because the engine's text could not hold it.
                    if (!toCp1252(typed, word, &bad, &unheld) || unheld) {
                        status_ = "the dictionary's code page cannot hold that word";
                        continue;
                    }
                }
                // Measured after the conversion, where a character is one byte, so an accented
                // letter counts once although it takes two bytes in UTF-8.
                if (word.size() > 63) {
                    status_ = "a word has at most 63 characters";
                    continue;
                }
                replaceWith(file, word, all);
                return Next::Continue;
            }
            case 'a':
                if (!addWord(problem)) continue;
                skipWord(ms_);
                return Next::Continue;
            case 'd':
                if (!(problem.kind & ORTH_CHECK_DOUBLED_WORD)) {
                    status_ = "d deletes a doubled word";
                    continue;
                }
                {
                    // There is no skipWord after a deletion: the check resumes from where the
                    // engine left the cursor, so the text that closed up is looked at.
                    const std::string before = workingText(ms_);
                    if (deleteCurrentWord(ms_) >= 0) applyChange(file, before);
                }
                status_.clear();
                return Next::Continue;
            case 'u':
                if (!undoAvailable(ms_)) {
                    status_ = "nothing to undo in this file";
                    continue;
                }
                // The engine's text and the mirror must step back together, or later positions
                // would no longer match. The cursor is read after undoChange has moved it;
                // checkFile compares it with the next problem to avoid repeating an automatic
                // change.
                undoChange(ms_);
                file.mirror.undo();
                undoneAt_ = cursor(ms_);
                status_ = "undone";
                return Next::Continue;
            case 'm':
                suggestFor(ms_, problem.word.c_str());
                status_ = "searched deeper (depth " + std::to_string(currentDepth(ms_) - 10) + ")";
                continue;
            case 'n':
                // Leaves the rest of the file unchecked but keeps its changes, which are written
                // if the run ends by saving.
                return Next::NextFile;
            case 's':
                return Next::SaveAndQuit;
            case 'q':
                if (confirmQuit()) return Next::Quit;
                continue;
            default:
                continue;
        }
    }
}

// ---- drawing ------------------------------------------------------------------------------------

// The line of the file around a character position: its start and end as character positions.
void lineAround(std::string_view text, size_t at, size_t& start, size_t& end) {
    // The end is the line feed or the end of the text, so a carriage return still belongs to the
    // line. A position on a line feed belongs to the line it ends: in "ab\ncd", position 2 gives 0
    // to 2 and position 4 gives 3 to 5. The position must not exceed the text's size.
    start = at;
    while (start > 0 && text[start - 1] != '\n') --start;
    end = at;
    while (end < text.size() && text[end] != '\n') ++end;
}

void Check::drawContext(const FileWork& file, const Problem& problem, int top, int rows) {
    const std::string_view text(workingText(ms_), static_cast<size_t>(ms_.workingLength));
    const size_t at = std::min(static_cast<size_t>(std::max<int32_t>(problem.at, 0)), text.size());
    size_t start, end;
    lineAround(text, at, start, end);
    // The problem's line in the middle, with up to `rows / 2` lines before it.
    std::vector<std::pair<size_t, size_t>> before;
    // s - 1 is the line feed that ends the line above, so lineAround finds that line. Each one
    // goes in at the front to keep the order of the file.
    for (size_t s = start; s > 0 && static_cast<int>(before.size()) < rows / 2;) {
        size_t ps, pe;
        lineAround(text, s - 1, ps, pe);
        before.insert(before.begin(), {ps, pe});
        s = ps;
    }
    int row = top;
    auto show = [&](size_t s, size_t e, bool current) {
        if (e > s && text[e - 1] == '\r') --e;
        // The file's own characters (a letter the code page lacks shows as itself).
        std::string line;
        const TextMirror& m = file.mirror;
        // (From the file's bytes, not the engine's copy, in which filters blank mark-up.)
        for (size_t i = s; i < e && i < m.characters(); ++i) {
            // The mirror gives where a character's bytes begin and end. ASCII and longer sequences
            // are copied as they are; a single byte from 0x80 up is no UTF-8 by itself and must be
            // converted for the terminal.
            const size_t b = m.offset(i), length = m.offset(i + 1) - b;
            if (length > 1 || static_cast<unsigned char>(m.bytes()[b]) < 0x80)
                line.append(m.bytes(), b, length);
            else
                appendUtf8(line, std::string_view(&m.bytes()[b], 1));  // a legacy byte
        }
        const size_t wordAt = current ? at - s : std::string::npos;
        // Clipped to the end of the line: a five-letter word starting at 17 in a line that ends at
        // 20 is marked for three characters, and a position at or past the end gives none.
        const size_t wordLength = current ? std::min(problem.word.size(), e - std::min(e, at)) : 0;
        screen_.textLine(row++, line, wordAt, wordLength, current);
    };
    for (auto [s, e] : before) show(s, e, false);
    show(start, end, true);
    // Lines below fill whatever rows are left, so a problem near the top of the file shows more of
    // what follows. With nine rows and one line above, seven can come after. The test allows s to
    // equal the text's size, which shows the empty line after a final line feed.
    for (size_t s = end + 1; s <= text.size() && row < top + rows;) {
        size_t ps, pe;
        lineAround(text, s, ps, pe);
        show(ps, pe, false);
        s = pe + 1;
    }
}

void Check::draw(const FileWork& file, const Problem& problem) {
    screen_.clear();
    const int height = screen_.height();
    // The line number counted on from the last problem's (the check moves forward, mostly).
    const std::string_view text(workingText(ms_), static_cast<size_t>(ms_.workingLength));
    const size_t at = std::min(static_cast<size_t>(std::max<int32_t>(problem.at, 0)), text.size());
    if (at < lineCountedTo_ || &file != lineFile_) lineCountedTo_ = 0, line_ = 1, lineFile_ = &file;
    for (; lineCountedTo_ < at; ++lineCountedTo_) line_ += text[lineCountedTo_] == '\n';
    const size_t line = line_;
    std::string title = " orth  " + file.path + "  (file " + std::to_string(index_ + 1) + " of " +
                        std::to_string(files_.size()) + ", line " + std::to_string(line) + ")";
    screen_.title(title);
    // Title, context, label, up to five rows of suggestions, two of keys and the status line.
    const int contextRows = std::max(1, std::min(9, height - 14));
    drawContext(file, problem, 2, contextRows);
    int row = 3 + contextRows;
    screen_.labelled(row++, kindLabel(problem.kind), toUtf8(problem.word));
    ++row;
    const int32_t offered = std::min<int32_t>(suggestionCount(ms_), 10);
    if (offered == 0 && !problem.replacement.empty()) {
        screen_.plain(row++, " 1  " + toUtf8(problem.replacement));
    }
    for (int32_t i = 0; i < offered; i += 2) {
        std::string cell;
        for (int32_t k = i; k < i + 2 && k < offered; ++k) {
            // Built piece by piece: GCC's -O3 takes " " + std::to_string(...) for an overlap.
            std::string entry = " ";
            // The tenth suggestion is labelled 0, after the key that takes it.
            entry += std::to_string((k + 1) % 10);
            entry += "  ";
            entry += toUtf8(suggestionAt(ms_, k)->word);
            // Pads the left entry of a pair, with at least two blanks so that a long word does not
            // run into its neighbour.
            if (k == i) entry.resize(std::max<size_t>(entry.size() + 2, 32), ' ');
            cell += entry;
        }
        screen_.plain(row++, cell);
    }
    if (offered == 0 && problem.replacement.empty()) screen_.plain(row++, " (no suggestions; m searches deeper)");
    row = std::max(row + 1, height - 4);
    screen_.keys(row++, "i ignore  I ignore all  r replace  c change all  a add  u undo  m more");
    screen_.keys(row++, (problem.kind & ORTH_CHECK_DOUBLED_WORD) ? "d delete  n next file  s save and quit  q quit"
                                                                 : "n next file  s save and quit  q quit");
    screen_.status(height - 1, status_);
    screen_.refresh();
}

}  // namespace

namespace {

// The lexicons and options of the check: the settings' (what hosts of the library use too),
// where the settings name them; the tool's defaults where they do not; the flags over both.
bool setUpSession(const LexiconChoice& choice, OptionChoice& options, InteractiveOptions& interactive) {
    if (const int16_t r = ensureInitialised(); r < 0) {
        error("cannot start the managed session: %s", describe(r));
        return false;
    }
    ManagedSession& ms = managedSession();
    // Both flags are read before the lists are set below, while they still tell what the settings
    // named.
    const bool settingsNameMain = ms.mainLexiconFiles[0] != '\0';
    const bool settingsNameUser = ms.userLexiconFiles[0] != '\0';
    // The tool's own way of finding dictionaries by name, checked and opened once for their paths.
    Session resolver;
    if (!resolver.ok() || !resolver.open(choice, false, true)) return false;
    // Builds the comma-separated form the list setters take, which is why a path holding a comma
    // is refused. On failure it has already printed the message, so callers just return.
    auto join = [](const std::vector<std::string>& paths, std::string& list) {
        for (const std::string& p : paths) {
            if (p.find(',') != std::string::npos) {
                error("%s: a dictionary path with a comma cannot be listed", p.c_str());
                return false;
            }
            list += (list.empty() ? "" : ",") + p;
        }
        if (list.size() > 1023) {
            error("the list of dictionaries is longer than 1023 characters");
            return false;
        }
        return true;
    };
    // Dictionaries named on the command line win over the settings; the tool's defaults are used
    // when neither names one.
    if (!choice.dicts.empty() || !settingsNameMain) {
        std::string list;
        if (!join(resolver.openedPaths(), list)) return false;
        if (const int16_t r = setMainLexiconList(ms, list.c_str()); r < 0) {
            error("cannot open the dictionaries: %s", describe(r));
            return false;
        }
    }
    interactive.personalPath = resolver.personalPath();
    if (choice.noPersonal) {
        setUserLexiconList(ms, "");
    } else if (choice.personalGiven() || !settingsNameUser) {
        std::error_code ec;
        std::string list;
        // A personal dictionary that does not exist yet is left out of the list rather than
        // reported as an error; addWord creates it at interactive.personalPath with the first
        // word.
        if (!resolver.personalPath().empty() && std::filesystem::exists(resolver.personalPath(), ec) &&
            !join({resolver.personalPath()}, list))
            return false;
        if (const int16_t r = setUserLexiconList(ms, list.c_str()); r < 0) {
            error("cannot open %s: %s", list.c_str(), describe(r));
            return false;
        }
    } else if (userLexiconCount(ms) > 0) {
        interactive.personalPath = userLexiconPath(ms, 0);
    }
    // The option bits one by one (ORTH_GetOption answers for one bit; bit 31 belongs to the
    // language option).
    uint32_t settingsWord = 0;
    for (int bit = 0; bit < 31; ++bit)
        if (ORTH_GetOption(ms.sessionId, uint32_t{1} << bit) != 0) settingsWord |= uint32_t{1} << bit;
    // Bits set by flags are kept and the rest come from the settings. With touched 0011, options
    // 0001 and settings 0110, the result is 0101.
    options.options = (options.options & options.touched) | (settingsWord & ~options.touched);
    const uint32_t word = options.resolve(resolver);
    // Writes zeros as well as ones, so that a flag can turn off an option the settings had on.
    for (int bit = 0; bit < 31; ++bit) ORTH_SetOption(ms.sessionId, uint32_t{1} << bit, (word >> bit) & 1);
    return true;
}

// Ends the managed session without writing its options back: a run of the tool changes the
// settings only through orth config.
void endSession() {
    shutDownManagedSession(managedSession());
    appState().initialised = false;
}

}  // namespace

int runInteractive(const std::vector<std::string>& paths, const InteractiveOptions& options) {
    // Sized once, so references to its elements stay good during the check. The files are all read
    // before the screen starts, and one that cannot be used ends the run before anything is
    // changed.
    std::vector<FileWork> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        FileWork& f = files[i];
        f.path = paths[i];
        std::string bytes;
        if (!readFileWithStamp(f.path, bytes, f.stamp)) return kError;  // a message was printed
        if (bytes.find('\0') != std::string::npos) {
            error("%s: holds NUL bytes; not a text file", f.path.c_str());
            return kError;
        }
        // Keeps character positions well within the int32_t the cursor is held in.
        if (bytes.size() > 0x3FFFFFFF) {
            error("%s: too large for an interactive check", f.path.c_str());
            return kError;
        }
        f.mirror.load(std::move(bytes), f.working, options.legacy);
        // Mark-up, code and addresses are blanked in the engine's copy, as orth check does.
        std::unique_ptr<Filter> filter = makeFilter(options.mode ? *options.mode : modeForFile(f.path));
        // load() has taken the bytes and filled the working text, so the original is now read from
        // the mirror. The whole file goes over as one piece, which also suits filters that need
        // the whole document. Blanking keeps the length, so the mirror's positions still fit.
        filter->apply(f.working, 0, f.mirror.bytes(), options.legacy);
        blankAddresses(f.working, 0);
    }
    Check check(files, options);
    return check.run();
}

// Expects the arguments after the command's name, since it reads from index 0. Flags are settled
// first, then the terminal is tested, and only then is the session started, so help and usage
// errors need neither.
int runFix(int argc, char** argv) {
    InteractiveOptions interactive;
    LexiconChoice choice;
    OptionChoice options(ORTH_DEFAULT_OPTIONS);
    std::vector<std::string> paths;
    const char* noColour = std::getenv("NO_COLOR");
    interactive.colour = !(noColour && *noColour);
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            std::fputs(kLexiconHelp, stdout);
            std::fputs(kOptionHelp, stdout);
            return kClean;
        }
        if (arg == "-i" || arg == "--interactive") continue;
        if (arg == "--backup") {
            interactive.backup = true;
            continue;
        }
        if (arg == "--no-color" || arg == "--no-colour") {
            interactive.colour = false;
            continue;
        }
        if (optionValue(argc, argv, i, "--mode", value)) {
            Mode mode;
            if (!parseMode(value, mode)) {
                error("--mode: expected text, markdown, html, tex or email, not '%s'", value.c_str());
                return kError;
            }
            interactive.mode = mode;
            continue;
        }
        if (optionValue(argc, argv, i, "--encoding", value)) {
            if (value == "utf-8" || value == "utf8" || value == "UTF-8") {
                interactive.legacy = false;
            } else if (value == "cp1252" || value == "latin1" || value == "windows-1252" || value == "iso-8859-1") {
                interactive.legacy = true;
            } else {
                error("unknown encoding '%s' (utf-8, cp1252 or latin1)", value.c_str());
                return kError;
            }
            continue;
        }
        // Zero means the flag is not one of this group and the next parser may try it; a negative
        // result is an error, and a positive one means it was taken.
        if (int r = parseLexiconFlag(argc, argv, i, choice); r != 0) {
            if (r < 0) return kError;
            continue;
        }
        if (int r = parseOptionFlag(argc, argv, i, options); r != 0) {
            if (r < 0) return kError;
            continue;
        }
        // Comes after the parsers, so what still begins with a dash is unknown. A lone "-" passes
        // as a path.
        if (arg.size() > 1 && arg[0] == '-') {
            error("unknown option '%s'", arg.c_str());
            return kError;
        }
        paths.push_back(arg);
    }
    if (paths.empty()) {
        std::fputs(kHelp, stderr);
        return kError;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error("an interactive check needs a terminal on standard input and output (orth check without -i reports)");
        return kError;
    }
    if (!setUpSession(choice, options, interactive)) {
        // setUpSession can fail after the managed session has started, so it is ended on this path
        // too.
        endSession();
        return kError;
    }
    const int status = runInteractive(paths, interactive);
    endSession();
    return status;
}

const char* interactiveHelp() { return kHelp; }

}  // namespace cli
