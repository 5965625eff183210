/*
 * Writes lexicon files byte by byte into a temporary directory, opens them with Reader and checks
 * lookup answers, cache contents and exact log lines. Opening validates the sections and the
 * index; the bytes of a segment are read when it is loaded, from a file opened again by its path,
 * so a test can rewrite or break the file under an open Reader. A LogCapture has to exist before
 * the call whose messages it checks. An injected fault that nothing triggers would stay pending,
 * so the tests clear faults before the next step that should succeed.
 */
#include "lexicon/compressed_lexicon.h"

#include <functional>

#include "clx_fixture.h"
#include "engine/alloc.h"
#include "platform/platform.h"
#include "support.h"

using namespace orthtest;

// ORTH_IGNORE_ACTION is the answer for a word that was found. The stored words are all lower case,
// so a case-sensitive lookup needs an exact match, while the insensitive one accepts any mix of
// cases.
TEST(CompressedLexicon, WorkedFileAnswersCaseSensitiveAndInsensitiveLookups) {
    TempDir dir;
    std::string path = dir.file("worked.clx");
    writeBytes(path, kWorkedFile);
    Reader r(path);
    ASSERT_EQ(r.result(), 0);
    EXPECT_EQ(r.lex().languageId, 0x616D);
    EXPECT_EQ(r.lex().segmentCount, 4u);
    // at and do are shorter than the three key bytes and stand in the index as keys padded with
    // zeros; the longer words have to be assembled from a key, a tail and perhaps a suffix.
    for (const char* w : {"at", "cat", "catalog", "catalogs", "cats", "do", "dog", "dogs"})
        EXPECT_EQ(r.find(w, true), ORTH_IGNORE_ACTION) << w;
    // Near misses: ca and a are only the start of keys, catal stops inside a stored word, dogg and
    // catalogss run past one, and zzz sorts after the last key. The empty string gets the same
    // plain answer.
    for (const char* w : {"Cat", "ca", "dogg", "a", "catalogss", "catal", "cast", "dot", "", "zzz"})
        EXPECT_EQ(r.find(w, true), ORTH_NOT_FOUND_ERR) << w;
    for (const char* w : {"CAT", "Catalogs", "DO", "cAtS", "At", "dOGS"})
        EXPECT_EQ(r.find(w, false), ORTH_IGNORE_ACTION) << w;
    for (const char* w : {"CA", "CATALOGSS", "D", "doggs"}) EXPECT_EQ(r.find(w, false), ORTH_NOT_FOUND_ERR) << w;
}

// decodeSegment returns 1 when the visitor answers 0, which counts as a match. A negative answer
// also ends the walk but yields 0, the same as running out of words.
TEST(CompressedLexicon, VisitorSeesEveryWordInOrderAndCanStopTheWalk) {
    TempDir dir;
    std::string path = dir.file("worked.clx");
    writeBytes(path, kWorkedFile);
    Reader r(path);
    ASSERT_EQ(r.result(), 0);
    int32_t i = orth::findSegment(r.lex(), orth::segmentKeyOf("catalog"));
    // Index 0 is a valid position and -1 means no such key, so this check has to come before the
    // subscript.
    ASSERT_GE(i, 0);
    orth::SegmentDescriptor& cat = *r.lex().segments[i];
    // A lookup loads its segment itself; calling decodeSegment directly needs the load done first,
    // because a freshly opened lexicon has no segment in memory.
    ASSERT_EQ(orth::loadSegment(r.lex(), cat), 0);

    struct Walk {
        std::vector<std::string> words;
        size_t stopAt;
        int stopWith;
    };
    auto visit = [](const char* search, const char* word, void* data) {
        auto* w = static_cast<Walk*>(data);
        EXPECT_STREQ(search, "probe");
        w->words.push_back(word);
        // stopAt is compared after the push, so 2 stops on catalog, the second word. With 0 the
        // comparison is never true, as the size is at least 1 here, and the walk runs to the end.
        return w->words.size() == w->stopAt ? w->stopWith : 1;
    };
    Walk all{{}, 0, 0};
    EXPECT_EQ(orth::decodeSegment(r.lex(), cat, "probe", visit, &all), 0);
    // An entry starts with the number of tail bytes kept from the previous word and ends with a
    // suffix code, 0 for none. After key cat, 00 00 gives cat; 00 alog 00 gives catalog; 04 02
    // keeps alog and adds code 2, the first simple suffix s; 00 02 keeps nothing and gives cats.
    EXPECT_EQ(all.words, (std::vector<std::string>{"cat", "catalog", "catalogs", "cats"}));
    Walk match{{}, 2, 0};
    EXPECT_EQ(orth::decodeSegment(r.lex(), cat, "probe", visit, &match), 1);
    EXPECT_EQ(match.words.size(), 2u);
    Walk refuse{{}, 3, -1};
    EXPECT_EQ(orth::decodeSegment(r.lex(), cat, "probe", visit, &refuse), 0);
    EXPECT_EQ(refuse.words.size(), 3u);
    // cow would sort between cat and do, so the search has to report absence and not a
    // neighbouring position.
    EXPECT_EQ(orth::findSegment(r.lex(), orth::segmentKeyOf("cow")), -1);
    EXPECT_EQ(orth::findSegment(r.lex(), orth::segmentKeyOf("at")), 0);
}

// The segments at, cat, do and dog take 2, 12, 2 and 4 bytes; the budgets below are chosen around
// the 12 of cat.
TEST(CompressedLexicon, BudgetBoundsTheCacheAndEvictsTheLeastRecentlyUsed) {
    TempDir dir;
    std::string path = dir.file("worked.clx");
    writeBytes(path, kWorkedFile);
    {
        // The budget must hold the largest segment, so 11 is refused while opening, before any
        // lookup could need cat.
        LogCapture log;
        Reader r(path, 11);
        EXPECT_EQ(r.result(), ORTH_OUT_OF_MEMORY_ERR);
        EXPECT_EQ(log.messages(), std::vector<std::string>{path + ": segment size 12 > budget 11"});
    }
    {
        Reader r(path, 12);
        ASSERT_EQ(r.result(), 0);
        EXPECT_EQ(r.find("cats", true), ORTH_IGNORE_ACTION);
        EXPECT_EQ(r.find("dogs", true), ORTH_IGNORE_ACTION);  // 12 + 4 > 12
        EXPECT_EQ(r.present(), "dog");
    }
    // With 14 bytes cat leaves 2 free, too few for the 4 of dog, so cat is evicted and 10 are
    // free. Loading cat again needs 12, which evicts dog in turn.
    Reader r(path, 14);
    ASSERT_EQ(r.result(), 0);
    EXPECT_EQ(r.find("catalog", true), ORTH_IGNORE_ACTION);
    EXPECT_EQ(r.present(), "cat");
    EXPECT_EQ(r.lex().cacheRemaining, 2);
    EXPECT_EQ(r.find("dog", true), ORTH_IGNORE_ACTION);
    EXPECT_EQ(r.present(), "dog");
    EXPECT_EQ(r.find("cat", true), ORTH_IGNORE_ACTION);
    EXPECT_EQ(r.present(), "cat");
    // Two small segments fit beside each other; the older of them leaves first.
    EXPECT_EQ(r.find("catalogs", true), ORTH_IGNORE_ACTION);
    EXPECT_EQ(r.find("dogs", true), ORTH_IGNORE_ACTION);  // evicts cat: 2 free
    EXPECT_EQ(r.find("do", true), ORTH_IGNORE_ACTION);    // no segment load for a short word
    EXPECT_EQ(r.present(), "dog");
    EXPECT_EQ(r.find("DOg", false), ORTH_IGNORE_ACTION);
    // 14 less the 4 bytes of dog. Loading the 2-byte segment of do would have left 8, and DOg is
    // answered from the copy already cached.
    EXPECT_EQ(r.lex().cacheRemaining, 10);
}

// Zero and negative budgets both mean no limit, so loading dog must leave cat in place.
TEST(CompressedLexicon, UnlimitedCacheKeepsEverySegmentUsed) {
    TempDir dir;
    std::string path = dir.file("worked.clx");
    writeBytes(path, kWorkedFile);
    for (int32_t budget : {0, -5}) {
        Reader r(path, budget);
        ASSERT_EQ(r.result(), 0);
        EXPECT_EQ(r.find("cats", true), ORTH_IGNORE_ACTION);
        EXPECT_EQ(r.find("dogs", true), ORTH_IGNORE_ACTION);
        EXPECT_EQ(r.present(), "cat,dog");
        // Once in memory a segment needs no file.
        orth::test::failIoAt(orth::test::IoFault::Open, 1);
        EXPECT_EQ(r.find("catalog", true), ORTH_IGNORE_ACTION);
        // A lookup served from memory opens no file, so the armed fault is still pending and would
        // otherwise hit the next Reader of the loop.
        orth::test::resetIoFaults();
    }
}

// One row of the table: the complete file contents, the result of opening it and the single log
// line expected. The log text carries its own leading colon or space because the messages differ
// in that.
struct OpenFailure {
    const char* name;
    std::string bytes;
    int16_t result;
    std::string log;  // after the path
};

// A missing, repeated or inconsistent section is a format error, a character size other than 1 is
// not supported, and a file that ends while a table is being read is a read error. The result and
// the log line are checked together, so a file refused for the wrong reason fails the test.
TEST(CompressedLexicon, OpenRefusesBrokenFilesWithTheirResultAndLogLine) {
    const std::string magic = be32(0x57000501);
    const std::string head = magic + kLanguageSection + kSizeSection;
    // The explicit length 6 keeps the zero bytes that end each suffix; a plain C string would stop
    // after s. The body is 4 + 6 + 4 = 14 bytes: simple table length, simple table, extended table
    // length.
    const std::string suffixes = section(3, be32(6) + std::string("s\0ing\0", 6) + be32(0));
    // The index has 8 bytes of id and length, 4 of count, then entries of 11: three key bytes,
    // offset and size. So substr(12) is all the entries and substr(12 + 11, 11) is the entry of
    // cat.
    const std::string index = kWorkedIndex, data = kWorkedData;
    // Most size cases are off by a small amount. Four index entries need 4 + 4 * 11 = 48 bytes, so
    // a count of 5 or 3 contradicts the section length. The segment dog starts at 16 and takes 4
    // bytes, so a data body of 19 is one short. Keys must rise strictly, which rules out both a
    // swapped and a repeated pair.
    const std::vector<OpenFailure> cases = {
        {"empty", "", ORTH_BAD_FORMAT_ERR, ": error reading magic number"},
        {"three bytes", magic.substr(0, 3), ORTH_BAD_FORMAT_ERR, ": error reading magic number"},
        {"wrong magic", be32(0x12345678) + kLanguageSection, ORTH_BAD_FORMAT_ERR,
         ": magic number 0x12345678 != 0x57000501"},
        {"magic only", magic, ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"no index", head + suffixes + data, ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"no data", head + suffixes + index, ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"no segments", head + data + section(4, be32(0)), ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"no language", magic + kSizeSection + data + index, ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"no character size", magic + kLanguageSection + data + index, ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"section length missing", head + be32(3) + "\0\0", ORTH_BAD_FORMAT_ERR, ": error reading section length"},
        {"two-byte characters", magic + kLanguageSection + section(2, be32(2)) + data + index, ORTH_NOT_SUPPORTED_ERR,
         ": Unicode lexicon not supported"},
        {"four-byte characters", magic + kLanguageSection + section(2, be32(4)) + data + index, ORTH_NOT_SUPPORTED_ERR,
         ": character size 4 not supported"},
        {"character size 0x10001", magic + kLanguageSection + section(2, be32(0x10001)) + data + index,
         ORTH_NOT_SUPPORTED_ERR, ": character size 65537 not supported"},
        {"simple table cut short", head + be32(3) + be32(14) + be32(6) + "s", ORTH_FILE_READ_ERR, ": read error"},
        {"extended length cut short", head + be32(3) + be32(14) + be32(0) + "\0\0", ORTH_FILE_READ_ERR, ": read error"},
        {"index cut short", head + data + be32(4) + be32(48) + be32(4) + index.substr(12, 20), ORTH_FILE_READ_ERR,
         ": read error"},
        {"index count cut short", head + data + be32(4) + be32(48) + "\0\0", ORTH_FILE_READ_ERR, ": read error"},
        // Structure that contradicts itself is refused rather than trusted.
        {"index count beyond its section", head + data + section(4, be32(5) + index.substr(12)), ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"index count below its section", head + data + section(4, be32(3) + index.substr(12)), ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"huge index count", head + data + section(4, be32(0x80000000u)), ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"segment beyond the data", head + section(5, kWorkedData.substr(8, 19)) + index, ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"data section cut short", head + index + be32(5) + be32(20) + kWorkedData.substr(8, 19), ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"keys out of order", head + data + section(4, be32(2) + index.substr(12 + 11, 11) + index.substr(12, 11)),
         ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"repeated key", head + data + section(4, be32(2) + index.substr(12, 11) + index.substr(12, 11)),
         ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"suffix lengths disagree with the section",
         head + section(3, be32(6) + std::string("s\0ing\0", 6) + be32(0) + "x") + data + index, ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"simple table beyond the section", head + be32(3) + be32(8) + be32(6) + std::string("s\0ing\0", 6) + be32(0),
         ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"simple table of 65536", head + be32(3) + be32(8 + 65536) + be32(65536), ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
        {"language section of 5 bytes", magic + section(1, be32(0x616D) + "x") + kSizeSection + data + index,
         ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"repeated index", head + suffixes + data + index + index, ORTH_BAD_FORMAT_ERR, " invalid compressed lexicon"},
        {"section beyond any file", head + be32(9) + be32(0xFFFFFFF0u), ORTH_BAD_FORMAT_ERR,
         " invalid compressed lexicon"},
    };
    TempDir dir;
    // The same path is rewritten for each case, and a new LogCapture per pass keeps the messages
    // of one case out of the next.
    for (const OpenFailure& c : cases) {
        std::string path = dir.file("bad.clx");
        writeBytes(path, c.bytes);
        LogCapture log;
        Reader r(path);
        EXPECT_EQ(r.result(), c.result) << c.name;
        EXPECT_EQ(log.messages(), std::vector<std::string>{path + c.log}) << c.name;
    }
    // A file that can't be opened has its own result, and its message holds the path in the
    // middle, so it doesn't fit the table above.
    LogCapture log;
    std::string missing = dir.file("missing.clx");
    Reader r(missing);
    EXPECT_EQ(r.result(), ORTH_FILE_OPEN_ERR);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"file open(" + missing + ") failed"});
}

TEST(CompressedLexicon, UnknownSectionsAndEmptySuffixTablesAreAccepted) {
    TempDir dir;
    std::string path = dir.file("extra.clx");
    // The worked file with an unknown section (id 9, three bytes) between the suffixes and the data.
    std::string bytes = kWorkedFile;
    // The search matches the whole data section with its id, so the insertion lands on a section
    // boundary. It moves the data by 8 + 3 = 11 bytes, yet the index stays valid because segment
    // offsets count from the start of the data body.
    bytes.insert(kWorkedFile.find(kWorkedData), section(9, "xyz"));
    writeBytes(path, bytes);
    {
        Reader r(path);
        ASSERT_EQ(r.result(), 0);
        EXPECT_EQ(r.find("catalogs", true), ORTH_IGNORE_ACTION);
    }
    // Without the suffix tables no suffix code is valid: a word that uses one is not found, the rest is.
    writeBytes(path, be32(0x57000501) + kLanguageSection + kSizeSection + kWorkedData + kWorkedIndex);
    Reader r(path);
    ASSERT_EQ(r.result(), 0);
    // catalog ends with code 0 and needs no table, while catalogs ends with code 2, which now
    // points at nothing.
    EXPECT_EQ(r.find("catalog", true), ORTH_IGNORE_ACTION);
    EXPECT_EQ(r.find("catalogs", true), ORTH_NOT_FOUND_ERR);
}

// If opening makes n allocations, passes 1 to n fail and pass n + 1 succeeds and ends the loop.
// Reader closes only a successful opening, so a failed one has to release everything itself.
TEST(CompressedLexicon, OutOfMemoryWhileOpeningLeavesNothingAllocated) {
    TempDir dir;
    std::string path = dir.file("worked.clx");
    writeBytes(path, kWorkedFile);
    // Every allocation of opening fails in turn; ASan's leak check proves the clean-up.
    for (long nth = 1;; ++nth) {
        LogCapture log;
        orth::test::failAllocationAt(nth);
        Reader r(path);
        // On the successful pass the chosen allocation was never reached, so the fault must be
        // disarmed before anything else allocates.
        orth::test::failAllocationAt(0);
        if (r.result() == 0) break;
        // the file layer's own record first: a file there but without memory is not missing
        EXPECT_EQ(r.result(), ORTH_OUT_OF_MEMORY_ERR) << nth;
        EXPECT_EQ(log.messages(), std::vector<std::string>{path + ": out of memory"}) << nth;
        // Keeps the loop finite should opening never succeed.
        ASSERT_LT(nth, 20);
    }
}

// A lookup has no separate result for a failed load: the caller sees not found and only the log
// tells the cause. The three failures use one Reader, which shows that a failed load is tried
// again at the next lookup.
TEST(CompressedLexicon, SegmentLoadFailuresCountAsNotFound) {
    TempDir dir;
    std::string path = dir.file("worked.clx");
    writeBytes(path, kWorkedFile);
    Reader r(path);
    ASSERT_EQ(r.result(), 0);
    LogCapture log;
    orth::test::failAllocationAt(1);
    EXPECT_EQ(r.find("cats", true), ORTH_NOT_FOUND_ERR);
    orth::test::failAllocationAt(0);
    orth::test::failIoAt(orth::test::IoFault::Open, 1);
    EXPECT_EQ(r.find("cats", true), ORTH_NOT_FOUND_ERR);
    orth::test::resetIoFaults();
    // 12 bytes past the section start are 8 of header, the 2 of segment at and the first 2 of cat.
    // The index read at opening still promises 12 bytes for cat, so the load runs into the end of
    // the file.
    writeBytes(path, kWorkedFile.substr(0, kWorkedFile.find(kWorkedData) + 12));  // cut inside segment cat
    EXPECT_EQ(r.find("CATS", false), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"loadSeg: out of memory", path + ": can't open", path + ": read error"}));
    writeBytes(path, kWorkedFile);
    // The Reader opened before the failures works again once the file is whole, so no failed load
    // left cat marked as present.
    EXPECT_EQ(r.find("cats", true), ORTH_IGNORE_ACTION);
}

// Segment bytes that no compressor writes: the word must not be found and nothing may be read
// or written outside a buffer (the sanitizer build checks the second part).
TEST(CompressedLexicon, MalformedSegmentsAnswerNotFound) {
    // With the key cat this makes 63 bytes, the longest word allowed; one more byte is too many.
    const std::string sixty(60, 'x');
    // Lengths are given where a segment holds zero bytes. In the suffix case cat and 59 bytes make
    // 62, and code 3, ed, would bring it to 64. In the shared prefix case catab is valid, but the
    // next entry asks for 3 bytes of the tail ab, which has 2.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"word longer than 63 bytes", std::string("\0", 1) + sixty + "y" + std::string("\0", 1)},
        {"suffix longer than the room left", std::string("\0", 1) + sixty.substr(0, 59) + "\x03"},
        {"simple suffix beyond its table", std::string("\0\x04", 2)},
        {"extended suffix beyond its table", std::string("\0\x01\x01", 3)},
        {"extended code without its number", std::string("\0\x01", 2)},
        {"shared prefix longer than the previous tail", std::string("\0ab\0\x03z\0", 7)},
        {"first word sharing bytes", std::string("\x01z\0", 3)},
        {"word cut short", std::string("\0zz", 3)},
    };
    TempDir dir;
    for (const auto& [name, segment] : cases) {
        std::string path = dir.file("bad.clx");
        // Simple codes start at 2, so s is 2, ed is 3 and code 4 lies beyond the table. The
        // extended table holds only x, so code 1 followed by number 1 lies beyond that one.
        std::string suffixes = section(3, be32(5) + std::string("s\0ed\0", 5) + be32(2) + std::string("x\0", 2));
        writeBytes(path, be32(0x57000501) + kLanguageSection + kSizeSection + suffixes + section(5, segment) +
                             section(4, be32(1) + "cat" + be32(0) + be32(static_cast<uint32_t>(segment.size()))));
        Reader r(path);
        // Opening succeeds because the index and section sizes agree; the contents of a segment
        // are not judged until it is decoded.
        ASSERT_EQ(r.result(), 0) << name;
        // These are the words a careless decoder might produce: catzz from the unterminated word,
        // cat with 60 x from a truncated one, catx or cats from a wrong suffix, catabz or catz
        // from ignoring the bad shared length.
        for (const std::string& w :
             std::vector<std::string>{"catzz", "cat" + sixty, "catx", "catabz", "catz", "cats"}) {
            EXPECT_EQ(r.find(w.c_str(), true), ORTH_NOT_FOUND_ERR) << name << " " << w;
            EXPECT_EQ(r.find(w.c_str(), false), ORTH_NOT_FOUND_ERR) << name << " " << w;
        }
    }
}
