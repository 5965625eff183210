// The few things the interactive check asks of the terminal, over curses.
#pragma once

#include <string>

namespace cli {

class CursesScreen {
public:
    static constexpr int kInterrupt = -2;  // Ctrl-C
    static constexpr int kResize = -3;     // the window changed size: draw again

    ~CursesScreen();
    // Takes the terminal; colour only where asked for and the terminal has it.
    bool start(bool colour);
    void stop();

    int height() const;
    void clear();
    void refresh();
    // A key, or kInterrupt / kResize.
    int key();
    // Shows the question on the last line and returns the key that answers it.
    int ask(const std::string& question);
    // A line of typed text (UTF-8), starting from `initial`; false when Escape or Ctrl-C left it.
    bool prompt(const std::string& label, const std::string& initial, std::string& typed);

    void title(const std::string& text);
    // A line of the file (UTF-8) with the characters [wordAt, wordAt + wordLength) marked; a
    // line wider than the screen is shown from a little before the word.
    void textLine(int row, const std::string& line, size_t wordAt, size_t wordLength, bool current);
    void labelled(int row, const std::string& label, const std::string& word);
    void plain(int row, const std::string& text);
    void keys(int row, const std::string& text);
    void status(int row, const std::string& text);

private:
    bool started_ = false;
    bool colour_ = false;
};

}  // namespace cli
