/*
 * Checks what the debug log writes when it is switched on, off or to another file.
 * ORTH_SetDebugFile takes no session, so the setting outlasts a test, and each test ends by
 * passing null to leave logging off for the next. Between the calls, closing session -1 serves as
 * a cheap way to produce one known line without opening anything. The file is then read back, and
 * its line count shows which start and stop lines were written: three at the start, two at a stop.
 */
#include <regex>

#include "support.h"

using namespace orthtest;

TEST(Log, BeginsWithTheStartedLineAnEmptyLineAndTheBanner) {
    TempDir dir;
    std::string path = dir.file("a.log");
    ORTH_SetDebugFile(path.c_str());
    ORTH_SetDebugFile(nullptr);
    auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 5u);
    // The date has the fixed layout of the C library's ctime, where a day below 10 is padded with
    // a space; that is why the day may begin with a blank.
    static const std::regex date("^Logging started at [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-3][0-9] [0-9:]{8} [0-9]{4}$");
    EXPECT_TRUE(std::regex_match(message(lines[0]), date)) << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(message(lines[2]), "Veritor Spelling Checker Engine $Revision: 5.14.7 $");
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // of the line and leaves the date open.
    EXPECT_EQ(message(lines[3]).rfind("Logging stopped at ", 0), 0u);
    EXPECT_EQ(lines[4], "");
}

#ifdef _WIN32
TEST(Log, LinesEndInCrLfOnWindows) {
    TempDir dir;
    std::string path = dir.file("crlf.log");
    ORTH_SetDebugFile(path.c_str());
    ORTH_CloseSession(-1);
    ORTH_SetDebugFile(nullptr);
    // The raw bytes are read, since reading by lines could hide which line ending was written.
    std::string bytes = readBytes(path);
    EXPECT_NE(bytes.find("ORTH_CloseSession: bad session id -1\r\n"), std::string::npos);
}
#endif

TEST(Log, OffWritesNothing) {
    TempDir dir;
    std::string path = dir.file("b.log");
    ORTH_SetDebugFile(nullptr);  // logging off: no stopped line anywhere
    ORTH_CloseSession(-1);
    EXPECT_FALSE(fs::exists(path));
    // "" switches logging off without a stopped line
    ORTH_SetDebugFile(path.c_str());
    ORTH_SetDebugFile("");
    ORTH_CloseSession(-1);
    // Only the three starting lines are there: neither the bad close nor a stop was logged.
    EXPECT_EQ(readLines(path).size(), 3u);
    EXPECT_TRUE(fs::is_empty(dir.path()) == false);
    // Logging is already off after the empty path, so the null adds no stop line to the old file
    // either.
    ORTH_SetDebugFile(nullptr);
    EXPECT_EQ(readLines(path).size(), 3u);
}

TEST(Log, SwitchingFilesWritesNoStoppedLineIntoTheOld) {
    TempDir dir;
    std::string first = dir.file("1.log"), second = dir.file("2.log");
    ORTH_SetDebugFile(first.c_str());
    ORTH_SetDebugFile(second.c_str());
    ORTH_CloseSession(-1);
    ORTH_SetDebugFile(nullptr);
    EXPECT_EQ(readLines(first).size(), 3u);
    auto lines = readLines(second);
    // Three starting lines, the one from the bad close and two from the stop make six, so index 3
    // is the first line after the start.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(message(lines[3]), "ORTH_CloseSession: bad session id -1");
}

TEST(Log, AMissingFolderLosesTheLinesSilently) {
    TempDir dir;
    std::string path = dir.file("no-such-folder/x.log");
    ORTH_SetDebugFile(path.c_str());
    Session s;
    EXPECT_GE(s, 0);
    // A log that cannot be written does not change what the calls return.
    EXPECT_EQ(ORTH_CloseSession(-1), ORTH_BAD_SESSION_ID_ERR);
    ORTH_SetDebugFile(nullptr);
    EXPECT_FALSE(fs::exists(dir.file("no-such-folder")));
}

TEST(Log, AnOverlongPathIsCutTo515Characters) {
    TempDir dir;
    // Folders of 100 characters, so that the first 515 characters of a 600-character path
    // name a file that can exist.
    fs::path folder = dir.path();
    while (folder.string().size() < 400) folder /= std::string(100 - 1, 'd');
    std::error_code ec;
    fs::create_directories(folder, ec);  // Windows may refuse a folder this deep
    std::string base = (folder / "").string();
    std::string cut = base + std::string(515 - base.size(), 'n');
    ASSERT_EQ(cut.size(), 515u);
    std::string longPath = cut + std::string(85, 'x');
    ORTH_SetDebugFile(longPath.c_str());
    ORTH_CloseSession(-1);
    ORTH_SetDebugFile(nullptr);
#ifndef _WIN32
    ASSERT_TRUE(fs::exists(cut));
#endif
    // Windows may refuse so long a name (the lines then vanish); it is never a longer one.
    if (fs::exists(cut)) {
        EXPECT_EQ(message(readLines(cut)[3]), "ORTH_CloseSession: bad session id -1");
    }
    // No other file may appear in the folder, which would mean that the path was cut at a
    // different length. The error code form keeps a folder that could not be created from
    // throwing.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        EXPECT_EQ(it->path().string(), cut);
}
