// The INI file under the settings store: our own reader and writer on POSIX, the system's
// profile functions on Windows; the cases below hold for both.
#include <string>

#include "platform/platform.h"
#include "support.h"

using namespace orthtest;
using orth::platform::profileRead;
using orth::platform::profileWrite;

namespace {

std::string read(const std::string& file, const char* section, const char* key, const char* fallback = "<none>",
                 size_t size = 256) {
    std::string out(size, '\x7e');
    profileRead(file.c_str(), section, key, fallback, out.data(), size);
    return out.c_str();
}

const char kFile[] =
    "; settings of a test\r\n"
    "[ORTH]\r\n"
    "MainLexPath = /dict \r\n"
    "Spaced Key=spaced\r\n"
    "Quoted=\"with quotes\"\r\n"
    "Empty=\r\n"
    "\r\n"
    "[orth user]\r\n"
    "mainlexpath=/user\r\n"
    "[ORTH]\r\n"
    "Later=second section of the name\r\n";

}  // namespace

TEST(IniStore, ReadsSectionsAndKeysWithoutRegardToCase) {
    TempDir dir;
    const std::string file = dir.file("orth.ini");
    writeBytes(file, kFile);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"ORTH", "MainLexPath", "/dict"},       // blanks around key and value go
        {"orth", "MAINLEXPATH", "/dict"},       // neither the section nor the key has a case
        {"ORTH User", "MainLexPath", "/user"},  // each section its own value
        {"ORTH", "Spaced Key", "spaced"},       // a key may hold a blank
        {"ORTH", "Quoted", "with quotes"},      // the quotes around a value are no part of it
        {"ORTH", "Empty", ""},                  // an empty value is found, not the fallback
        {"ORTH", "Missing", "<none>"},          // a missing key gives the fallback
        {"Nowhere", "MainLexPath", "<none>"},   // so does a missing section
        {"ORTH", "; settings of a test", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(read(file, c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(read(dir.file("absent.ini"), "ORTH", "MainLexPath"), "<none>");
    // The value is cut to the buffer: size - 1 characters and the NUL.
    EXPECT_EQ(read(file, "ORTH", "MainLexPath", "", 4), "/di");
}

TEST(IniStore, WritingOneValueKeepsEverythingElse) {
    TempDir dir;
    const std::string file = dir.file("orth.ini");
    writeBytes(file, kFile);
    ASSERT_TRUE(profileWrite(file.c_str(), "ORTH User", "MainLexPath", "/changed"));  // replaced in place
    ASSERT_TRUE(profileWrite(file.c_str(), "orth user", "AutoCorrect", "0"));         // added to the section
    ASSERT_TRUE(profileWrite(file.c_str(), "English", "AddStr", "&Plus"));            // a new section
    EXPECT_EQ(read(file, "ORTH User", "MainLexPath"), "/changed");
    EXPECT_EQ(read(file, "ORTH User", "AutoCorrect"), "0");
    EXPECT_EQ(read(file, "English", "AddStr"), "&Plus");
    EXPECT_EQ(read(file, "ORTH", "MainLexPath"), "/dict");
    const std::string text = readBytes(file);
    // (The profile functions may rewrite the blanks of a line; our own writer keeps them.)
    for (const char* line :
         {"; settings of a test", "Quoted=\"with quotes\"", "Empty=", "Later=second section of the name"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("/user"), std::string::npos);
}

TEST(IniStore, AMissingFileIsCreatedOnTheFirstWrite) {
    TempDir dir;
    const std::string file = dir.file("new.ini");
    ASSERT_TRUE(profileWrite(file.c_str(), "ORTH User", "UserLexFiles", "a.tlx,b.tlx"));
    EXPECT_EQ(read(file, "ORTH User", "UserLexFiles"), "a.tlx,b.tlx");
}

// A value with a line break would put a line of its own into the file: another key, another
// section. It ends at the break.
TEST(IniStore, AValueCannotAddLines) {
    TempDir dir;
    const std::string file = dir.file("orth.ini");
    ASSERT_TRUE(profileWrite(file.c_str(), "ORTH User", "UserLexFiles", "a.tlx\r\n[ORTH]\r\nDebugFile=/x"));
    EXPECT_EQ(read(file, "ORTH User", "UserLexFiles"), "a.tlx");
    EXPECT_EQ(read(file, "ORTH", "DebugFile"), "<none>");
}

#ifndef _WIN32
using orth::test::failIoAt;
using orth::test::IoFault;

TEST(IniStore, OurWriterKeepsTheFileByteForByte) {
    TempDir dir;
    const std::string file = dir.file("orth.ini");
    writeBytes(file, "[A]\nx=1\n; note\n\n[B]\ny=2\n");
    ASSERT_TRUE(profileWrite(file.c_str(), "a", "X", "10"));
    ASSERT_TRUE(profileWrite(file.c_str(), "A", "z", "3"));
    ASSERT_TRUE(profileWrite(file.c_str(), "C", "w", "4"));
    EXPECT_EQ(readBytes(file), "[A]\nX=10\n; note\nz=3\n\n[B]\ny=2\n\n[C]\nw=4\n");
}

// A failure at any step of a write leaves the old file or the new one, whole, and no
// temporary file beside it.
TEST(IniStore, AFailedWriteNeverLosesTheFile) {
    TempDir dir;
    const std::string file = dir.file("orth.ini");
    const std::string before = "[ORTH User]\nMainLexFiles=ortham2.clx\n" + std::string(100000, ';') + "\n";
    for (IoFault kind : {IoFault::Create, IoFault::Write, IoFault::Sync, IoFault::Close, IoFault::Replace}) {
        for (long nth = 1; nth <= 3; ++nth) {
            writeBytes(file, before);
            failIoAt(kind, nth);
            const bool written = profileWrite(file.c_str(), "ORTH User", "MainLexFiles", "other.clx");
            orth::test::resetIoFaults();
            const std::string after = readBytes(file);
            if (written) {
                EXPECT_EQ(read(file, "ORTH User", "MainLexFiles"), "other.clx");
                EXPECT_EQ(after.size(), before.size() - 2);
            } else {
                EXPECT_EQ(after, before) << static_cast<int>(kind) << " " << nth;
            }
            size_t files = 0;
            for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
            EXPECT_EQ(files, 1u) << "a temporary file was left behind";
        }
    }
}

TEST(IniStore, ALinkedSettingsFileStaysALink) {
    TempDir dir;
    fs::create_directories(dir.file("dotfiles"));
    const std::string real = dir.file("dotfiles/orth.ini"), link = dir.file("orth.ini");
    writeBytes(real, "[ORTH User]\nAutoCorrect=1\n");
    fs::create_symlink(real, link);
    ASSERT_TRUE(profileWrite(link.c_str(), "ORTH User", "AutoCorrect", "0"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "[ORTH User]\nAutoCorrect=0\n");
}

TEST(IniStore, AFileThatCannotBeReadIsNotWrittenOver) {
    TempDir dir;
    const std::string file = dir.file("orth.ini");
    writeBytes(file, "[ORTH User]\nAutoCorrect=1\n");
    failIoAt(IoFault::Read, 1);
    EXPECT_FALSE(profileWrite(file.c_str(), "ORTH User", "MinSuggestDepth", "60"));
    orth::test::resetIoFaults();
    EXPECT_EQ(readBytes(file), "[ORTH User]\nAutoCorrect=1\n");
}
#endif
