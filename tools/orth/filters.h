// Document filters: what of a text is prose. A filter overwrites what is not (code, mark-up,
// commands, addresses) with kFiller in the text's Windows-1252 conversion, one byte for one,
// so that every position the engine reports is still the position of the original.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace cli {

// A byte the code page leaves unassigned: the engine sees no word and no white space in it,
// so a word before blanked code is never taken as doubled by the word after it.
constexpr char kFiller = '\x8D';

enum class Mode { Text, Markdown, Html, Tex, Email };

// "text", "markdown" (or "md"), "html" (or "xml"), "tex" (or "latex"), "email".
bool parseMode(std::string_view name, Mode& mode);
// The mode a file's name suggests; Text for stdin and unknown extensions.
Mode modeForFile(const std::string& path);

class Filter {
public:
    virtual ~Filter() = default;
    // Blanks what is not prose in text[from, end). The text is handed over a piece at a time,
    // each piece ending at a line break (or, within a long line, after white space); a filter
    // keeps what it needs to know across them. original is the piece as read (UTF-8, with bytes
    // that begin no valid sequence one character each, or one byte a character when singleByte).
    virtual void apply(std::string& text, size_t from, std::string_view original, bool singleByte) = 0;
    // A filter that needs the whole document in one piece (Markdown, whose blocks reach back).
    virtual bool wholeDocument() const { return false; }
};

std::unique_ptr<Filter> makeFilter(Mode mode);
// Whether this build has the Markdown parser; without it Markdown is checked as plain text.
bool markdownParsed();

// Blanks URLs, e-mail addresses and file paths in text[from, end): no mode checks them.
void blankAddresses(std::string& text, size_t from);

}  // namespace cli
