/*
 * Drives BufferedFile through real files in a temporary folder, comparing what it reads and writes
 * with byte strings built in memory. A file is opened for reading or writing by the flag passed to
 * openBufferedFile, used through the returned pointer, and given up with closeBufferedFile, whose
 * result also covers earlier failures. Injected faults are shared state outside the file object,
 * so a test arms one after its setup and clears it before further work. Sizes are chosen around
 * the 1024-byte buffer, where refills and flushes happen.
 */
#include "lexicon/buffered_file.h"

#include "engine/alloc.h"
#include "support.h"

using namespace orthtest;
using orth::BufferedFile;
using orth::closeBufferedFile;
using orth::openBufferedFile;
using orth::platform::Seek;
using orth::test::failIoAt;
using orth::test::IoFault;

namespace {

// Bytes that make every position in the file distinguishable.
std::string pattern(size_t n) {
    // Multiplying by 7 alone would repeat after 256 bytes, so whole buffers would look alike. The
    // i / 251 term shifts that cycle: byte 0 is 0, but byte 1024 is (7168 + 4) & 0xFF = 4, so a
    // buffer used twice or skipped shows up.
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// Collects the lines of a file as readLine gives them, with size as the room for a line and its
// closing NUL. When cuts is given, it gets one flag per line, in the same order.
std::vector<std::string> allLines(const std::string& path, int32_t size, std::vector<bool>* cuts = nullptr) {
    std::vector<std::string> lines;
    BufferedFile* f = openBufferedFile(path.c_str(), false);
    EXPECT_NE(f, nullptr);
    // EXPECT_NE does not leave the function, so a failed open has to return here before f is used.
    if (!f) return lines;
    std::vector<char> line(static_cast<size_t>(size));
    bool cut = false;
    // An empty line has length 0, so the loop goes on for 0 and stops at a negative result. That
    // result can mean the end or a failure, which is why failed() is checked afterwards.
    for (int32_t n; (n = f->readLine(line.data(), size, &cut)) >= 0;) {
        EXPECT_EQ(line[static_cast<size_t>(n)], '\0');
        lines.emplace_back(line.data(), static_cast<size_t>(n));
        if (cuts) cuts->push_back(cut);
    }
    EXPECT_FALSE(f->failed());
    EXPECT_TRUE(closeBufferedFile(f));
    return lines;
}

}  // namespace

TEST(BufferedFile, WritesAndReadsBackAcrossBufferBoundaries) {
    TempDir dir;
    std::string path = dir.file("data.bin");
    std::string bytes = pattern(5000);
    BufferedFile* w = openBufferedFile(path.c_str(), true);
    ASSERT_NE(w, nullptr);
    // odd pieces so that writes straddle the 1024-byte buffer, and one larger than it
    size_t at = 0;
    // The position goes 1, 1024, 1025, 3525, 3532: the second piece fills the buffer exactly and
    // the third starts a new one. position() must count bytes still waiting in the buffer.
    for (size_t piece : {1u, 1023u, 1u, 2500u, 7u}) {
        if (piece == 1) {
            EXPECT_EQ(w->writeByte(static_cast<unsigned char>(bytes[at])), 1);
        } else {
            EXPECT_EQ(w->write(bytes.data() + at, static_cast<int32_t>(piece)), static_cast<int32_t>(piece));
        }
        at += piece;
        EXPECT_EQ(w->position(), static_cast<int32_t>(at));
    }
    EXPECT_EQ(w->write(bytes.data() + at, static_cast<int32_t>(bytes.size() - at)),
              static_cast<int32_t>(bytes.size() - at));
    EXPECT_TRUE(closeBufferedFile(w));
    // Compared after the close, because the last bytes may stay in the buffer until then.
    EXPECT_EQ(readBytes(path), bytes);

    BufferedFile* r = openBufferedFile(path.c_str(), false);
    ASSERT_NE(r, nullptr);
    std::string back;
    char chunk[700];
    // The size asked for changes with the progress made (333, 366, 432 and so on), so reads meet
    // the buffer's edges at different offsets. It is at most 632, which fits in chunk.
    for (int32_t n; (n = r->read(chunk, 333 + static_cast<int32_t>(back.size() % 300))) > 0;) {
        back.append(chunk, static_cast<size_t>(n));
        EXPECT_EQ(r->position(), static_cast<int32_t>(back.size()));
    }
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(r->read(chunk, 10), 0);  // at the end
    EXPECT_FALSE(r->failed());
    EXPECT_TRUE(closeBufferedFile(r));
}

TEST(BufferedFile, LargeReadsMixedWithSmallOnesKeepBytesAndPosition) {
    TempDir dir;
    std::string path = dir.file("data.bin");
    std::string bytes = pattern(9000);
    writeBytes(path, bytes);
    BufferedFile* r = openBufferedFile(path.c_str(), false);
    ASSERT_NE(r, nullptr);
    // a large read after a part of the buffer was taken, one of exactly the buffer's size, one
    // past the end of the file, and small ones between them
    std::string back;
    std::vector<char> chunk(4000);
    // The first six pieces take 5060 bytes, so the last request for 4000 gets the remaining 3940.
    for (int32_t piece : {10, 3000, 1, 1024, 1023, 2, 4000}) {
        const int32_t n = r->read(chunk.data(), piece);
        back.append(chunk.data(), static_cast<size_t>(n));
        EXPECT_EQ(r->position(), static_cast<int32_t>(back.size())) << piece;
    }
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(r->read(chunk.data(), 2000), 0);
    EXPECT_FALSE(r->failed());
    // after a seek, a large read starts where the seek went
    ASSERT_EQ(r->seek(100, Seek::Begin), 0);
    ASSERT_EQ(r->read(chunk.data(), 2500), 2500);
    EXPECT_EQ(std::string(chunk.data(), 2500), bytes.substr(100, 2500));
    EXPECT_EQ(r->position(), 2600);
    // a large read that the platform fails is a failure, not the end of the file
    failIoAt(IoFault::Read, 1);
    // At position 2600 of 9000 there are bytes left, so the 0 here comes from the fault.
    EXPECT_EQ(r->read(chunk.data(), 3000), 0);
    EXPECT_TRUE(r->failed());
    orth::test::resetIoFaults();
    // The failure stays with the file after the faults are reset, and the close reports it.
    EXPECT_FALSE(closeBufferedFile(r));
}

// LF ends a line and takes one CR directly before it along, so "\r\r\n" leaves a CR in the text.
// An LF at the very end starts no further empty line.
TEST(BufferedFile, ReadsLinesEndedByCrLfOrLfAlone) {
    struct Case {
        const char* name;
        // Held as a std::string with its length, since one case has a zero byte at which a C
        // string would stop.
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "cat\r\ndog\r\n", {"cat", "dog"}},
        {"lf alone", "cat\ndog\n", {"cat", "dog"}},
        {"mixed", "cat\r\ndog\nemu\r\n", {"cat", "dog", "emu"}},
        {"last line without end", "cat\r\ndog", {"cat", "dog"}},
        {"empty lines kept", "\r\n\ncat\r\n\r\n", {"", "", "cat", ""}},
        {"lone cr is a byte", "c\rat\r\r\n", {"c\rat\r"}},
        {"cr as last byte", "cat\r", {"cat\r"}},
        {"nul bytes kept", std::string("c\0t\r\n", 5), {std::string("c\0t", 3)}},
        {"empty file", "", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.file("lines.txt");
        writeBytes(path, c.bytes);
        EXPECT_EQ(allLines(path, 131), c.lines) << c.name;
    }
}

TEST(BufferedFile, CutsLongLinesAndGoesOnWithTheNextLine) {
    TempDir dir;
    std::string path = dir.file("long.txt");
    // the CR LF of the first line straddles the buffer boundary; the second is cut
    std::string first(1023, 'a'), second(300, 'b');
    writeBytes(path, first + "\r\n" + second + "\r\nend\r\n");
    std::vector<bool> cuts;
    EXPECT_EQ(allLines(path, 2000, &cuts), (std::vector<std::string>{first, second, "end"}));
    EXPECT_EQ(cuts, (std::vector<bool>{false, false, false}));
    cuts.clear();
    // Room for 131 leaves 130 bytes beside the NUL. The other 893 a's are dropped, not returned as
    // more lines.
    EXPECT_EQ(allLines(path, 131, &cuts),
              (std::vector<std::string>{first.substr(0, 130), second.substr(0, 130), "end"}));
    EXPECT_EQ(cuts, (std::vector<bool>{true, true, false}));
    // exactly size - 1 bytes is not a cut
    writeBytes(path, std::string(130, 'c') + "\r\n");
    cuts.clear();
    EXPECT_EQ(allLines(path, 131, &cuts), (std::vector<std::string>{std::string(130, 'c')}));
    EXPECT_EQ(cuts, (std::vector<bool>{false}));
}

TEST(BufferedFile, SeeksInBothModes) {
    TempDir dir;
    std::string path = dir.file("seek.bin");
    std::string bytes = pattern(3000);
    writeBytes(path, bytes);

    BufferedFile* r = openBufferedFile(path.c_str(), false);
    ASSERT_NE(r, nullptr);
    char buf[2000];
    ASSERT_EQ(r->read(buf, 1500), 1500);
    ASSERT_EQ(r->seek(-1000, Seek::Current), 0);  // from the logical position, not the platform's
    EXPECT_EQ(r->position(), 500);
    ASSERT_EQ(r->read(buf, 10), 10);
    EXPECT_EQ(std::string(buf, 10), bytes.substr(500, 10));
    ASSERT_EQ(r->seek(2990, Seek::Begin), 0);
    // Only 10 of the 3000 bytes lie past 2990, so the read is short without being a failure.
    EXPECT_EQ(r->read(buf, 100), 10);
    EXPECT_EQ(std::string(buf, 10), bytes.substr(2990));
    EXPECT_TRUE(closeBufferedFile(r));

    // Opening for writing empties the existing file: 12 bytes remain at the end, not 3000.
    BufferedFile* w = openBufferedFile(path.c_str(), true);
    ASSERT_NE(w, nullptr);
    // The count includes the CR LF that writeLine adds to the 10 characters.
    EXPECT_EQ(w->writeLine("0123456789"), 12);
    ASSERT_EQ(w->seek(2, Seek::Begin), 0);  // pending bytes go out before the move
    EXPECT_EQ(w->write("ab", 2), 2);
    EXPECT_EQ(w->position(), 4);
    // Counts from 4, with "ab" just written, so Z lands at offset 7 in place of the digit 7.
    ASSERT_EQ(w->seek(3, Seek::Current), 0);
    EXPECT_EQ(w->writeByte('Z'), 1);
    EXPECT_TRUE(closeBufferedFile(w));
    EXPECT_EQ(readBytes(path), "01ab456Z89\r\n");
}

TEST(BufferedFile, OpenFailsWithoutLeavingAFile) {
    TempDir dir;
    EXPECT_EQ(openBufferedFile(dir.file("missing").c_str(), false), nullptr);
    EXPECT_EQ(openBufferedFile(dir.file("no/such/folder/x").c_str(), true), nullptr);

    std::string path = dir.file("new.txt");
    orth::test::failAllocationAt(1);
    EXPECT_EQ(openBufferedFile(path.c_str(), true), nullptr);
    orth::test::failAllocationAt(0);
    EXPECT_FALSE(fs::exists(path));

    failIoAt(IoFault::Create, 1);
    EXPECT_EQ(openBufferedFile(path.c_str(), true), nullptr);
    EXPECT_FALSE(fs::exists(path));
    // The file must exist now, or the next open would fail even without the fault.
    writeBytes(path, "x");
    failIoAt(IoFault::Open, 1);
    EXPECT_EQ(openBufferedFile(path.c_str(), false), nullptr);
    orth::test::resetIoFaults();
}

TEST(BufferedFile, WriteFaultsAreReportedUpToTheClose) {
    TempDir dir;
    std::string path = dir.file("out.txt");
    // 2 buffers' worth: the 1st and 2nd platform writes happen inside write(), the 3rd is
    // the flush at the close, the 4th never comes
    std::string bytes = pattern(2500);
    // The 2500 bytes go out as 1024, 1024 and 452. Faults 1 and 2 therefore show in write(), fault
    // 3 in the close alone, and fault 4 is not reached.
    for (long nth = 1; nth <= 4; ++nth) {
        BufferedFile* w = openBufferedFile(path.c_str(), true);
        ASSERT_NE(w, nullptr);
        failIoAt(IoFault::Write, nth);
        bool allWritten = w->write(bytes.data(), 2500) == 2500;
        EXPECT_EQ(allWritten, nth > 2) << nth;
        EXPECT_EQ(w->failed(), nth <= 2) << nth;
        if (!allWritten) {
            // Once a write has failed, later ones are refused too.
            EXPECT_EQ(w->writeLine("more"), -1) << nth;
        }
        EXPECT_EQ(closeBufferedFile(w), nth > 3) << nth;
        // For nth = 4 the fault is still waiting and has to be cleared before anything else is
        // written.
        orth::test::resetIoFaults();
        if (nth > 3) {
            EXPECT_EQ(readBytes(path), bytes);
        }
    }
    BufferedFile* w = openBufferedFile(path.c_str(), true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->writeLine("x"), 3);
    failIoAt(IoFault::Close, 1);
    EXPECT_FALSE(closeBufferedFile(w));
    orth::test::resetIoFaults();
}

TEST(BufferedFile, ReadFaultsAreToldApartFromTheEnd) {
    TempDir dir;
    std::string path = dir.file("in.txt");
    std::string text;
    // The text is 2590 bytes, more than two buffers, so a second platform read is needed. Failing
    // the first or the second one must leave lines unread.
    for (int i = 0; i < 300; ++i) text += "word" + std::to_string(i) + "\r\n";
    writeBytes(path, text);
    for (long nth : {1, 2}) {
        BufferedFile* r = openBufferedFile(path.c_str(), false);
        ASSERT_NE(r, nullptr);
        failIoAt(IoFault::Read, nth);
        char line[131];
        int lines = 0;
        while (r->readLine(line, sizeof line) >= 0) ++lines;
        EXPECT_TRUE(r->failed()) << nth;
        EXPECT_LT(lines, 300) << nth;
        EXPECT_FALSE(closeBufferedFile(r)) << nth;
        orth::test::resetIoFaults();
    }
}
