// One user dictionary, several writers: sessions of one host, threads, and what a save must keep
// of the file it replaces. Every word a writer was told is saved must be in the file at the end,
// whoever saved after it; the multi-process cases, and kills in the middle of a save, are in the
// scripted suite tests/writers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lexicon/text_lexicon.h"
#include "platform/platform.h"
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

// The words of a saved file (the header and the actions left out).
std::set<std::string> wordsOnDisk(const std::string& path) {
    std::set<std::string> out;
    std::string text = readBytes(path);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] != '#') out.insert(line.substr(0, line.find('\t')));
        at = end + 2;
    }
    return out;
}

#ifndef _WIN32
orth::platform::FileState stateOf(const std::string& path) {
    orth::platform::FileState st{};
    EXPECT_TRUE(orth::platform::fileState(path.c_str(), &st)) << path;
    return st;
}
#endif

// Restores the lock wait that a test shortened.
struct LockWait {
    explicit LockWait(unsigned ms) { orth::test::setWriterLockWait(ms); }
    ~LockWait() { orth::test::setWriterLockWait(0); }
};

// ThreadSanitizer, and Wine's file calls in the Windows builds, make each save many times
// slower; the interleavings they check come with fewer adds as well.
#if defined(__SANITIZE_THREAD__) || defined(_WIN32)
constexpr int kAddsPerThread = 60;
#else
constexpr int kAddsPerThread = 500;
#endif

}  // namespace

// Eight threads, each a host's session with the dictionary kept open, add to one file at once.
// Without the lock each save wrote the words its writer had seen and lost the others'.
TEST(Threads, WritersOfOneFileLoseNoWord) {
    TempDir dir;
    const std::string path = dir.file("shared.tlx");
    writeBytes(path, crlf({"#LID 24941"}));
    constexpr int kThreads = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            int16_t s = ORTH_OpenSession();
            int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
            if (lex < 0) ++failures;
            for (int i = 0; lex >= 0 && i < kAddsPerThread; ++i) {
                std::string w = "t" + std::to_string(t) + "w" + std::to_string(1000 + i);
                if (ORTH_AddToLex(s, lex, w.c_str(), 'i', nullptr) != 0) ++failures;
            }
            ORTH_CloseSession(s);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kAddsPerThread; ++i)
            expected.insert("t" + std::to_string(t) + "w" + std::to_string(1000 + i));
    std::set<std::string> saved = wordsOnDisk(path);
    std::vector<std::string> lost;
    std::set_difference(expected.begin(), expected.end(), saved.begin(), saved.end(), std::back_inserter(lost));
    EXPECT_EQ(lost, std::vector<std::string>{});
    EXPECT_EQ(saved.size(), expected.size());
}

// Two long-lived sessions take turns: every save falls in the same second as the other's last
// one, where a change told by whole seconds was never merged and the next save deleted it.
TEST(TextLexiconWriters, SessionsSavingInTheSameSecondKeepEachOthersWords) {
    TempDir dir;
    const std::string path = dir.file("two.tlx");
    writeBytes(path, crlf({"#LID 24941", "base\ti"}));
    Session a, b;
    int16_t la = ORTH_OpenLex(a, path.c_str(), 0), lb = ORTH_OpenLex(b, path.c_str(), 0);
    ASSERT_GE(la, 0);
    ASSERT_GE(lb, 0);
    std::set<std::string> expected{"base"};
    for (int i = 0; i < 100; ++i) {
        std::string wa = "a" + std::to_string(100 + i), wb = "b" + std::to_string(100 + i);
        ASSERT_EQ(ORTH_AddToLex(a, la, wa.c_str(), 'i', nullptr), 0);
        ASSERT_EQ(ORTH_AddToLex(b, lb, wb.c_str(), 'i', nullptr), 0);
        expected.insert({wa, wb});
        // each merged the other's word before it saved
        ASSERT_EQ(ORTH_FindLexWord(b, lb, wa.c_str(), nullptr, 0), 'i') << i;
    }
    EXPECT_EQ(wordsOnDisk(path), expected);
    // a delete merges first as well: b's last word stays although a never added it itself
    ASSERT_EQ(ORTH_DelFromLex(a, la, "base"), 0);
    expected.erase("base");
    EXPECT_EQ(wordsOnDisk(path), expected);
}

// A writer that gets no lock (another writer holds it past the wait, or the platform refuses
// it) fails with -23 and says so; nothing is written, and memory is as before.
TEST(TextLexiconWriters, ChangeWithoutTheLockFailsAndWritesNothing) {
    struct Case {
        const char* name;
        bool held;  // by another writer, here the test itself; else the lock call fails
        const char* line;
    } cases[] = {
        {"held past the wait", true, ": another writer held the lock for 150 ms"},
        {"refused", false, ": can't lock"},
    };
    LockWait wait(150);
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("held.tlx");
        const std::string before = crlf({"#LID 24941", "cat\ti"});
        writeBytes(path, before);
        Session s;
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0);
        orth::platform::FileLock held = orth::platform::kNoFileLock;
        if (c.held) {
            ASSERT_EQ(orth::platform::lockFile(path.c_str(), 0, &held), orth::platform::LockResult::Taken);
        }
        LogCapture log;
        for (int change = 0; change < 3; ++change) {
            if (!c.held) failIoAt(IoFault::Lock, 1);
            int16_t r = change == 0   ? ORTH_AddToLex(s, lex, "dog", 'i', nullptr)
                        : change == 1 ? ORTH_DelFromLex(s, lex, "cat")
                                      : ORTH_ClearLex(s, lex);
            orth::test::resetIoFaults();
            EXPECT_EQ(r, ORTH_FILE_WRITE_ERR) << c.name << change;
        }
        EXPECT_EQ(log.messages(),
                  (Lines{path + c.line, path + c.line, "ORTH_DelFromLex: returning -23", path + c.line}))
            << c.name;
        EXPECT_EQ(readBytes(path), before) << c.name;
        EXPECT_EQ(ORTH_FindLexWord(s, lex, "dog", nullptr, 0), ORTH_NOT_FOUND_ERR) << c.name;
        EXPECT_EQ(ORTH_FindLexWord(s, lex, "cat", nullptr, 0), 'i') << c.name;
        orth::platform::unlockFile(held);
        ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0) << c.name;
        EXPECT_EQ(readBytes(path), crlf({"#LID 24941", "cat\ti", "dog\ti"})) << c.name;
    }
}

// A file rewritten in place (it has several links, or the replace could not take it) is torn
// until its writer is done; an open waits for the writers' lock and reads it whole.
TEST(Threads, OpenReadsAFileBeingRewrittenInPlaceWhole) {
    TempDir dir;
    const std::string path = dir.file("torn.tlx");
    std::string whole = "#LID 24941\r\n";
    for (int i = 0; i < 300; ++i) whole += "word" + std::to_string(1000 + i) + "\ti\r\n";
    writeBytes(path, whole);
    orth::platform::FileLock held = orth::platform::kNoFileLock;
    ASSERT_EQ(orth::platform::lockFile(path.c_str(), 0, &held), orth::platform::LockResult::Taken);
    writeBytes(path, whole.substr(0, whole.size() / 2));
    int32_t size = -1;
    std::thread reader([&] {
        int16_t s = ORTH_OpenSession();
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        if (lex >= 0) ORTH_GetLexInfo(s, lex, &size, nullptr, nullptr);
        ORTH_CloseSession(s);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the reader is waiting by now
    writeBytes(path, whole);
    orth::platform::unlockFile(held);
    reader.join();
    // 300 entries "wordNNNN TAB i NUL" and the list's final NUL
    EXPECT_EQ(size, 300 * 11 + 1);
}

// The folder sync comes after the rename: the file holds the change already, so memory keeps it
// too (the next save must not drop it), and the change reports -23 because the rename may not
// survive a power loss.
TEST(TextLexiconWriters, FailedFolderSyncKeepsTheChangeInFileAndMemory) {
    struct Case {
        const char* name;
        int16_t (*run)(int16_t sid, int16_t lex);
        Lines after;
        Lines log;
    } cases[] = {
        {"add",
         [](int16_t s, int16_t l) { return ORTH_AddToLex(s, l, "dog", 'i', nullptr); },
         {"#LID 24941", "cat\ti", "dog\ti"},
         {"<path>: can't sync the folder", "Can't write <path> (-23)"}},
        {"delete",
         [](int16_t s, int16_t l) { return ORTH_DelFromLex(s, l, "cat"); },
         {"#LID 24941"},
         {"<path>: can't sync the folder", "Can't save <path> (-23)", "ORTH_DelFromLex: returning -23"}},
        {"clear",
         [](int16_t s, int16_t l) { return ORTH_ClearLex(s, l); },
         {"#LID 24941"},
         {"<path>: can't sync the folder", "Can't write <path> (-23)"}},
    };
    Session s;
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("sync.tlx");
        writeBytes(path, crlf({"#LID 24941", "cat\ti"}));
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0);
        LogCapture log;
        failIoAt(IoFault::SyncFolder, 1);
        EXPECT_EQ(c.run(s, lex), ORTH_FILE_WRITE_ERR) << c.name;
        orth::test::resetIoFaults();
        Lines expected;
        for (const std::string& l : c.log) expected.push_back(std::regex_replace(l, std::regex("<path>"), path));
        EXPECT_EQ(log.messages(), expected) << c.name;
        EXPECT_EQ(readBytes(path), crlf(c.after)) << c.name;
        // memory holds what the file holds: the next save writes it with the new word
        ASSERT_EQ(ORTH_AddToLex(s, lex, "emu", 'i', nullptr), 0) << c.name;
        Lines next = c.after;
        next.push_back("emu\ti");
        std::sort(next.begin() + 1, next.end());
        EXPECT_EQ(readBytes(path), crlf(next)) << c.name;
        ORTH_CloseLex(s, lex);
    }
}

// What the replace keeps of the file it replaces, and what it refuses to replace. Symbolic links,
// modes and hard links are POSIX matters; Windows keeps its attributes (the read-only one refuses).
TEST(TextLexiconWriters, SaveKeepsTheFilesIdentity) {
    Session s;
    const std::string body = crlf({"#LID 24941", "cat\ti"});
    const std::string after = crlf({"#LID 24941", "cat\ti", "dog\ti"});
    struct Refused {
        const char* name;
        void (*replace)(const std::string& path);  // turns the opened dictionary into this
        const char* line;                          // the log line, behind the path
        bool (*unchanged)(const std::string& path);
    } refused[] = {
        {"read-only",
         [](const std::string& p) {
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
         },
         " is read-only",
         [](const std::string& p) {
             return (fs::status(p).permissions() & fs::perms::owner_write) == fs::perms::none &&
                    readBytes(p) == crlf({"#LID 24941", "cat\ti"});
         }},
        {"folder",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         " is not a regular file", [](const std::string& p) { return fs::is_directory(p) && fs::is_empty(p); }},
#ifndef _WIN32
        {"link to a device",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_symlink("/dev/null", p);
         },
         " is not a regular file", [](const std::string& p) { return fs::is_character_file(p) && fs::is_symlink(p); }},
#endif
    };
    for (const Refused& r : refused) {
        TempDir dir;
        const std::string path = dir.file("user.tlx");
        writeBytes(path, body);
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_GE(lex, 0);
        r.replace(path);
        std::string target = fs::is_symlink(path) ? fs::read_symlink(path).string() : path;
        LogCapture log;
        EXPECT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), ORTH_FILE_ACCESS_ERR) << r.name;
        EXPECT_EQ(log.messages(), Lines{target + r.line}) << r.name;
        EXPECT_TRUE(r.unchanged(path)) << r.name;
        EXPECT_EQ(ORTH_FindLexWord(s, lex, "dog", nullptr, 0), ORTH_NOT_FOUND_ERR) << r.name;
        ORTH_CloseLex(s, lex);
        fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add);
        if (fs::exists(path) && !fs::is_directory(path))
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

#ifndef _WIN32
    {
        // A symbolic link, even through a relative target in another folder: the target gets the
        // words, the link stays a link, and the temporary file was made beside the target.
        TempDir dir;
        fs::create_directory(dir.file("real"));
        const std::string target = dir.file("real/words.tlx"), link = dir.file("link.tlx");
        writeBytes(target, body);
        fs::create_symlink("real/words.tlx", link);
        int16_t lex = ORTH_OpenLex(s, link.c_str(), 0);
        ASSERT_GE(lex, 0);
        ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "real/words.tlx");
        EXPECT_EQ(readBytes(target), after);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("real")), fs::directory_iterator{}), 1);
        ORTH_CloseLex(s, lex);
    }
    for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write}) {
        TempDir dir;
        const std::string path = dir.file("mode.tlx");
        writeBytes(path, body);
        fs::permissions(path, mode, fs::perm_options::replace);
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
        EXPECT_EQ(fs::status(path).permissions(), mode) << static_cast<int>(mode);
        EXPECT_EQ(readBytes(path), after);
        ORTH_CloseLex(s, lex);
    }
    {
        // Hard links: every name keeps seeing one file, with the words.
        TempDir dir;
        const std::string a = dir.file("a.tlx"), b = dir.file("b.tlx");
        writeBytes(a, body);
        fs::create_hard_link(a, b);
        int16_t lex = ORTH_OpenLex(s, a.c_str(), 0);
        ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
        EXPECT_TRUE(fs::equivalent(a, b));
        EXPECT_EQ(fs::hard_link_count(a), 2u);
        EXPECT_EQ(readBytes(b), after);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 2);
        ORTH_CloseLex(s, lex);
    }
    {
        // The owner and group, where this process may give a file away (as the superuser).
        TempDir dir;
        const std::string path = dir.file("owned.tlx");
        writeBytes(path, body);
        orth::platform::FileState other = stateOf(path);
        other.owner = other.owner + 4321;
        other.group = other.group + 4321;
        orth::platform::copyFileAttributes(other, path.c_str());
        orth::platform::FileState given = stateOf(path);
        if (given.owner == other.owner) {
            int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
            ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
            orth::platform::FileState saved = stateOf(path);
            EXPECT_EQ(saved.owner, other.owner);
            EXPECT_EQ(saved.group, other.group);
            EXPECT_NE(saved.index, given.index);  // replaced, not written in place
            ORTH_CloseLex(s, lex);
        }
    }
#endif
}

// Saves killed midway leave their temporary files; the next save in that folder removes those
// of processes that are gone, and nothing else.
TEST(TextLexiconWriters, StaleTemporaryFilesOfDeadProcessesGoAtTheNextSave) {
    TempDir dir;
    const std::string path = dir.file("user.tlx");
    writeBytes(path, crlf({"#LID 24941", "cat\ti"}));
    // No process has an id this large on Linux (at most 2^22) or Windows (multiples of 4).
    const std::string dead = "orth4294967_3.tmp", deadToo = "orth4294966_12.tmp";
    const std::string mine = "orth" + std::to_string(orth::platform::processId()) + "_777.tmp";
    const Lines kept{"orth.tmp",           "orth12_.tmp", "orth_3.tmp", "orthx1_2.tmp", "orth4294967_3.tmp.bak",
                     "xorth4294967_3.tmp", mine};
    for (const std::string& name : kept) writeBytes(dir.file(name), "x");
    writeBytes(dir.file(dead), "half a save");
    writeBytes(dir.file(deadToo), "");
    Session s;
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_GE(lex, 0);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "dog", 'i', nullptr), 0);
    Lines left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    left.erase(std::remove(left.begin(), left.end(), "user.tlx"), left.end());
    left.erase(std::remove(left.begin(), left.end(), "user.tlx.lock"), left.end());  // Windows' lock file
    std::sort(left.begin(), left.end());
    Lines expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}
