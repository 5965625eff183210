// The lexicon calls as a host sees them, on temporary lexicons and on files whose kind is
// decided from their first bytes.
#include <string>
#include <vector>

#include "clx_fixture.h"
#include "engine/alloc.h"
#include "lexicon/lexicon.h"
#include "support.h"

using namespace orthtest;
using Lines = std::vector<std::string>;

namespace {

// A null path asks for a temporary lexicon, which takes the lowest free slot of the session; the
// returned id is that slot's number.
int16_t createTemporary(int16_t sid, int16_t language = 0x616D) { return ORTH_CreateLex(sid, nullptr, language); }

// The whole listing of a lexicon, as ORTH_GetLex writes it.
std::string listing(int16_t sid, int16_t lex) {
    // The size is asked for first because it counts every byte of the listing, with the final NUL.
    // A comparison must therefore spell out that NUL too, which is why the expected strings are
    // built with an explicit length.
    int32_t size = 0;
    EXPECT_EQ(ORTH_GetLexInfo(sid, lex, &size, nullptr, nullptr), 0);
    // A negative size is an error code and becomes an empty buffer. The 0x7E fill makes any byte
    // that ORTH_GetLex leaves unwritten show up in the comparison.
    std::string buffer(static_cast<size_t>(size > 0 ? size : 0), '\x7e');
    EXPECT_GE(ORTH_GetLex(sid, lex, buffer.data(), size), 0);
    return buffer;
}

// A file of `size` bytes whose bytes 256 to 259 hold `mark` little-endian (when it is long enough).
std::string markedFile(size_t size, uint32_t mark) {
    std::string bytes(size, 'w');
    // The low byte goes first, so 0x57000001 is stored as 01 00 00 57. A file of 259 bytes has
    // room for offsets 256 to 258 only and loses the 0x57, which leaves the mark incomplete.
    for (size_t i = 0; i < 4 && 256 + i < size; ++i) bytes[256 + i] = static_cast<char>((mark >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

TEST(LexiconCalls, SlotsAreReusedFromTheLowest) {
    Session s;
    LogCapture log;
    EXPECT_EQ(createTemporary(s), 0);
    EXPECT_EQ(createTemporary(s), 1);
    EXPECT_EQ(createTemporary(s), 2);
    EXPECT_EQ(ORTH_CloseLex(s, 1), 0);
    EXPECT_EQ(ORTH_CloseLex(s, 1), ORTH_BAD_LEX_ID_ERR);
    // Slot 1 is the only gap between 0 and 2, so it is filled before the table goes on to 3.
    EXPECT_EQ(createTemporary(s), 1);
    EXPECT_EQ(createTemporary(s), 3);
    EXPECT_EQ(ORTH_CreateLex(s, "", 0x616D), 4);  // an empty path also means a temporary lexicon
    // A null path is logged as "temporary lex", but an empty path is printed as it stands, which
    // leaves two spaces before "created" in the last line.
    EXPECT_EQ(log.messages(),
              (Lines{"ORTH_CreateLex: temporary lex created; id=0", "ORTH_CreateLex: temporary lex created; id=1",
                     "ORTH_CreateLex: temporary lex created; id=2", "ORTH_CloseLex: closing 1",
                     "ORTH_CloseLex: bad lex id 1", "ORTH_CreateLex: temporary lex created; id=1",
                     "ORTH_CreateLex: temporary lex created; id=3", "ORTH_CreateLex:  created; id=4"}));
}

// Every call checks the session first and the lexicon second, each under its own name.
TEST(LexiconCalls, BadHandlesAreRejectedInOrder) {
    Session s;
    int16_t lex = createTemporary(s);
    ASSERT_EQ(lex, 0);
    // A session that was opened and closed again gives an id that was valid once, a different case
    // from -1, which cannot be one.
    int16_t closed = ORTH_OpenSession();
    ASSERT_EQ(ORTH_CloseSession(closed), 0);
    char buffer[64];
    int32_t size;
    // The lambdas capture nothing, so they convert to plain function pointers. This gives seven
    // calls with different parameters one shape, and each can be run against the same bad handles.
    struct Call {
        const char* name;
        int32_t (*run)(int16_t sid, int16_t lex, char* buffer, int32_t* size);
    } calls[] = {
        {"ORTH_CloseLex", [](int16_t sid, int16_t l, char*, int32_t*) -> int32_t { return ORTH_CloseLex(sid, l); }},
        {"ORTH_ClearLex", [](int16_t sid, int16_t l, char*, int32_t*) -> int32_t { return ORTH_ClearLex(sid, l); }},
        {"ORTH_AddToLex",
         [](int16_t sid, int16_t l, char*, int32_t*) -> int32_t { return ORTH_AddToLex(sid, l, "w", 'i', nullptr); }},
        {"ORTH_DelFromLex",
         [](int16_t sid, int16_t l, char*, int32_t*) -> int32_t { return ORTH_DelFromLex(sid, l, "w"); }},
        {"ORTH_FindLexWord",
         [](int16_t sid, int16_t l, char* b, int32_t*) -> int32_t { return ORTH_FindLexWord(sid, l, "w", b, 64); }},
        {"ORTH_GetLex",
         [](int16_t sid, int16_t l, char* b, int32_t*) -> int32_t { return ORTH_GetLex(sid, l, b, 64); }},
        {"ORTH_GetLexInfo",
         [](int16_t sid, int16_t l, char*, int32_t* z) -> int32_t {
             return ORTH_GetLexInfo(sid, l, z, nullptr, nullptr);
         }},
    };
    LogCapture log;
    for (const Call& c : calls) {
        const std::string name = c.name;
        // In the first two rows the session is bad. The second has a bad lexicon as well and still
        // expects the session error, which proves the order of the checks. The other rows use the
        // open session, where lexicon 0 is the only valid id.
        struct Case {
            int16_t sid, lex;
            int32_t result;
            std::string line;
        } cases[] = {
            {closed, lex, ORTH_BAD_SESSION_ID_ERR, name + ": bad session id " + std::to_string(closed)},
            {-1, -1, ORTH_BAD_SESSION_ID_ERR, name + ": bad session id -1"},
            {s, -1, ORTH_BAD_LEX_ID_ERR, name + ": bad lex id -1"},
            {s, 1, ORTH_BAD_LEX_ID_ERR, name + ": bad lex id 1"},  // the table's count
            {s, 5, ORTH_BAD_LEX_ID_ERR, name + ": bad lex id 5"},  // allocated room, no slot
        };
        for (const Case& k : cases) {
            log.clear();
            EXPECT_EQ(c.run(k.sid, k.lex, buffer, &size), k.result) << name << " " << k.sid << " " << k.lex;
            EXPECT_EQ(log.messages(), Lines{k.line});
        }
    }
    // Nothing above touched the one open lexicon.
    EXPECT_EQ(ORTH_GetLex(s, lex, buffer, 64), 0);
}

TEST(LexiconCalls, UnknownActionIsRefusedBeforeTheSessionIsChecked) {
    Session s;
    int16_t lex = createTemporary(s);
    LogCapture log;
    // The row with session -1 expects the same error and line as the row with a good session, so
    // the action is looked at first. The value 'a' + 256 is 353, whose low byte alone would be the
    // valid 'a'; cutting the action to a char before the check would let it through.
    struct Case {
        int16_t sid;
        int16_t action;
        std::string line;
    } cases[] = {
        {s, 'x', "ORTH_AddToLex: unknown action 120"},       {-1, 'x', "ORTH_AddToLex: unknown action 120"},
        {s, 0, "ORTH_AddToLex: unknown action 0"},           {s, 'I', "ORTH_AddToLex: unknown action 73"},
        {s, 'a' + 256, "ORTH_AddToLex: unknown action 353"},  // the whole 16 bits count
        {s, -97, "ORTH_AddToLex: unknown action -97"},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(ORTH_AddToLex(c.sid, lex, "word", c.action, nullptr), ORTH_UNKNOWN_ACTION_ERR) << c.action;
        EXPECT_EQ(log.messages(), Lines{c.line});
    }
    log.clear();
    // These six letters are the accepted actions, and a find returns the stored letter itself. The
    // words wa and wA, or wc and wC, differ only in case and stay separate entries because the
    // session is case sensitive by default.
    for (char action : std::string("aAcCie")) {
        std::string word = std::string("w") + action;
        EXPECT_EQ(ORTH_AddToLex(s, lex, word.c_str(), action, nullptr), 0) << action;
        EXPECT_EQ(ORTH_FindLexWord(s, lex, word.c_str(), nullptr, 0), action);
    }
    EXPECT_EQ(log.messages(), Lines{});  // adds and finds that succeed write nothing
}

// The default options strip possessives; add and find see the normalised word, delete does not.
TEST(LexiconCalls, PossessivesAreStrippedOnAddAndFindButNotOnDelete) {
    Session s;
    int16_t lex = createTemporary(s);
    ASSERT_EQ(ORTH_GetOption(s, ORTH_STRIP_POSSESSIVES_OPT), 1);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "John's", 'i', nullptr), 0);
    // Byte 0x92 is the curly apostrophe of the Windows-1252 code page. It is cut like the plain
    // one, and a capital S after it counts as well.
    ASSERT_EQ(ORTH_AddToLex(s, lex, "Mary\x92S", 'e', nullptr), 0);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "James'", 'i', nullptr), 0);
    // The entries take 8, 7 and 7 bytes with their NULs and the final NUL makes 23. James' lost
    // only its apostrophe, since its s stands before it.
    EXPECT_EQ(listing(s, lex), std::string("James\ti\0John\ti\0Mary\te\0\0", 23));
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "John's", nullptr, 0), 'i');
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "John\x92s", nullptr, 0), 'i');
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "Mary", nullptr, 0), 'e');
    {
        LogCapture log;
        // The stored key is John, and the delete compares the word exactly as given, so the
        // possessive form misses although a find with the same text succeeds.
        EXPECT_EQ(ORTH_DelFromLex(s, lex, "John's"), ORTH_NOT_FOUND_ERR);
        EXPECT_EQ(log.messages(), Lines{"ORTH_DelFromLex: returning -3"});
    }
    EXPECT_EQ(ORTH_DelFromLex(s, lex, "John"), 0);
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "John's", nullptr, 0), ORTH_NOT_FOUND_ERR);

    // Without the option the word is kept whole; a lone apostrophe is never cut.
    ORTH_SetOption(s, ORTH_STRIP_POSSESSIVES_OPT, 0);
    ASSERT_EQ(ORTH_ClearLex(s, lex), 0);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "John's", 'i', nullptr), 0);
    // Switching the option changes how later words are read, not the entries already stored, so
    // John's stays in the lexicon under its full spelling.
    ORTH_SetOption(s, ORTH_STRIP_POSSESSIVES_OPT, 1);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "'", 'i', nullptr), 0);
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "John's", nullptr, 0), ORTH_NOT_FOUND_ERR);  // looked up as John
    // Both entries are there, 4 and 9 bytes plus the final NUL. John's is therefore still stored,
    // even though the find above could not reach it with stripping on.
    EXPECT_EQ(listing(s, lex), std::string("'\ti\0John's\ti\0\0", 14));
}

TEST(LexiconCalls, WordsAreCutTo63CharactersOnAddAndFind) {
    Session s;
    int16_t lex = createTemporary(s);
    const std::string longWord(70, 'q');
    ASSERT_EQ(ORTH_AddToLex(s, lex, longWord.c_str(), 'i', nullptr), 0);
    EXPECT_EQ(listing(s, lex), std::string(63, 'q') + std::string("\ti\0\0", 4));
    // The 73 characters are cut to the same 63 letters as the stored word and so match it;
    // anything after the 63rd character plays no part in a find.
    EXPECT_EQ(ORTH_FindLexWord(s, lex, (longWord + "zzz").c_str(), nullptr, 0), 'i');
    // The delete does not cut its word, so 70 letters are compared with the stored 63 and miss. A
    // caller has to pass the stored form, as the next line does.
    EXPECT_EQ(ORTH_DelFromLex(s, lex, longWord.c_str()), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_DelFromLex(s, lex, longWord.substr(0, 63).c_str()), 0);
}

// A host that passes no word gets an answer, not a crash: nothing is added, found or deleted.
TEST(LexiconCalls, AMissingWordIsNeitherAddedNorFound) {
    Session s;
    int16_t lex = createTemporary(s);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "cat", 'a', "dog"), 0);
    EXPECT_EQ(ORTH_AddToLex(s, lex, nullptr, 'i', nullptr), ORTH_INVALID_WORD_ERR);
    GuardedBuffer other(8);
    EXPECT_EQ(ORTH_FindLexWord(s, lex, nullptr, other.data(), 8), ORTH_NOT_FOUND_ERR);
    // All eight fill bytes are still there, so a find without a word leaves the caller's buffer
    // alone.
    EXPECT_EQ(other.str(), std::string(8, '\x7e'));
    EXPECT_EQ(ORTH_DelFromLex(s, lex, nullptr), ORTH_NOT_FOUND_ERR);
    // The action letter and the other word stand together without a separator, so "adog" is action
    // a followed by dog. That is 9 bytes with the NUL, and the final NUL makes 10.
    EXPECT_EQ(listing(s, lex), std::string("cat\tadog\0\0", 10));
}

TEST(LexiconCalls, FindFollowsTheSessionsCaseSensitivity) {
    Session s;
    int16_t lex = createTemporary(s);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "teh", 'a', "the"), 0);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "Teh", 'C', "The"), 0);
    LogCapture log;
    ASSERT_EQ(ORTH_GetOption(s, ORTH_CASE_SENSITIVE_OPT), 1);
    GuardedBuffer other(8);
    // Only teh and Teh are stored, so with case sensitivity on the all-capital spelling matches
    // neither of them.
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "TEH", other.data(), 8), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(other.str(), std::string(8, '\x7e'));  // a miss writes nothing
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "teh", other.data(), 8), 'a');
    EXPECT_EQ(other.str(), "the");
    ORTH_SetOption(s, ORTH_CASE_SENSITIVE_OPT, 0);
    // The buffer of 3 bytes has room for two letters and the NUL, so The is cut to Th. The result
    // is still the action, so the caller is not told about the cut.
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "TEH", other.data(), 3), 'C');  // Teh sorts before teh
    EXPECT_EQ(other.str(), "Th");
    EXPECT_TRUE(other.guardsIntact());
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "tea", other.data(), 8), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(log.messages(), Lines{});  // not finding a word is not logged
}

TEST(LexiconCalls, GetLexWritesTheListingOrRefusesASmallBuffer) {
    Session s;
    int16_t lex = createTemporary(s, 0x6672);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "teh", 'a', "the"), 0);
    ASSERT_EQ(ORTH_AddToLex(s, lex, "cat", 'i', nullptr), 0);
    int32_t size = 0;
    int16_t format = -1, language = 0;
    EXPECT_EQ(ORTH_GetLexInfo(s, lex, &size, &format, &language), 0);
    // "cat", tab, "i" and NUL take 6 bytes, "teh", tab, "athe" and NUL take 9, and the NUL that
    // closes the listing makes 16. The entries are sorted, not kept in the order they were added.
    EXPECT_EQ(size, 16);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(language, 0x6672);
    // Each of the three results is optional, and asking for none of them still succeeds for a
    // valid lexicon.
    EXPECT_EQ(ORTH_GetLexInfo(s, lex, nullptr, nullptr, nullptr), 0);

    LogCapture log;
    GuardedBuffer exact(16);
    // A buffer of exactly the reported size is enough, and the result is the number of entries,
    // not of bytes.
    EXPECT_EQ(ORTH_GetLex(s, lex, exact.data(), 16), 2);
    EXPECT_EQ(std::string(exact.data(), 16), std::string("cat\ti\0teh\tathe\0\0", 16));
    EXPECT_TRUE(exact.guardsIntact());
    EXPECT_EQ(log.messages(), Lines{});

    GuardedBuffer small(15);
    // Both entries together take exactly 15 bytes, yet the second is not begun: an entry is
    // written only if the closing NUL would fit after it. On this error the buffer holds whole
    // entries but no end mark, so it must not be read as a listing.
    EXPECT_EQ(ORTH_GetLex(s, lex, small.data(), 15), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(std::string(small.data(), 7), std::string("cat\ti\0\x7e", 7));  // first entry, no final NUL
    EXPECT_TRUE(small.guardsIntact());
    // A null buffer counts as too small whatever size is passed with it.
    EXPECT_EQ(ORTH_GetLex(s, lex, nullptr, 100), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(log.messages(), (Lines{"ORTH_GetLex: returning -8", "ORTH_GetLex: returning -8"}));

    ASSERT_EQ(ORTH_ClearLex(s, lex), 0);
    EXPECT_EQ(ORTH_GetLexInfo(s, lex, &size, nullptr, nullptr), 0);
    // An empty lexicon still has the closing NUL, so a listing needs at least one byte.
    EXPECT_EQ(size, 1);
    GuardedBuffer one(1);
    EXPECT_EQ(ORTH_GetLex(s, lex, one.data(), 1), 0);
    EXPECT_EQ(one.data()[0], '\0');
    EXPECT_TRUE(one.guardsIntact());
}

// The kind is read from the first bytes only; the name plays no part.
TEST(LexiconCalls, KindIsDetectedFromTheFirstBytes) {
    TempDir dir;
    // Bytes 57 00 05 01 at the start decide for the compressed kind, even when a mark follows at
    // offset 256. Otherwise a mark of 0x57000001 to 0x57000006 or 0x57000400 to 0x57000402 means a
    // kind that is not supported, and the rows sit on the edges of both ranges. The mark needs a
    // file of at least 260 bytes; everything else, an empty file included, is taken as text.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t kind;
    } cases[] = {
        {"main.tlx", std::string("\x57\x00\x05\x01", 4), orth::CompressedLexiconKind},
        {"magic-and-mark", std::string("\x57\x00\x05\x01", 4) + markedFile(296, 0x57000001).substr(4),
         orth::CompressedLexiconKind},
        {"little-endian-magic", std::string("\x01\x05\x00\x57", 4), orth::TextLexiconKind},
        {"three-bytes-of-magic", std::string("\x57\x00\x05", 3), orth::TextLexiconKind},
        {"empty.clx", "", orth::TextLexiconKind},
        {"user.tlx", "teh\tathe\r\n", orth::TextLexiconKind},
        {"mark-300", markedFile(300, 0x57000001), ORTH_NOT_SUPPORTED_ERR},
        {"mark-259", markedFile(259, 0x57000001), orth::TextLexiconKind},
        {"mark-260", markedFile(260, 0x57000006), ORTH_NOT_SUPPORTED_ERR},
        {"mark-7", markedFile(300, 0x57000007), orth::TextLexiconKind},
        {"mark-0", markedFile(300, 0x57000000), orth::TextLexiconKind},
        {"mark-3ff", markedFile(300, 0x570003FF), orth::TextLexiconKind},
        {"mark-400", markedFile(300, 0x57000400), ORTH_NOT_SUPPORTED_ERR},
        {"mark-402", markedFile(300, 0x57000402), ORTH_NOT_SUPPORTED_ERR},
        {"mark-403", markedFile(300, 0x57000403), orth::TextLexiconKind},
        {"mark-big-endian", markedFile(300, 0x01000057), orth::TextLexiconKind},
    };
    for (const Case& c : cases) {
        writeBytes(dir.file(c.name), c.bytes);
        EXPECT_EQ(orth::detectLexiconKind(dir.file(c.name).c_str()), c.kind) << c.name;
    }
    // The same return value carries either a kind or a negative error code, so a caller has to
    // test for an error before using it as a kind.
    EXPECT_EQ(orth::detectLexiconKind(dir.file("missing").c_str()), ORTH_FILE_OPEN_ERR);
}

// A file that cannot be opened or is of an unread kind leaves its slot free for the next lexicon.
TEST(LexiconCalls, FailedOpenLeavesNoSlotInUse) {
    Session s;
    TempDir dir;
    const std::string missing = dir.file("missing.tlx"), foreign = dir.file("foreign.lex");
    writeBytes(foreign, markedFile(300, 0x57000001));
    // This fills slot 0, so the opens below would take slot 1, the one checked afterwards.
    ASSERT_EQ(createTemporary(s), 0);
    LogCapture log;
    EXPECT_EQ(ORTH_OpenLex(s, missing.c_str(), 0), ORTH_FILE_OPEN_ERR);
    EXPECT_EQ(ORTH_OpenLex(s, foreign.c_str(), 0), ORTH_NOT_SUPPORTED_ERR);
    // Unlike ORTH_CreateLex, an open has no temporary form, so a null path is a file that cannot
    // be opened and is logged as an empty name.
    EXPECT_EQ(ORTH_OpenLex(s, nullptr, 0), ORTH_FILE_OPEN_ERR);
    EXPECT_EQ(log.messages(), (Lines{"ORTH_OpenLex(" + missing + "): returning -4",
                                     "ORTH_OpenLex(" + foreign + "): returning -13", "ORTH_OpenLex(): returning -4"}));
    EXPECT_EQ(ORTH_CloseLex(s, 1), ORTH_BAD_LEX_ID_ERR);
    // Three failed opens used up no ids, so the next lexicon gets 1.
    EXPECT_EQ(createTemporary(s), 1);

    // One byte short of the mark, the same file is an ordinary text lexicon.
    writeBytes(foreign, markedFile(259, 0x57000001));
    log.clear();
    // Slots 0 and 1 are both taken by now, which makes 2 the lowest free one.
    EXPECT_EQ(ORTH_OpenLex(s, foreign.c_str(), 0), 2);
    EXPECT_EQ(log.messages(), Lines{"ORTH_OpenLex: " + foreign + " opened; id=2"});
    int16_t format = -1;
    EXPECT_EQ(ORTH_GetLexInfo(s, 2, nullptr, &format, nullptr), 0);
    EXPECT_EQ(format, 1);
}

// Each allocation of a create in turn fails: -12 with the lines of the failure, and no
// half-open slot (the create that finally succeeds gets the id the first one would have).
TEST(LexiconCalls, AllocationFailuresGiveOutOfMemoryAndNoHalfOpenSlot) {
    Session s;
    LogCapture log;
    long failures = 0;
    // Each round makes a later allocation fail, until nth is larger than the number a create needs
    // and the call succeeds. The limit of 10 ends the loop if that never happens.
    for (long nth = 1;; ++nth) {
        ASSERT_LT(nth, 10);
        log.clear();
        orth::test::failAllocationAt(nth);
        int16_t lex = createTemporary(s);
        // Zero switches the failure off again. This comes straight after the call under test, so
        // that an allocation in the checks or in the next create is not the one that fails.
        orth::test::failAllocationAt(0);
        if (lex >= 0) {
            EXPECT_EQ(lex, 0);
            break;
        }
        ++failures;
        EXPECT_EQ(lex, ORTH_OUT_OF_MEMORY_ERR);
        EXPECT_EQ(log.messages(), (Lines{"out of memory", "ORTH_CreateLex: returning -12"}));
        // The id is checked before the buffer, so the null buffer does not matter; the bad id
        // error shows that slot 0 was not left open.
        EXPECT_EQ(ORTH_GetLex(s, 0, nullptr, 0), ORTH_BAD_LEX_ID_ERR);
    }
    EXPECT_GE(failures, 1);

    // The session's table holds six slots before it must grow.
    for (int16_t id = 1; id < 6; ++id) ASSERT_EQ(createTemporary(s), id);
    TempDir dir;
    const std::string file = dir.file("any.tlx");
    writeBytes(file, "");
    struct Case {
        std::string line;
        int16_t (*run)(int16_t sid, const char* path);
    } cases[] = {
        {"ORTH_CreateLex: Out of memory", [](int16_t sid, const char*) { return createTemporary(sid); }},
        {"ORTH_OpenLex: Out of memory", [](int16_t sid, const char* path) { return ORTH_OpenLex(sid, path, 0); }},
    };
    // Growing the table is the first allocation of both calls, and its failure has a log line of
    // its own, without the number -12. The first failure leaves the table full at its old size, so
    // the second call has to grow it again and meets the same case.
    for (const Case& c : cases) {
        log.clear();
        orth::test::failAllocationAt(1);
        EXPECT_EQ(c.run(s, file.c_str()), ORTH_OUT_OF_MEMORY_ERR) << c.line;
        orth::test::failAllocationAt(0);
        EXPECT_EQ(log.messages(), (Lines{"out of memory", c.line}));
    }
    EXPECT_EQ(ORTH_GetLex(s, 6, nullptr, 0), ORTH_BAD_LEX_ID_ERR);
    // After two failed attempts to grow, the table is still usable and hands out the next id as if
    // nothing had happened.
    EXPECT_EQ(createTemporary(s), 6);

    // An add that cannot copy its word fails quietly and changes nothing.
    ASSERT_EQ(ORTH_AddToLex(s, 6, "cat", 'i', nullptr), 0);
    log.clear();
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_AddToLex(s, 6, "dog", 'i', nullptr), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(0);
    EXPECT_EQ(log.messages(), Lines{});
    EXPECT_EQ(listing(s, 6), std::string("cat\ti\0\0", 7));
}

TEST(LexiconCalls, ClosingTheSessionClosesItsLexicons) {
    // The session is opened by hand, not through the Session helper, because closing it is the
    // step under test.
    int16_t s = ORTH_OpenSession();
    ASSERT_GE(s, 0);
    for (int16_t id = 0; id < 3; ++id) ASSERT_EQ(createTemporary(s), id);
    ASSERT_EQ(ORTH_AddToLex(s, 0, "teh", 'a', "the"), 0);
    ASSERT_EQ(ORTH_CloseLex(s, 1), 0);
    LogCapture log;
    ASSERT_EQ(ORTH_CloseSession(s), 0);
    // The lexicons are closed in slot order before the session itself is reported closed. Slot 1
    // was already closed and is passed over, so it has no line here.
    EXPECT_EQ(log.messages(), (Lines{"ORTH_CloseSession: closing lexId 0", "ORTH_CloseSession: closing lexId 2",
                                     "ORTH_CloseSession: Session " + std::to_string(s) + " closed"}));
}

// A main dictionary answers finds only; everything that would change or list it is refused.
TEST(LexiconCalls, CompressedLexiconIsReadOnly) {
    Session s;
    TempDir dir;
    const std::string path = dir.file("named-like-a-user-lexicon.tlx");  // the name plays no part
    writeBytes(path, kWorkedFile);
    ASSERT_EQ(createTemporary(s), 0);
    LogCapture log;
    int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
    ASSERT_EQ(lex, 1);
    EXPECT_EQ(log.messages(), Lines{"ORTH_OpenLex: " + path + " opened; id=1"});

    log.clear();
    GuardedBuffer other(8);
    // A word in a main dictionary is reported with the ignore action, the same answer that an
    // entry stored with 'i' gives in a text lexicon.
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "catalogs", other.data(), 8), ORTH_IGNORE_ACTION);
    EXPECT_EQ(other.str(), std::string(8, '\x7e'));  // a main dictionary has no other words
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "cow", other.data(), 8), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(ORTH_AddToLex(s, lex, "cow", 'i', nullptr), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(ORTH_ClearLex(s, lex), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(ORTH_DelFromLex(s, lex, "cat"), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(ORTH_GetLex(s, lex, other.data(), 8), ORTH_NOT_SUPPORTED_ERR);
    EXPECT_EQ(other.str(), std::string(8, '\x7e'));
    EXPECT_TRUE(other.guardsIntact());
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "cat", nullptr, 0), ORTH_IGNORE_ACTION);  // nothing was removed
    int32_t size = 0;
    int16_t format = -1, language = 0;
    EXPECT_EQ(ORTH_GetLexInfo(s, lex, &size, &format, &language), 0);
    // The call itself succeeds and still fills in format and language; only the size carries an
    // error code. A caller must check for a negative size before allocating a buffer from it.
    EXPECT_EQ(size, ORTH_NOT_SUPPORTED_ERR);
    // Format 0 is the compressed kind and 1 the text kind.
    EXPECT_EQ(format, 0);
    EXPECT_EQ(language, 0x616D);
    // All four changing or listing calls return the same error, but only the delete and the
    // listing write a line for it; the add and the clear are refused without one.
    EXPECT_EQ(log.messages(), (Lines{"ORTH_DelFromLex: returning -13", "ORTH_GetLex: returning -13"}));

    log.clear();
    EXPECT_EQ(ORTH_CloseLex(s, lex), 0);
    EXPECT_EQ(log.messages(), Lines{"ORTH_CloseLex: closing 1"});
    EXPECT_EQ(ORTH_FindLexWord(s, lex, "cat", nullptr, 0), ORTH_BAD_LEX_ID_ERR);
}

// Each allocation of opening a main dictionary in turn fails: the opener's result (mostly -12)
// is passed on with the call's closing line, and the slot stays free for the open that succeeds.
TEST(LexiconCalls, FailedOpenerLeavesTheSlotFree) {
    Session s;
    TempDir dir;
    const std::string path = dir.file("main.clx");
    writeBytes(path, kWorkedFile);
    LogCapture log;
    long outOfMemory = 0;
    // As in the create test, a later allocation fails in each round until the open succeeds.
    // Reading a main dictionary may take more of them, hence the higher limit of 50.
    for (long nth = 1;; ++nth) {
        ASSERT_LT(nth, 50);
        log.clear();
        orth::test::failAllocationAt(nth);
        int16_t lex = ORTH_OpenLex(s, path.c_str(), 0);
        orth::test::failAllocationAt(0);
        if (lex >= 0) {
            EXPECT_EQ(lex, 0);
            break;
        }
        // Not every failed allocation has to surface as -12, so these are only counted, and at
        // least one is required at the end.
        if (lex == ORTH_OUT_OF_MEMORY_ERR) ++outOfMemory;
        auto m = log.messages();
        ASSERT_FALSE(m.empty());
        // Only the last line is compared, because the lines before it depend on which allocation
        // failed. It must show the same code that the call returned.
        EXPECT_EQ(m.back(), "ORTH_OpenLex(" + path + "): returning " + std::to_string(lex)) << nth;
        EXPECT_EQ(ORTH_CloseLex(s, 0), ORTH_BAD_LEX_ID_ERR) << nth;
    }
    EXPECT_GE(outOfMemory, 1);
    // The lexicon opened after all the failures also answers, so the earlier rounds left nothing
    // behind that disturbs it.
    EXPECT_EQ(ORTH_FindLexWord(s, 0, "dogs", nullptr, 0), ORTH_IGNORE_ACTION);
}
