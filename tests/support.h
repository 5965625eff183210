// Small helpers shared by the tests: scratch folders, file contents, log lines and buffers
// with guard bytes behind them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "orth.h"

namespace orthtest {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    // Test programs run side by side (several builds, several checkouts), so the name starts
    // from a random device rather than rand(), which every process begins at the same value;
    // a folder of that name made, or removed, by another process meanwhile just means trying
    // the next name.
    TempDir() {
        static std::mt19937_64 names{std::random_device{}()};
        auto base = fs::temp_directory_path();
        for (;;) {
            path_ = base / ("orth-test-" + std::to_string(names()));
            std::error_code ec;
            if (fs::create_directory(path_, ec) && !ec) break;
            if (ec && ec != std::errc::file_exists) throw fs::filesystem_error("cannot make a test folder", path_, ec);
        }
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The log's lines without their line ends (CR LF on Windows, LF elsewhere).
inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = readBytes(path), line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The message of a log line after its "hh:mm:ss " stamp; fails the test if the stamp is wrong.
inline std::string message(const std::string& line) {
    static const std::regex stamp("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9] ");
    EXPECT_TRUE(std::regex_search(line, stamp)) << "no time stamp: " << line;
    return line.size() >= 9 ? line.substr(9) : line;
}

// Turns the log on into a scratch file for the scope of the object and reads back the lines
// written since it started (the three start lines skipped).
class LogCapture {
public:
    LogCapture() : path_(dir_.file("orth.log")) {
        ORTH_SetDebugFile(path_.c_str());
        skip_ = readLines(path_).size();
    }
    ~LogCapture() { ORTH_SetDebugFile(nullptr); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        auto lines = readLines(path_);
        for (size_t i = skip_; i < lines.size(); ++i) out.push_back(message(lines[i]));
        return out;
    }
    void clear() { skip_ = readLines(path_).size(); }
    const std::string& path() const { return path_; }

private:
    TempDir dir_;
    std::string path_;
    size_t skip_ = 0;
};

// A caller's buffer with guard bytes after it, to prove that nothing is written beyond size.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size, char fill = '\x7e') : size_(size), bytes_(size + kGuard, fill) {
        std::memset(bytes_.data() + size_, kGuardByte, kGuard);
    }
    char* data() { return bytes_.data(); }
    std::string str() const { return std::string(bytes_.data(), strnlen(bytes_.data(), size_)); }
    bool guardsIntact() const {
        for (size_t i = size_; i < size_ + kGuard; ++i)
            if (bytes_[i] != kGuardByte) return false;
        return true;
    }

private:
    static constexpr size_t kGuard = 16;
    static constexpr char kGuardByte = '\x5a';
    size_t size_;
    std::vector<char> bytes_;
};

// One word of a lexicon made for a test: ignored unless another action is given.
struct Entry {
    const char* word;
    int16_t action = ORTH_IGNORE_ACTION;
    const char* other = nullptr;
};

// A temporary lexicon in session s holding the entries; returns its id.
inline int16_t makeLex(int16_t s, std::initializer_list<Entry> entries) {
    int16_t lex = ORTH_CreateLex(s, nullptr, ORTH_LANG_AMERICAN_ENGLISH);
    EXPECT_GE(lex, 0);
    for (const Entry& e : entries) EXPECT_EQ(ORTH_AddToLex(s, lex, e.word, e.action, e.other), 0) << e.word;
    return lex;
}

// Opens a session for a test and closes it at the end.
class Session {
public:
    Session() : id_(ORTH_OpenSession()) {}
    ~Session() {
        if (id_ >= 0) ORTH_CloseSession(id_);
    }
    operator int16_t() const { return id_; }

private:
    int16_t id_;
};

}  // namespace orthtest
