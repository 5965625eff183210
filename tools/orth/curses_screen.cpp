/*
 * Draws the interactive check on curses' one global screen and hands its key codes on, with Ctrl-C
 * and a resize as codes of its own. start() must succeed before the other methods are used, and
 * stop() or the destructor gives the terminal back. The row methods write into curses' buffer,
 * which reaches the terminal at refresh(); ask() and prompt() refresh by themselves and use the
 * last row, which textLine, labelled, plain and keys leave free. The colour_ flag set in start()
 * decides between colour pairs and plain attributes such as reverse video.
 */
#include "curses_screen.h"

#include <curses.h>

#include <algorithm>
#include <clocale>
#include <vector>

#include "cli.h"
#include "text_mirror.h"

namespace cli {
namespace {

// Numbered from 1 because curses keeps pair 0 for the terminal's default colours.
enum Pair : short { kMark = 1, kTitle = 2, kKeys = 3 };

// The part of a UTF-8 text that fits in `columns` (one column a character).
std::string fit(const std::string& utf8, int columns) {
    size_t i = 0;
    int used = 0;
    while (i < utf8.size() && used < columns) {
        i += utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        ++used;
    }
    // A sequence cut off at the end of the text can carry i past it, hence the min. With "crème"
    // and 3 columns, i goes 1, 2, 4 and "crè" is kept whole.
    return utf8.substr(0, std::min(i, utf8.size()));
}

}  // namespace

CursesScreen::~CursesScreen() { stop(); }

bool CursesScreen::start(bool colour) {
    // Comes before initscr(), since curses takes the character encoding from the locale.
    std::setlocale(LC_ALL, "");
    if (!initscr()) return false;
    started_ = true;
    raw();  // Ctrl-C comes as a key, so that leaving always restores the terminal
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    colour_ = colour && has_colors();
    if (colour_) {
        start_color();
        // Allows -1 as a colour, which gives the kKeys pair the terminal's own background.
        use_default_colors();
        init_pair(kMark, COLOR_WHITE, COLOR_RED);
        init_pair(kTitle, COLOR_BLACK, COLOR_CYAN);
        init_pair(kKeys, COLOR_CYAN, -1);
    }
    return true;
}

void CursesScreen::stop() {
    // Makes a second call harmless, as when the destructor follows an explicit stop().
    if (!started_) return;
    endwin();
    started_ = false;
}

int CursesScreen::height() const { return LINES; }
// erase() rather than curses' clear(), which would force a full repaint at the next refresh
// instead of sending just what changed.
void CursesScreen::clear() { erase(); }
void CursesScreen::refresh() { ::refresh(); }

int CursesScreen::key() {
    for (;;) {
        int c = getch();
        if (c == 3) return kInterrupt;
        if (c == KEY_RESIZE) return kResize;
        if (c != ERR) return c;
    }
}

// Ctrl-C comes back as 27, the code of Escape, so callers test for one way of declining. A resize
// also ends the wait, as kResize.
int CursesScreen::ask(const std::string& question) {
    move(LINES - 1, 0);
    clrtoeol();
    attron(A_BOLD);
    addstr(fit(question, COLS - 1).c_str());
    attroff(A_BOLD);
    ::refresh();
    int c = key();
    return c == kInterrupt ? 27 : c;
}

bool CursesScreen::prompt(const std::string& label, const std::string& initial, std::string& typed) {
    typed = initial;
    curs_set(1);
    for (;;) {
        move(LINES - 1, 0);
        clrtoeol();
        attron(A_BOLD);
        addstr(label.c_str());
        attroff(A_BOLD);
        addstr(typed.c_str());
        ::refresh();
        int c = getch();
        if (c == 27 || c == 3) {
            curs_set(0);
            return false;
        }
        if (c == '\n' || c == '\r' || c == KEY_ENTER) break;
        if (c == KEY_BACKSPACE || c == 127 || c == 8) {
            // Back over one whole UTF-8 character.
            while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
            // The loop above took the continuation bytes, and this takes the lead byte: for "é"
            // (C3 A9) first A9 goes, then C3. An ASCII character has just this step.
            if (!typed.empty()) typed.pop_back();
        } else if (c == 21) {  // Ctrl-U empties the line
            typed.clear();
        } else if (c >= 0x20 && c < 0x100 && c != 127) {
            // A character beyond ASCII arrives as one getch() for each byte, so appending bytes
            // rebuilds the UTF-8. Codes from 0x100 up are curses' special keys and are not text.
            typed.push_back(static_cast<char>(c));
        }
    }
    curs_set(0);
    // Enter on an emptied line gives false too, the same as leaving.
    return !typed.empty();
}

void CursesScreen::title(const std::string& text) {
    move(0, 0);
    attron(colour_ ? COLOR_PAIR(kTitle) : A_REVERSE);
    std::string line = fit(text, COLS);
    addstr(line.c_str());
    for (int c = getcurx(stdscr); c < COLS; ++c) addch(' ');
    attroff(colour_ ? COLOR_PAIR(kTitle) : A_REVERSE);
}

void CursesScreen::textLine(int row, const std::string& line, size_t wordAt, size_t wordLength, bool current) {
    if (row >= LINES - 1) return;
    // Byte offsets of the characters, so that the window and the mark count characters.
    std::vector<size_t> at;
    for (size_t i = 0; i < line.size(); i += utf8SequenceLength(static_cast<unsigned char>(line[i]))) at.push_back(i);
    const size_t characters = at.size();
    // One entry past the last character, so that at[b] is valid for a range that ends with the
    // line. "crème" gives 0, 1, 2, 4, 5, 6.
    at.push_back(line.size());
    // Two columns go to the "> " marker.
    const size_t width = COLS > 4 ? static_cast<size_t>(COLS - 2) : 2;
    size_t from = 0;
    // The window moves when the word would end beyond it, and leaves a third of the width as
    // context. With 80 columns the width is 78; a word at 100 of length 5 gives from = 100 - 26 =
    // 74.
    if (current && wordAt != std::string::npos && wordAt + wordLength > width && width > 20)
        from = wordAt > width / 3 ? wordAt - width / 3 : 0;
    from = std::min(from, characters);
    const size_t end = std::min(characters, from + width);
    move(row, 0);
    addstr(current ? "> " : "  ");
    const attr_t mark = colour_ ? (COLOR_PAIR(kMark) | A_BOLD) : (A_REVERSE | A_BOLD);
    auto put = [&](size_t a, size_t b, bool marked) {
        if (a >= b) return;
        std::string piece = line.substr(at[a], at[b] - at[a]);
        // A tab would take several columns and a carriage return would move the cursor, which
        // breaks the count of one column a character.
        for (char& ch : piece)
            if (ch == '\t' || ch == '\r') ch = ' ';
        if (marked) attron(mark);
        addstr(piece.c_str());
        if (marked) attroff(mark);
    };
    if (current && wordAt != std::string::npos) {
        // Clamped so that from <= w0 <= w1 <= end: the three pieces cover the window once, even
        // when the word lies partly or wholly outside it.
        const size_t w0 = std::max(from, std::min(wordAt, end)), w1 = std::max(w0, std::min(end, wordAt + wordLength));
        put(from, w0, false);
        put(w0, w1, true);
        put(w1, end, false);
    } else {
        put(from, end, false);
    }
}

void CursesScreen::labelled(int row, const std::string& label, const std::string& word) {
    if (row >= LINES - 1) return;
    move(row, 0);
    attron(A_BOLD);
    addstr((label + ": ").c_str());
    attroff(A_BOLD);
    attron(colour_ ? (COLOR_PAIR(kMark) | A_BOLD) : A_UNDERLINE);
    // The 3 is the ": " and one free column at the right edge. On a very narrow screen the result
    // is negative and fit() returns nothing.
    addstr(fit(word, COLS - static_cast<int>(label.size()) - 3).c_str());
    attroff(colour_ ? (COLOR_PAIR(kMark) | A_BOLD) : A_UNDERLINE);
}

void CursesScreen::plain(int row, const std::string& text) {
    if (row >= LINES - 1) return;
    move(row, 0);
    addstr(fit(text, COLS - 1).c_str());
}

void CursesScreen::keys(int row, const std::string& text) {
    if (row >= LINES - 1) return;
    move(row, 0);
    if (colour_) attron(COLOR_PAIR(kKeys));
    addstr(fit(text, COLS - 1).c_str());
    if (colour_) attroff(COLOR_PAIR(kKeys));
}

void CursesScreen::status(int row, const std::string& text) {
    // Has no check against the last row, unlike the other row methods, so a status may be put
    // there.
    move(row, 0);
    clrtoeol();
    addstr(fit(text, COLS - 1).c_str());
}

}  // namespace cli
