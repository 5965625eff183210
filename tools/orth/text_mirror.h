// A file's own bytes kept in step with the engine's working text.
//
// The interactive check edits a Windows-1252 copy of the file (one byte a character, which is
// what the engine reads), but what goes back to disk must be the file's own bytes with only the
// changes made in them: a character the code page cannot hold, a byte that was not UTF-8, a
// CR LF line end and a missing final line end all survive. The mirror keeps the original bytes
// and the byte offset of every character, and applies each change of the working text to both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class TextMirror {
public:
    // Splits the file's bytes into characters: a valid UTF-8 sequence is one character, any other
    // byte is one Windows-1252 character (with `legacy`, every byte is). Fills `working` with the
    // engine's copy.
    void load(std::string bytes, std::string& working, bool legacy = false);

    // The working text's characters [at, at + removed) were replaced by `inserted` (Windows-1252).
    // Returns false when the range lies outside the text.
    bool replace(size_t at, size_t removed, std::string_view inserted);
    // Takes back the last replace.
    bool undo();

    const std::string& bytes() const { return bytes_; }
    size_t characters() const { return offsets_.size() - 1; }
    // Byte offset of character i (i == characters() gives the end).
    size_t offset(size_t i) const { return offsets_[i]; }
    // True when the file reads as UTF-8 (what new text is written in); false for a legacy file
    // that holds bytes outside UTF-8 and no multi-byte character.
    bool utf8() const { return utf8_; }
    bool changed() const { return !history_.empty(); }

private:
    struct Change {
        size_t at;                         // character position
        size_t inserted;                   // characters put in
        std::string old;                   // the bytes taken out
        std::vector<uint32_t> oldLengths;  // their characters' byte lengths
    };
    void splice(size_t at, size_t removed, std::string_view newBytes, const std::vector<uint32_t>& lengths,
                std::string* oldBytes, std::vector<uint32_t>* oldLengths);

    std::string bytes_;
    std::vector<uint32_t> offsets_{0};
    std::vector<Change> history_;
    bool utf8_ = true;
};

}  // namespace cli
