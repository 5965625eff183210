// Text lexicons as a host sees them: user dictionaries on disk, opened, changed and saved
// through the lexicon calls. Most tests write a tiny file, change it and compare the bytes
// on disk; the fault tests prove that a failure never leaves the user's words behind.
#include "lexicon/text_lexicon.h"

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/alloc.h"
#include "support.h"

using namespace orthtest;
using Lines = std::vector<std::string>;
using orth::test::failIoAt;
using orth::test::IoFault;

namespace {

std::string crlf(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The lexicon's entries as ORTH_GetLex lists them, one "word TAB action otherWord" each.
Lines entries(int16_t sid, int16_t lex) {
    int32_t size = 0;
    EXPECT_EQ(ORTH_GetLexInfo(sid, lex, &size, nullptr, nullptr), 0);
    std::string buffer(static_cast<size_t>(size > 0 ? size : 1), '\x7e');
    int32_t count = ORTH_GetLex(sid, lex, buffer.data(), size);
    EXPECT_GE(count, 0);
    Lines out;
    for (size_t at = 0; count > 0 && static_cast<int32_t>(out.size()) < count;) {
        size_t end = buffer.find('\0', at);
        // an action NUL sits right behind the TAB; the entry's own NUL comes after it
        if (end == buffer.find('\t', at) + 1) end = buffer.find('\0', end + 1);
        out.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

int16_t language(int16_t sid, int16_t lex) {
    int16_t id = 0;
    EXPECT_EQ(ORTH_GetLexInfo(sid, lex, nullptr, nullptr, &id), 0);
    return id;
}

// Moves the file's modification time on, as a write by another program a little later would.
void touchLater(const std::string& path, int seconds = 10) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

// Writes a file as it stood before the test began. A file written in the very second of the
// open may carry a later time than the clock reads at the open (file times can be finer than the
// clock's seconds); the next change would then read it again as another writer's, and that
// reading would take file operations and allocations that a fault test counts.
void writeSettled(const std::string& path, const std::string& bytes) {
    writeBytes(path, bytes);
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(10));
}

// Files in the folder other than the given ones: temporary files left behind. On Windows the
// writers' lock of a dictionary is a file beside it, which stays by design.
Lines strayFiles(const TempDir& dir, const Lines& known) {
    Lines out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        bool lock = false;
#ifdef _WIN32
        lock = name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0 &&
               std::find(known.begin(), known.end(), name.substr(0, name.size() - 5)) != known.end();
#endif
        if (!lock && std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
}

// The log line with the temporary file's name put back to "<temp>", when that name lies in
// the lexicon's own folder, as a save must choose it.
std::string withTempName(const std::string& line, const std::string& folder) {
    static const std::regex number("[0-9]+_[0-9]+");
    size_t at = line.find(folder + "orth");
    if (at == std::string::npos) return line;
    size_t from = at + folder.size() + 4, end = line.find(".tmp", from);
    if (end == std::string::npos || !std::regex_match(line.substr(from, end - from), number)) return line;
    return line.substr(0, at) + "<temp>" + line.substr(end + 4);
}

Lines messagesWithTemp(const LogCapture& log, const TempDir& dir) {
    std::string folder = (fs::path(dir.path()) / "").string();
    Lines out;
    for (const std::string& m : log.messages()) out.push_back(withTempName(m, folder));
    return out;
}

}  // namespace

// The worked files: open, change, and the bytes that the save leaves on disk.
TEST(TextLexicon, ThreeLineFileBecomesFourLinesAfterAnAdd) {
    Session s;
    TempDir dir;
    std::string path = dir.file("user.tlx");
    writeBytes(path, crlf({"#LID 1033", "cat", "teh\tathe"}));
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_GE(lex, 0);
    EXPECT_EQ(language(s, lex), 0x616D);
    EXPECT_EQ(entries(s, lex), (Lines{"cat\ti", "teh\tathe"}));
    char other[64] = "x";
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "teh", other, sizeof other), 'a');
    EXPECT_STREQ(other, "the");
    EXPECT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941", "cat\ti", "dog\ti", "teh\tathe"}));
    EXPECT_EQ(strayFiles(dir, {"user.tlx"}), Lines{});
}

TEST(TextLexicon, HeaderNamesTheLanguage) {
    struct Case {
        std::string header;
        int16_t language;
        std::string savedHeader;
    } cases[] = {
        {"#LID 24941", 24941, "#LID 24941"}, {"# my words", 0, "#LID 0"},
        {"#LID 1044", 0x6362, "#LID 25442"},  // a Windows identifier of the table
        {"#LID 3082", 3082, "#LID 3082"},     // one it does not hold is kept
        {"#LID -7", -7, "#LID -7"},          {"#", 0, "#LID 0"},
    };
    Session s;
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.file("lang.tlx");
        writeBytes(path, crlf({c.header, "cat\ti"}));
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0) << c.header;
        EXPECT_EQ(language(s, lex), c.language) << c.header;
        EXPECT_EQ(ORTH_AddToLex(s, lex, "dog", 'e', nullptr), 0);
        EXPECT_EQ(readBytes(path), crlf({c.savedHeader, "cat\ti", "dog\te"})) << c.header;
        ORTH_CloseLex(s, lex);
    }
}

TEST(TextLexicon, HeaderLineIsReadAsTokens) {
    struct {
        const char* line;
        int16_t language;
    } cases[] = {
        {"#LID 1033", 0x616D},
        {"#LID\t \t2057\r", 0x6272},
        {"#LID 12x", 12},
        {"#LID -", 0},
        {"#LID abc", 0},
        {"#LID", 0},
        {"#LID1033", 0},
        {"# 24941 1033", 24941},
        {"#LID 1234567891", -13035},  // the token is cut to 9 bytes: 123456789, then to 16 bits
        {"#LID -32768", -32768},
    };
    for (auto& c : cases) EXPECT_EQ(orth::parseLidLine(c.line), c.language) << c.line;
}

TEST(TextLexicon, WordListWithoutHeaderStaysAWordList) {
    Session s;
    TempDir dir;
    std::string path = dir.file("plain.tlx");
    writeBytes(path, crlf({"apple", "pear"}));
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_GE(lex, 0);
    EXPECT_EQ(language(s, lex), 0x7878);
    EXPECT_EQ(ORTH_AddToLex(s, lex, "plum", 'a', "prune"), 0);
    EXPECT_EQ(readBytes(path), crlf({"apple", "pear", "plum"}));
    EXPECT_EQ(ORTH_DelFromLex(s, lex, "apple"), 0);
    EXPECT_EQ(readBytes(path), crlf({"pear", "plum"}));
    ORTH_CloseLex(s, lex);
    lex = ORTH_OpenLex(s, path.c_str(), 0);
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "plum", nullptr, 0), 'i');
}

TEST(TextLexicon, EmptyFileOpensEmpty) {
    Session s;
    TempDir dir;
    std::string path = dir.file("empty.tlx");
    writeBytes(path, "");
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_GE(lex, 0);
    EXPECT_EQ(language(s, lex), 0x7878);
    EXPECT_EQ(entries(s, lex), Lines{});
    EXPECT_EQ(ORTH_ClearLex(s, lex), 0);
    EXPECT_EQ(readBytes(path), "");  // still a header-less list
}

TEST(TextLexicon, LongOtherWordIsSavedAndReadBackCutTo63Bytes) {
    Session s;
    TempDir dir;
    std::string path = dir.file("long.tlx");
    writeBytes(path, crlf({"#LID 24941"}));
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    std::string word(30, 'w'), other(68, 'o');
    ASSERT_EQ(ORTH_AddToLex(s, lex, word.c_str(), 'a', other.c_str()), 0);
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941", word + "\ta" + other}));  // a line of 100 bytes
    ORTH_CloseLex(s, lex);
    lex = ORTH_OpenLex(s, path.c_str(), 0);
    EXPECT_EQ(entries(s, lex), Lines{word + "\ta" + other.substr(0, 63)});
}

TEST(TextLexicon, CreateWritesTheHeaderAndNeverOverwrites) {
    Session s;
    TempDir dir;
    LogCapture log;
    std::string path = dir.file("new.tlx");
    int16_t lex = ORTH_CreateLex(s, path.c_str(), 0x616D);
    ASSERT_GE(lex, 0);
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941"}));
    EXPECT_EQ(language(s, lex), 0x616D);
    EXPECT_EQ(log.messages(), (Lines{path + " created", "ORTH_CreateLex: " + path + " created; id=0"}));
    ASSERT_EQ(ORTH_AddToLex(s, lex, "cat", 'i', nullptr), 0);
    std::string before = readBytes(path);

    log.clear();
    EXPECT_EQ(ORTH_CreateLex(s, path.c_str(), 0x6272), ORTH_FILE_EXISTS_ERR);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(log.messages(), (Lines{path + " already exists", "ORTH_CreateLex: returning -14"}));

    log.clear();
    failIoAt(IoFault::Create, 1);
    EXPECT_EQ(ORTH_CreateLex(s, dir.file("other.tlx").c_str(), 0), ORTH_FILE_ACCESS_ERR);
    orth::test::resetIoFaults();
    EXPECT_EQ(log.messages(), (Lines{"ORTH_CreateLex: returning -24"}));
    EXPECT_FALSE(fs::exists(dir.file("other.tlx")));
    EXPECT_EQ(ORTH_CreateLex(s, dir.file("other.tlx").c_str(), 0), 1);  // the failed create left its slot free
}

// Entries the file cannot hold as they are: a word beginning with '#' would read back as a
// comment (or, first in a word list, as the header), a TAB would split it into word and action,
// CR and LF would end its line, an empty word is no line of a word list. Each is refused with
// its reason in the log, and the file is not touched. Behind the action byte the line holds an
// other word beginning with '#', and an empty other word is none.
TEST(TextLexicon, WordsTheFileCannotHoldAreRefused) {
    struct Case {
        const char* word;
        const char* other;
        const char* why;  // null: accepted
    } cases[] = {
        {"", nullptr, "the word is empty"},
        {"#hashtag", nullptr, "the word begins with '#'"},
        {"#", "x", "the word begins with '#'"},
        {"teh\tathe", nullptr, "the word holds a TAB, CR or LF"},
        {"te\rh", nullptr, "the word holds a TAB, CR or LF"},
        {"te\nh", nullptr, "the word holds a TAB, CR or LF"},
        {"teh\r", nullptr, "the word holds a TAB, CR or LF"},
        {"teh", "th\te", "the other word holds a TAB, CR or LF"},
        {"teh", "th\re", "the other word holds a TAB, CR or LF"},
        {"teh", "the\n", "the other word holds a TAB, CR or LF"},
        {"tag", "#tag", nullptr},
        {"ok", "", nullptr},
        {"mid#dle", nullptr, nullptr},
    };
    for (bool plainList : {false, true}) {
        Session s;
        TempDir dir;
        std::string path = dir.file("refuse.tlx");
        writeBytes(path, plainList ? crlf({"cat"}) : crlf({"#LID 24941", "cat\ti"}));
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0);
        for (const Case& c : cases) {
            std::string before = readBytes(path);
            LogCapture log;
            int16_t r = ORTH_AddToLex(s, lex, c.word, c.other ? 'a' : 'i', c.other);
            if (!c.why) {
                EXPECT_EQ(r, 0) << c.word;
                EXPECT_NE(readBytes(path).find(std::string(c.word) + (plainList ? "\r\n" : "\t")), std::string::npos)
                    << c.word;
                continue;
            }
            EXPECT_EQ(r, ORTH_INVALID_WORD_ERR) << c.word;
            EXPECT_EQ(log.messages(), Lines{"Can't add word to " + path + " (-19): " + c.why}) << c.word;
            EXPECT_EQ(readBytes(path), before) << c.word;
            EXPECT_EQ(ORTH_FindLexWord(s, lex, c.word, nullptr, 0), ORTH_NOT_FOUND_ERR) << c.word;
        }
        // what was accepted reads back as it was added
        ORTH_CloseLex(s, lex);
        lex = ORTH_OpenLex(s, path.c_str(), 0);
        char other[64] = "x";
        EXPECT_EQ(ORTH_FindLexWord(s, lex, "tag", other, sizeof other), plainList ? 'i' : 'a');
        EXPECT_STREQ(other, plainList ? "" : "#tag");
        EXPECT_EQ(ORTH_FindLexWord(s, lex, "mid#dle", nullptr, 0), 'i');
    }
}

// Lines that the engine never writes but that a user's editor may: each is read so that the
// words survive the next save unchanged.
TEST(TextLexicon, OddLinesSurviveASave) {
    const std::string w127(127, 'x'), w128(128, 'y'), w200(200, 'z'), o200(200, 'o');
    struct Case {
        const char* name;
        std::string file;
        Lines entries;  // after opening, and again after an add, a save and a new open
        std::string saved;
    } cases[] = {
        {"lf alone", "#LID 5\ncat\nteh\tathe\n", {"cat\ti", "teh\tathe"}, crlf({"#LID 5", "cat\ti", "teh\tathe"})},
        {"last line without crlf",
         "#LID 5\r\ncat\r\nteh\tathe",
         {"cat\ti", "teh\tathe"},
         crlf({"#LID 5", "cat\ti", "teh\tathe"})},
        {"header alone without crlf", "#LID 1033", {}, crlf({"#LID 24941"})},
        {"word list without crlf", "apple\r\npear", {"apple\ti", "pear\ti"}, crlf({"apple", "pear"})},
        {"tab as last byte", crlf({"#LID 5", "cat\t"}), {std::string("cat\t\0", 5)}, crlf({"#LID 5", "cat\t"})},
        {"long other word",
         crlf({"#LID 5", "cat\ta" + o200, "dog"}),
         {"cat\ta" + o200.substr(0, 63), "dog\ti"},
         crlf({"#LID 5", "cat\ta" + o200.substr(0, 63), "dog\ti"})},
        {"long word",
         crlf({"#LID 5", w200, "dog"}),
         {"dog\ti", w200.substr(0, 63) + "\ti"},
         crlf({"#LID 5", "dog\ti", w200.substr(0, 63) + "\ti"})},
        {"long line, long word",
         crlf({"#LID 5", w200.substr(0, 100) + "\ta" + o200}),
         {w200.substr(0, 63) + "\ta" + o200.substr(0, 28)},
         crlf({"#LID 5", w200.substr(0, 63) + "\ta" + o200.substr(0, 28)})},
        {"long word in a list",
         crlf({"dog", w200 + "\taxx"}),
         {"dog\ti", w200.substr(0, 63) + "\ti"},
         crlf({"dog", w200.substr(0, 63)})},
        {"127-byte word", crlf({"#LID 5", w127}), {w127 + "\ti"}, crlf({"#LID 5", w127})},
        {"128-byte word", crlf({"#LID 5", w128}), {w128 + "\ti"}, crlf({"#LID 5", w128})},
        {"cr inside and at the end",
         crlf({"#LID 5", "c\rt", "dog\r"}),
         {"c\rt\ti", "dog\r\ti"},
         crlf({"#LID 5", "c\rt\ti", "dog\r\ti"})},
        {"comments and empty lines", crlf({"#LID 5", "", "# note", "cat"}), {"cat\ti"}, crlf({"#LID 5", "cat\ti"})},
        {"empty word in a list", crlf({"cat", "\tafoo"}), {"cat\ti"}, crlf({"cat"})},
        {"later line wins", crlf({"#LID 5", "teh\tathe", "teh\tc"}), {"teh\tc"}, crlf({"#LID 5", "teh\tc"})},
        {"any action byte", crlf({"#LID 5", "cat\t\xE9x"}), {"cat\t\xE9x"}, crlf({"#LID 5", "cat\t\xE9x"})},
    };
    Session s;
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.file("odd.tlx");
        writeBytes(path, c.file);
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0) << c.name;
        EXPECT_EQ(entries(s, lex), c.entries) << c.name;
        // clearing nothing away: an add and a delete of a word not in the file rewrite it
        ASSERT_EQ(ORTH_AddToLex(s, lex, "~tmp", 'i', nullptr), 0) << c.name;
        ASSERT_EQ(ORTH_DelFromLex(s, lex, "~tmp"), 0) << c.name;
        EXPECT_EQ(readBytes(path), c.saved) << c.name;
        ORTH_CloseLex(s, lex);
        lex = ORTH_OpenLex(s, path.c_str(), 0);
        Lines again = entries(s, lex);
        if (c.saved.rfind("#", 0) != 0) {
            // a word list keeps its words; their actions come back as 'i'
            for (std::string& e : again) e = e.substr(0, e.find('\t'));
            Lines words;
            for (const std::string& e : c.entries) words.push_back(e.substr(0, e.find('\t')));
            EXPECT_EQ(again, words) << c.name;
        } else {
            EXPECT_EQ(again, c.entries) << c.name;
        }
        ORTH_CloseLex(s, lex);
    }
}

// Another program rewrites the file; the next change merges its words in first.
TEST(TextLexicon, ChangesByAnotherWriterAreMergedBeforeAnAdd) {
    Session s;
    TempDir dir;
    std::string path = dir.file("shared.tlx");
    writeBytes(path, crlf({"#LID 24941", "cat\ti"}));
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_GE(lex, 0);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
    // the other writer knew only cat: dog is in memory alone now, and stays
    writeBytes(path, crlf({"#LID 24941", "cat\te", "zebra\ti"}));
    touchLater(path);
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "zebra", nullptr, 0), ORTH_NOT_FOUND_ERR);  // finds do not reload
    ASSERT_EQ(ORTH_AddToLex(s, lex, "emu", 'i', nullptr), 0);
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941", "cat\te", "dog\ti", "emu\ti", "zebra\ti"}));
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "zebra", nullptr, 0), 'i');

    // a delete merges too
    writeBytes(path, crlf({"#LID 24941", "yak\ti"}));
    touchLater(path, 20);
    ASSERT_EQ(ORTH_DelFromLex(s, lex, "cat"), 0);
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941", "dog\ti", "emu\ti", "yak\ti", "zebra\ti"}));
}

// A merge that cannot be finished changes nothing: the words in memory are the ones a later
// save writes, so none of them may go missing.
TEST(TextLexicon, FailedMergeKeepsTheWordsInMemory) {
    Session s;
    TempDir dir;
    LogCapture log;
    std::string path = dir.file("merge.tlx");
    std::string text = "#LID 24941\r\n";
    for (int i = 0; i < 200; ++i) text += "word" + std::to_string(1000 + i) + "\ti\r\n";
    writeBytes(path, text);
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_GE(lex, 0);
    Lines before = entries(s, lex);
    writeBytes(path, crlf({"#LID 24941", "zebra\ti"}));
    touchLater(path);
    std::string other = readBytes(path);

    struct Fault {
        const char* name;
        IoFault kind;
        int16_t result;
        Lines log;
    } faults[] = {
        {"read", IoFault::Read, ORTH_FILE_READ_ERR, {"Can't load " + path}},
        {"open", IoFault::Open, ORTH_FILE_OPEN_ERR, {path + ": Can't open"}},
    };
    for (const Fault& f : faults) {
        log.clear();
        failIoAt(f.kind, 1);
        EXPECT_EQ(ORTH_AddToLex(s, lex, "fox", 'i', nullptr), f.result) << f.name;
        orth::test::resetIoFaults();
        EXPECT_EQ(log.messages(), f.log) << f.name;
        EXPECT_EQ(entries(s, lex), before) << f.name;
        EXPECT_EQ(readBytes(path), other) << f.name;
    }
    // the next add merges and keeps every word
    ASSERT_EQ(ORTH_AddToLex(s, lex, "fox", 'i', nullptr), 0);
    const std::string merged = "#LID 24941\r\nfox\ti\r\n" + text.substr(12) + "zebra\ti\r\n";
    EXPECT_EQ(readBytes(path), merged);
    ORTH_CloseLex(s, lex);

    // Memory runs out at each allocation of the add in turn, the merge's among them.
    for (long nth = 1;; ++nth) {
        ASSERT_LT(nth, 40);
        writeBytes(path, text);
        lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0);
        writeBytes(path, other);
        touchLater(path);
        orth::test::failAllocationAt(nth);
        int16_t r = ORTH_AddToLex(s, lex, "fox", 'i', nullptr);
        orth::test::failAllocationAt(0);
        Lines now = entries(s, lex);
        ORTH_CloseLex(s, lex);
        if (r == 0) {
            EXPECT_EQ(readBytes(path), merged);
            break;
        }
        // the reopen, the merge, the add or the temporary file: each reported as what it is
        EXPECT_EQ(r, ORTH_OUT_OF_MEMORY_ERR) << nth;
        EXPECT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end())) << nth;
        EXPECT_EQ(std::find(now.begin(), now.end(), "fox\ti"), now.end()) << nth;
        EXPECT_EQ(readBytes(path), other) << nth;
    }
}

namespace {

// The operations that rewrite the file, each with what the file holds when it succeeds and
// the line it logs when its save fails.
struct Change {
    const char* name;
    int16_t (*run)(int16_t sid, int16_t lex);
    std::string after;   // the whole file when the change succeeded
    Lines failureLines;  // "<path>" stands for the lexicon, "%d" for the result
};

const std::string kPath = "faults.tlx";

// The log lines a failure writes: its first lines, then the change's, with the lexicon's path
// and the result filled in.
Lines failureLog(Lines first, const Change& c, const std::string& path, int result) {
    for (const std::string& l : c.failureLines) {
        std::string line = std::regex_replace(l, std::regex("<path>"), path);
        first.push_back(std::regex_replace(line, std::regex("%d"), std::to_string(result)));
    }
    return first;
}

std::string manyWords() {
    std::string text = "#LID 24941\r\n";
    for (int i = 0; i < 150; ++i) text += "word" + std::to_string(1000 + i) + "\tathe\r\n";
    return text;
}

}  // namespace

// Every failure of a save on its way: the temporary file cannot be created, any of its writes
// fails (the last is the flush at the close), it cannot be made durable or closed. The file on
// disk is then the old one, byte for byte, memory is as before the call, and no temporary file
// stays behind.
TEST(TextLexicon, FailedSaveLeavesTheOldFileAndTheMemoryCopy) {
    const std::string old = manyWords();
    const std::string oldBody = old.substr(12);
    Change changes[] = {
        {"add",
         [](int16_t s, int16_t l) { return ORTH_AddToLex(s, l, "aaa", 'i', nullptr); },
         "#LID 24941\r\naaa\ti\r\n" + oldBody,
         {"Can't write <path> (%d)"}},
        {"replacing add",
         [](int16_t s, int16_t l) { return ORTH_AddToLex(s, l, "word1000", 'e', nullptr); },
         "#LID 24941\r\nword1000\te\r\n" + oldBody.substr(std::string("word1000\tathe\r\n").size()),
         {"Can't write <path> (%d)"}},
        {"delete",
         [](int16_t s, int16_t l) { return ORTH_DelFromLex(s, l, "word1000"); },
         "#LID 24941\r\n" + oldBody.substr(std::string("word1000\tathe\r\n").size()),
         {"Can't save <path> (%d)", "ORTH_DelFromLex: returning %d"}},
        {"clear",
         [](int16_t s, int16_t l) { return ORTH_ClearLex(s, l); },
         "#LID 24941\r\n",
         {"Can't write <path> (%d)"}},
    };
    Session s;
    for (const Change& c : changes) {
        // count the platform writes of one successful save, then fail each in turn
        long writes = 0;
        for (long nth = 1;; ++nth) {
            ASSERT_LT(nth, 20) << c.name;
            TempDir dir;
            std::string path = dir.file(kPath);
            writeSettled(path, old);
            int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
            ASSERT_GE(lex, 0);
            Lines before = entries(s, lex);
            LogCapture log;
            failIoAt(IoFault::Write, nth);
            int16_t r = c.run(s, lex);
            orth::test::resetIoFaults();
            if (r == 0) {
                EXPECT_EQ(readBytes(path), c.after) << c.name;
                writes = nth - 1;
                ORTH_CloseLex(s, lex);
                break;
            }
            EXPECT_EQ(r, ORTH_FILE_WRITE_ERR) << c.name << " write " << nth;
            EXPECT_EQ(messagesWithTemp(log, dir), failureLog({"<temp>: file write err"}, c, path, r)) << c.name << nth;
            EXPECT_EQ(readBytes(path), old) << c.name << " write " << nth;
            EXPECT_EQ(entries(s, lex), before) << c.name << " write " << nth;
            EXPECT_EQ(strayFiles(dir, {kPath}), Lines{}) << c.name << " write " << nth;
            ORTH_CloseLex(s, lex);
        }
        EXPECT_GE(writes, c.after.size() > 1024 ? 2 : 1) << c.name;

        struct Fault {
            IoFault kind;
            int16_t result;
            Lines log;
        } faults[] = {
            {IoFault::Create, ORTH_FILE_ACCESS_ERR, {"Can't open <temp> for writing"}},
            {IoFault::Sync, ORTH_FILE_WRITE_ERR, {"<temp>: file write err"}},
            {IoFault::Close, ORTH_FILE_WRITE_ERR, {"<temp>: file write err"}},
        };
        for (const Fault& f : faults) {
            TempDir dir;
            std::string path = dir.file(kPath);
            writeSettled(path, old);
            int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
            Lines before = entries(s, lex);
            LogCapture log;
            failIoAt(f.kind, 1);
            EXPECT_EQ(c.run(s, lex), f.result) << c.name;
            orth::test::resetIoFaults();
            EXPECT_EQ(messagesWithTemp(log, dir), failureLog(f.log, c, path, f.result)) << c.name;
            EXPECT_EQ(readBytes(path), old) << c.name;
            EXPECT_EQ(entries(s, lex), before) << c.name;
            EXPECT_EQ(strayFiles(dir, {kPath}), Lines{}) << c.name;
            // and once the fault is gone the change goes through with every word
            EXPECT_EQ(c.run(s, lex), 0) << c.name;
            EXPECT_EQ(readBytes(path), c.after) << c.name;
            ORTH_CloseLex(s, lex);
        }
    }
}

// An add that replaces an entry and cannot be saved puts the old entry back: the file still
// holds it, and the next save must not drop it.
TEST(TextLexicon, FailedReplacingAddPutsTheOldEntryBack) {
    Session s;
    TempDir dir;
    std::string path = dir.file("teh.tlx");
    writeBytes(path, crlf({"#LID 24941", "teh\tathe"}));
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    failIoAt(IoFault::Write, 1);
    EXPECT_EQ(ORTH_AddToLex(s, lex, "teh", 'i', nullptr), ORTH_FILE_WRITE_ERR);
    orth::test::resetIoFaults();
    char other[64] = "";
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "teh", other, sizeof other), 'a');
    EXPECT_STREQ(other, "the");
    ASSERT_EQ(ORTH_AddToLex(s, lex, "cat", 'i', nullptr), 0);
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941", "cat\ti", "teh\tathe"}));
}

// When the file cannot be replaced in one step the finished temporary file is copied over
// it; whatever fails there, one complete copy of the words stays on disk.
TEST(TextLexicon, ReplaceFallsBackToACopyThatKeepsACompleteFile) {
    const std::string old = manyWords();
    const std::string after = "#LID 24941\r\naaa\ti\r\n" + old.substr(12);
    struct Case {
        const char* name;
        std::vector<std::pair<IoFault, long>> faults;
        int16_t result;
        Lines log;
        bool tempStays;  // holding the new words, when the lexicon file may be incomplete
    } cases[] = {
        {"copy succeeds", {{IoFault::Replace, 1}}, 0, {}, false},
        {"temporary file unreadable",
         {{IoFault::Replace, 1}, {IoFault::Open, 1}},
         ORTH_FILE_WRITE_ERR,
         {"can't open <temp> for reading", "Can't write <path> (-23)"},
         false},
        {"lexicon file cannot be opened",
         {{IoFault::Replace, 1}, {IoFault::Create, 2}},
         ORTH_FILE_WRITE_ERR,
         {"can't open <path> for writing", "Can't write <path> (-23)"},
         false},
        {"copy written short",
         {{IoFault::Replace, 1}, {IoFault::Write, 5}},
         ORTH_FILE_WRITE_ERR,
         {"Write error on <path>", "Can't write <path> (-23)"},
         true},
        {"copy not durable",
         {{IoFault::Replace, 1}, {IoFault::Sync, 2}},
         ORTH_FILE_WRITE_ERR,
         {"Write error on <path>", "Can't write <path> (-23)"},
         true},
        {"copy read fails",
         {{IoFault::Replace, 1}, {IoFault::Read, 2}},
         ORTH_FILE_WRITE_ERR,
         {"Write error on <path>", "Can't write <path> (-23)"},
         true},
        {"temporary file stays after the copy",
         {{IoFault::Replace, 1}, {IoFault::Remove, 1}},
         0,
         {"can't remove <temp>"},
         true},
    };
    Session s;
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.file(kPath);
        writeSettled(path, old);
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0);
        LogCapture log;
        for (auto [kind, nth] : c.faults) failIoAt(kind, nth);
        EXPECT_EQ(ORTH_AddToLex(s, lex, "aaa", 'i', nullptr), c.result) << c.name;
        orth::test::resetIoFaults();
        Lines expected;
        for (const std::string& l : c.log) expected.push_back(std::regex_replace(l, std::regex("<path>"), path));
        EXPECT_EQ(messagesWithTemp(log, dir), expected) << c.name;

        std::string onDisk = readBytes(path);
        Lines stray = strayFiles(dir, {kPath});
        if (c.result == 0) {
            EXPECT_EQ(onDisk, after) << c.name;
        } else if (!c.tempStays) {
            EXPECT_EQ(onDisk, old) << c.name;
        }
        ASSERT_EQ(stray.size(), c.tempStays ? 1u : 0u) << c.name;
        if (c.tempStays) {
            EXPECT_EQ(readBytes(dir.file(stray[0])), after) << c.name;
        }
        // either file on disk is complete: the old words or the new ones
        EXPECT_TRUE(onDisk == old || onDisk == after || c.tempStays) << c.name;
        ORTH_CloseLex(s, lex);
    }
}

TEST(TextLexicon, OpenFailuresAreLogged) {
    Session s;
    TempDir dir;
    LogCapture log;
    std::string path = dir.file("x.tlx");
    writeBytes(path, crlf({"#LID 24941", "cat"}));
    // the kind is read through one open, the lexicon through the next
    failIoAt(IoFault::Open, 3);
    EXPECT_EQ(ORTH_OpenLex(s, path.c_str(), 0), ORTH_FILE_OPEN_ERR);
    failIoAt(IoFault::Read, 4);  // after the three reads of the kind detection
    EXPECT_EQ(ORTH_OpenLex(s, path.c_str(), 0), ORTH_FILE_READ_ERR);
    orth::test::resetIoFaults();
    // a path cut to fit would name another file
    std::string tooLong = dir.file(std::string(520, 'n'));
    orth::TextLexicon unopened{};
    EXPECT_EQ(orth::openTextLexicon(unopened, tooLong.c_str()), ORTH_FILE_OPEN_ERR);
    EXPECT_EQ(log.messages(),
              (Lines{path + ": file open error", "ORTH_OpenLex(" + path + "): returning -4", "Can't load " + path,
                     "ORTH_OpenLex(" + path + "): returning -22", tooLong + ": file open error"}));
    EXPECT_EQ(ORTH_OpenLex(s, path.c_str(), 0), 0);  // the failed opens left the slot free
}

TEST(TextLexicon, DeleteOfAnAbsentWordIsLogged) {
    Session s;
    TempDir dir;
    std::string path = dir.file("d.tlx");
    writeBytes(path, crlf({"#LID 24941", "Cat\ti"}));
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    LogCapture log;
    EXPECT_EQ(ORTH_DelFromLex(s, lex, "cat"), ORTH_NOT_FOUND_ERR);  // deletes are case-sensitive
    EXPECT_EQ(log.messages(), (Lines{"cat doesn't exist in " + path, "ORTH_DelFromLex: returning -3"}));
    EXPECT_EQ(readBytes(path), crlf({"#LID 24941", "Cat\ti"}));
}

// Saves on many threads at once, each in its own session and file: every save names its own
// temporary file, so no file takes another's words.
TEST(Threads, TextLexiconsSaveAtOnce) {
    TempDir dir;
    constexpr int kThreads = 4, kWords = 40;
    std::vector<std::thread> threads;
    std::vector<std::string> paths;
    for (int t = 0; t < kThreads; ++t) paths.push_back(dir.file("t" + std::to_string(t) + ".tlx"));
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            int16_t s = ORTH_OpenSession();
            int16_t lex = ORTH_CreateLex(s, paths[t].c_str(), 0x616D);
            for (int i = 0; i < kWords; ++i) {
                std::string w = "t" + std::to_string(t) + "w" + std::to_string(10 + i);
                ORTH_AddToLex(s, lex, w.c_str(), 'i', nullptr);
            }
            ORTH_CloseSession(s);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        Lines expected{"#LID 24941"};
        for (int i = 0; i < kWords; ++i)
            expected.push_back("t" + std::to_string(t) + "w" + std::to_string(10 + i) + "\ti");
        EXPECT_EQ(readBytes(paths[t]), crlf(expected)) << t;
    }
}

// Memory running out while a file is read or a word is added: the result is -12 with the
// lines of the failure, no half-open lexicon is left, and the file is not touched.
TEST(TextLexicon, OutOfMemoryIsReportedAndLeavesTheFile) {
    Session s;
    TempDir dir;
    std::string path = dir.file("mem.tlx");
    const std::string text = crlf({"#LID 24941", "cat\ti", "teh\tathe"});
    writeSettled(path, text);
    LogCapture log;
    auto returning = [&](int r) { return "ORTH_OpenLex(" + path + "): returning " + std::to_string(r); };
    // the record, the file's buffer, the entry table, then the copies of cat, teh and the
    const Lines expected[] = {
        {"out of memory", returning(-12)},      {"out of memory", returning(-12)},
        {"out of memory", returning(-12)},      {"Can't load " + path, returning(-12)},
        {"Can't load " + path, returning(-12)}, {"Can't load " + path, returning(-12)},
    };
    for (long nth = 1;; ++nth) {
        ASSERT_LE(nth, 7);
        log.clear();
        orth::test::failAllocationAt(nth);
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        orth::test::failAllocationAt(0);
        if (lex >= 0) {
            EXPECT_EQ(nth, 7);
            EXPECT_EQ(lex, 0);  // every failed open left the slot free
            break;
        }
        EXPECT_EQ(log.messages(), expected[nth - 1]) << nth;
    }
    EXPECT_EQ(readBytes(path), text);

    log.clear();
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_AddToLex(s, 0, "dog", 'i', nullptr), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(0);
    EXPECT_EQ(log.messages(), Lines{"Can't add word to " + path + " (-12)"});
    EXPECT_EQ(entries(s, 0), (Lines{"cat\ti", "teh\tathe"}));
    EXPECT_EQ(readBytes(path), text);
}
