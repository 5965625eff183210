/*
 * Drives the compressor through its session calls, Init, then File once per word list, then End or
 * Abort, and checks return codes, reported line numbers, log lines and the exact bytes written.
 * The helper compress runs that whole sequence and gathers the results in a Compression, while
 * tests that need a failure or a wrong call in the middle make the calls themselves. The
 * compression state belongs to the session, so one test can carry it through several calls. Where
 * log lines are compared directly, the session is opened before the capture starts; otherwise
 * compressorLines filters out the session's own lines.
 */
#include "clx_fixture.h"
#include "engine/alloc.h"
#include "platform/platform.h"
#include "support.h"

using namespace orthtest;

namespace {

// Every item gets a CR LF, the last one too. Items are C strings, so text with an embedded NUL
// can't be built here and has to be spelled out as a std::string with its length.
std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* l : items) text += std::string(l) + "\r\n";
    return text;
}

const std::string kWorkedWords = lines({"at", "cat", "catalog", "catalogs", "cats", "do", "dog", "dogs"});

// One compression of word lists (each a file's text) with a suffix file; the results of every
// call and the bytes written.
struct Compression {
    int16_t init = 0;
    // Holds one entry per list, in call order, with lineNumbers running parallel to it.
    std::vector<int16_t> files;
    std::vector<int32_t> lineNumbers;
    int16_t end = 0;
    // Starts at -1, which no count can equal, so a test can tell that Init left it untouched.
    int32_t suffixLines = -1;
    std::string bytes;
};

// Nothing is asserted here: later lists are still offered and End still runs after a failure, so
// callers can check what each call returned and what reached the disk. A null suffixes passes no
// suffix file at all, which differs from passing an empty one.
Compression compress(const std::vector<std::string>& lists, const char* suffixes = "s\r\ning\r\n",
                     int16_t language = 0x616D) {
    TempDir dir;
    // Declared after the directory and therefore destroyed before it, so the session is closed
    // first.
    Session s;
    Compression run;
    std::string out = dir.file("out.clx"), suffixPath = dir.file("suffixes.txt");
    if (suffixes) writeBytes(suffixPath, suffixes);
    run.init =
        ORTH_CompressLexInit(s, out.c_str(), suffixes ? suffixPath.c_str() : nullptr, language, &run.suffixLines);
    for (size_t i = 0; i < lists.size(); ++i) {
        std::string list = dir.file("list" + std::to_string(i) + ".txt");
        writeBytes(list, lists[i]);
        // A call that fails to report a line leaves -1 behind instead of the number from the
        // previous list.
        int32_t line = -1;
        run.files.push_back(ORTH_CompressLexFile(s, list.c_str(), &line));
        run.lineNumbers.push_back(line);
    }
    run.end = ORTH_CompressLexEnd(s);
    run.bytes = readBytes(out);
    return run;
}

// The log lines of the compressor, without those of the session that ran it.
std::vector<std::string> compressorLines(const LogCapture& log) {
    // Needed with compress, which opens and closes its session while the caller's capture is
    // running. Calling rfind with position 0 tests for a prefix only.
    std::vector<std::string> out;
    for (const std::string& m : log.messages())
        if (m.rfind("ORTH_OpenSession", 0) != 0 && m.rfind("ORTH_CloseSession", 0) != 0) out.push_back(m);
    return out;
}

// The bytes of the segment data section's body.
std::string dataOf(const std::string& clx) {
    // Sections start after the first four bytes, each with a big-endian id and length of four
    // bytes apiece and then the body. A section at offset 4 with a body of 8 bytes is thus
    // followed by the next at 4 + 8 + 8 = 20. The result is empty when no section has id 5.
    size_t at = 4;
    while (at + 8 <= clx.size()) {
        // Going through uint8_t keeps bytes above 0x7F from being sign-extended into the higher
        // bits.
        auto u32 = [&](size_t p) {
            return uint32_t(uint8_t(clx[p])) << 24 | uint32_t(uint8_t(clx[p + 1])) << 16 |
                   uint32_t(uint8_t(clx[p + 2])) << 8 | uint8_t(clx[p + 3]);
        };
        uint32_t id = u32(at), length = u32(at + 4);
        if (id == 5) return clx.substr(at + 8, length);
        at += 8 + length;
    }
    return "";
}

}  // namespace

TEST(Compressor, WritesTheWorkedFileByteForByte) {
    Compression run = compress({kWorkedWords});
    EXPECT_EQ(run.init, 0);
    EXPECT_EQ(run.suffixLines, 2);
    EXPECT_EQ(run.files, std::vector<int16_t>{0});
    EXPECT_EQ(run.lineNumbers, std::vector<int32_t>{8});
    EXPECT_EQ(run.end, 0);
    EXPECT_EQ(run.bytes, kWorkedFile);
}

TEST(Compressor, WordListsMaySplitOnlyBetweenSegments) {
    // The first list ends with the last cat word and the second opens with a new key, so the
    // result must match the single-list file byte for byte.
    Compression between = compress({lines({"at", "cat", "catalog", "catalogs", "cats"}), lines({"do", "dog", "dogs"})});
    EXPECT_EQ(between.files, (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(between.bytes, kWorkedFile);

    LogCapture log;
    // Segment cat is closed with the first list, so cats opens a second segment of the same key.
    // The clash shows only when that segment is added, one line after the word that caused it.
    Compression inside = compress({lines({"at", "cat", "catalog", "catalogs"}), lines({"cats", "do", "dog", "dogs"})});
    EXPECT_EQ(inside.files, (std::vector<int16_t>{0, ORTH_OUT_OF_SEQUENCE_ERR}));
    EXPECT_EQ(inside.lineNumbers[1], 2);  // the segment cat is finished when do arrives
    EXPECT_EQ(compressorLines(log), std::vector<std::string>{"addSegment: duplicate segment"});
    // The host may still end: the file holds what was indexed before the failure.
    EXPECT_EQ(inside.end, 0);
    TempDir dir;
    std::string path = dir.file("partial.clx");
    writeBytes(path, inside.bytes);
    Reader r(path);
    ASSERT_EQ(r.result(), 0);
    // The cat segment from the first list was indexed and stays readable; dog comes after the
    // failing line and was never taken in.
    EXPECT_EQ(r.find("catalogs", true), ORTH_IGNORE_ACTION);
    EXPECT_EQ(r.find("dog", true), ORTH_NOT_FOUND_ERR);
}

struct ListFailure {
    const char* name;
    std::string list;
    int16_t result;
    // Counts from 1 and includes comment and empty lines, so the descending case with two comments
    // and a blank reports 5.
    int32_t line;
    const char* log;  // printf form, with the line number and the list path
};

TEST(Compressor, RefusesBadWordsWithTheOffendingLine) {
    const std::string w64(64, 'w'), w63(63, 'w');
    // The cases with two faults pin the order of the checks: length first, then sequence, then the
    // characters. The 64-byte word after z is reported as too long although it also sorts before
    // z, and a with a tab after b is out of sequence before it is invalid. The literal with 0xA0
    // is split because the b after it would be read as another hex digit.
    const std::vector<ListFailure> cases = {
        {"repeated word", lines({"cat", "cat"}), ORTH_OUT_OF_SEQUENCE_ERR, 2, "word at line %d in %s out of sequence "},
        {"upper case after lower", lines({"cat", "Cat"}), ORTH_OUT_OF_SEQUENCE_ERR, 2,
         "word at line %d in %s out of sequence "},
        {"descending after comments", lines({"#c", "dog", "", "#x", "cat"}), ORTH_OUT_OF_SEQUENCE_ERR, 5,
         "word at line %d in %s out of sequence "},
        {"64 bytes", lines({"a", w64.c_str()}), ORTH_INVALID_WORD_ERR, 2, "word at line %d in %s too long"},
        {"200 bytes", lines({std::string(200, 'x').c_str()}), ORTH_INVALID_WORD_ERR, 1,
         "word at line %d in %s too long"},
        {"too long before out of sequence", lines({"z", w64.c_str()}), ORTH_INVALID_WORD_ERR, 2,
         "word at line %d in %s too long"},
        {"tab", lines({"ca\tt"}), ORTH_INVALID_WORD_ERR, 1, "invalid word at line %d in %s"},
        {"byte 0x81", lines({"a", "caf\x81"}), ORTH_INVALID_WORD_ERR, 2, "invalid word at line %d in %s"},
        {"byte 0xA0",
         lines({"a\xA0"
                "b"}),
         ORTH_INVALID_WORD_ERR, 1, "invalid word at line %d in %s"},
        {"NUL", std::string("ab\0c\r\n", 6), ORTH_INVALID_WORD_ERR, 1, "invalid word at line %d in %s"},
        {"out of sequence before invalid", lines({"b", "a\t"}), ORTH_OUT_OF_SEQUENCE_ERR, 2,
         "word at line %d in %s out of sequence "},
    };
    TempDir dir;
    for (const ListFailure& c : cases) {
        Session s;
        std::string out = dir.file("out.clx"), list = dir.file("list.txt");
        writeBytes(list, c.list);
        ASSERT_EQ(ORTH_CompressLexInit(s, out.c_str(), nullptr, 0x616D, nullptr), 0);
        // Capturing starts after Init and ends before the session closes, so the single expected
        // message is all that File may log.
        LogCapture log;
        int32_t line = -1;
        EXPECT_EQ(ORTH_CompressLexFile(s, list.c_str(), &line), c.result) << c.name;
        EXPECT_EQ(line, c.line) << c.name;
        char expected[600];
        std::snprintf(expected, sizeof expected, c.log, c.line, list.c_str());
        EXPECT_EQ(log.messages(), std::vector<std::string>{expected}) << c.name;
        // A refused word does not spoil the compression: End still succeeds.
        EXPECT_EQ(ORTH_CompressLexEnd(s), 0);
    }
    // The limits themselves are accepted: 63 bytes, a space, the highest byte, punctuation.
    Compression fine = compress({lines({"# words", "", w63.c_str(), "x y", "\xE9t\xE9", "\xFF\x92s"})});
    // The list is in order only if bytes compare as unsigned: x is 0x78 and the next word starts
    // with 0xE9, which as a signed char would be negative and sort first.
    EXPECT_EQ(fine.files, std::vector<int16_t>{0});
    EXPECT_EQ(fine.lineNumbers, std::vector<int32_t>{6});
}

TEST(Compressor, SuffixFileFillsTheSimpleThenTheExtendedTable) {
    // 32 suffixes after a comment: the 31st and 32nd are extended suffixes 0 and 1.
    std::string suffixes = "# suffixes\r\n";
    // Thirty entries fill the simple table exactly, so whatever follows goes to the extended one.
    for (int i = 0; i < 30; ++i) suffixes += "q" + std::to_string(i) + "\r\n";
    suffixes += "zz\r\nq5\r\n";
    // Both words have the key cat, leaving the tails q5 and zz, one for each table.
    Compression run = compress({lines({"catq5", "catzz"})}, suffixes.c_str());
    EXPECT_EQ(run.suffixLines, 31);  // the comment line and the 30 simple suffixes
    // q5 is in both tables: the simple one wins.
    EXPECT_EQ(dataOf(run.bytes), hexBytes("00 07 | 00 01 00"));
    // Only a whole remainder after the shared bytes matches, the longest first; suffixes are
    // cut to 8 bytes; an empty line is a suffix too (and never used).
    Compression order = compress({lines({"aaamatoes12", "aaamatoes123", "bedroom", "bedrooms", "tomatoes"})},
                                 "\r\nroom\r\ntoes\r\nrooms\r\nmatoes123\r\n");
    EXPECT_EQ(order.suffixLines, 5);
    // Each word is the number of tail bytes shared with the previous word of its segment, the
    // remaining letters, and an ending code: 0 for none, 1 plus a number for an extended suffix,
    // or a simple suffix's index plus 2. The tail matoes12 is suffix 4, hence 00 06. The next word
    // shares 8 bytes and adds 3, hence 08 33 00. In tomatoes the letter a is written and toes,
    // suffix 2, ends it with 04. The empty line holds index 0.
    EXPECT_EQ(dataOf(order.bytes), hexBytes("00 06 | 08 33 00 | 00 03 | 04 73 00 | 00 61 04"));
    Compression plain = compress({lines({"a"})}, nullptr);
    EXPECT_EQ(plain.suffixLines, -1);  // untouched without a suffix file
    EXPECT_EQ(dataOf(plain.bytes), hexBytes("00 00"));
    // An index entry takes 11 bytes: the key padded with zeros to three, then the segment's offset
    // and length. The word a is all key, so its segment is the two bytes 00 00 at offset 0.
    EXPECT_EQ(plain.bytes.substr(plain.bytes.size() - 11), hexBytes("61 00 00 | 00 00 00 00 | 00 00 00 02"));
    // The suffix tables are written even when both are empty.
    EXPECT_NE(plain.bytes.find(hexBytes("00 00 00 03 | 00 00 00 08 | 00 00 00 00 | 00 00 00 00")), std::string::npos);
}

TEST(Compressor, CallsOutOfOrderAndFailedInit) {
    TempDir dir;
    Session s;
    std::string out = dir.file("out.clx"), list = dir.file("list.txt");
    writeBytes(list, kWorkedWords);
    LogCapture log;
    int32_t line = 7;
    EXPECT_EQ(ORTH_CompressLexEnd(s), 0);
    EXPECT_EQ(ORTH_CompressLexFile(s, list.c_str(), &line), ORTH_NOT_SUPPORTED_ERR);
    // End returns the error for a bad session without logging it, unlike Init, File and Abort, so
    // the expected log has no line for this call.
    EXPECT_EQ(ORTH_CompressLexEnd(-1), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_CompressLexInit(-1, out.c_str(), nullptr, 0, nullptr), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_CompressLexFile(-1, list.c_str(), &line), ORTH_BAD_SESSION_ID_ERR);
    ORTH_CompressLexAbort(-1);
    ORTH_CompressLexAbort(s);  // nothing to abort
    std::string noDir = dir.file("none/out.clx"), noSuffixes = dir.file("none.txt"), noList = dir.file("nl.txt");
    EXPECT_EQ(ORTH_CompressLexInit(s, noDir.c_str(), nullptr, 0, nullptr), ORTH_FILE_ACCESS_ERR);
    // The state stays, its output closed: File has nowhere to write and End reports the failure.
    EXPECT_EQ(ORTH_CompressLexFile(s, list.c_str(), &line), ORTH_NOT_SUPPORTED_ERR);
    // End reports the failed Init once and drops the state, which is why the second End finds
    // nothing to do and returns 0.
    EXPECT_EQ(ORTH_CompressLexEnd(s), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(ORTH_CompressLexEnd(s), 0);  // the state is gone
    EXPECT_EQ(ORTH_CompressLexInit(s, out.c_str(), noSuffixes.c_str(), 0, nullptr), ORTH_FILE_ACCESS_ERR);
    EXPECT_EQ(ORTH_CompressLexEnd(s), ORTH_NOT_SUPPORTED_ERR);
    ASSERT_EQ(ORTH_CompressLexInit(s, out.c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(ORTH_CompressLexFile(s, noList.c_str(), &line), ORTH_FILE_ACCESS_ERR);
    // The line number is reset even when the list can't be opened, so the earlier 7 does not
    // survive.
    EXPECT_EQ(line, 0);
    ORTH_CompressLexAbort(s);
    EXPECT_EQ(ORTH_CompressLexEnd(s), 0);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "ORTH_CompressLexFile: call ORTH_CompressLexInit first",
                                  "ORTH_CompressLexInit: bad session id -1",
                                  "ORTH_CompressLexFile: bad session id -1",
                                  "ORTH_CompressLexAbort: bad session id -1",
                                  "can't open " + noDir,
                                  "ORTH_CompressLexFile: call ORTH_CompressLexInit first",
                                  "LexSq_Init not called",
                                  "can't open " + noSuffixes,
                                  "LexSq_Init not called",
                                  "can't open " + noList,
                              }));
}

TEST(Compressor, InitAgainStartsAfreshAndAbortLeavesThePartialFile) {
    TempDir dir;
    Session s;
    std::string first = dir.file("first.clx"), out = dir.file("out.clx"), list = dir.file("list.txt");
    std::string suffixes = dir.file("suffixes.txt");
    writeBytes(list, kWorkedWords);
    writeBytes(suffixes, "s\r\ning\r\n");
    // This first compression differs in output, language and suffixes and is never ended. Had any
    // of its words survived the second Init, the same list would be refused as repeated or the
    // bytes would differ.
    ASSERT_EQ(ORTH_CompressLexInit(s, first.c_str(), nullptr, 0, nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexFile(s, list.c_str(), nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexInit(s, out.c_str(), suffixes.c_str(), 0x616D, nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexFile(s, list.c_str(), nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexEnd(s), 0);
    EXPECT_EQ(readBytes(out), kWorkedFile);

    ASSERT_EQ(ORTH_CompressLexInit(s, out.c_str(), suffixes.c_str(), 0x616D, nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexFile(s, list.c_str(), nullptr), 0);
    ORTH_CompressLexAbort(s);
    // Everything up to the segments is on disk; there is no index.
    EXPECT_EQ(readBytes(out), kWorkedFile.substr(0, kWorkedFile.size() - kWorkedIndex.size()).replace(57, 1, "\x05"));
    // Closing a session aborts its compression (the sanitizer build sees any leak).
    int16_t t = ORTH_OpenSession();
    // A plain id rather than a Session object, so that the test can close it while the compression
    // is open and check the result.
    ASSERT_EQ(ORTH_CompressLexInit(t, out.c_str(), suffixes.c_str(), 0x616D, nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexFile(t, list.c_str(), nullptr), 0);
    EXPECT_EQ(ORTH_CloseSession(t), 0);
    EXPECT_EQ(readBytes(out).size(), kWorkedFile.size() - kWorkedIndex.size());
}

TEST(Compressor, MemoryAndWriteFailures) {
    TempDir dir;
    Session s;
    std::string out = dir.file("out.clx"), list = dir.file("list.txt");
    writeBytes(list, kWorkedWords);
    LogCapture log;
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_CompressLexInit(s, out.c_str(), nullptr, 0, nullptr), ORTH_OUT_OF_MEMORY_ERR);
    // The failed Init leaves the session usable, and a new Init succeeds.
    ASSERT_EQ(ORTH_CompressLexInit(s, out.c_str(), nullptr, 0, nullptr), 0);
    orth::test::failAllocationAt(3);  // the word list's file record, segment at, segment cat
    int32_t line = 0;
    EXPECT_EQ(ORTH_CompressLexFile(s, list.c_str(), &line), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(0);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(ORTH_CompressLexEnd(s), 0);
    // A write refused by the disk is reported, not passed off as a complete file.
    ASSERT_EQ(ORTH_CompressLexInit(s, out.c_str(), nullptr, 0, nullptr), 0);
    ASSERT_EQ(ORTH_CompressLexFile(s, list.c_str(), &line), 0);
    // Armed only after File has succeeded, so the first write refused is one made by End.
    orth::test::failIoAt(orth::test::IoFault::Write, 1);
    EXPECT_EQ(ORTH_CompressLexEnd(s), ORTH_FILE_WRITE_ERR);
    orth::test::resetIoFaults();
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"ORTH_CompressLexInit: out of memory",
                                                        "addSegment: out of memory", "error writing to " + out}));
}

TEST(Compressor, RefusesMoreSegmentsThanTheIndexCounts) {
    // 65,536 words of three letters, each its own segment.
    std::string words;
    int n = 0;
    // The range A to z has 58 characters, enough for 195,112 combinations, so the count stops the
    // loops. Counting up in byte order yields the words already sorted and without repeats.
    for (char a = 'A'; a <= 'z' && n < 65536; ++a)
        for (char b = 'A'; b <= 'z' && n < 65536; ++b)
            for (char c = 'A'; c <= 'z' && n < 65536; ++c, ++n) words += std::string{a, b, c} + "\r\n";
    LogCapture log;
    Compression run = compress({words});
    EXPECT_EQ(run.files, std::vector<int16_t>{ORTH_NOT_SUPPORTED_ERR});
    // A segment is added when the next word arrives or the list ends, so the one too many is
    // refused at the end of the list, with the last line still current.
    EXPECT_EQ(run.lineNumbers, std::vector<int32_t>{65536});
    EXPECT_EQ(compressorLines(log), std::vector<std::string>{"addSegment: more than 65535 segments"});
    EXPECT_EQ(run.end, 0);
    // The index closes the file as a four-byte count followed by its 11-byte entries, so stepping
    // back over 65,535 entries and four bytes lands on the count. The segments accepted before the
    // failure are all in it.
    EXPECT_EQ(run.bytes.substr(run.bytes.size() - 65535 * 11 - 4, 4), be32(65535));
}
