/*
 * Checks an in-memory word list against literal tables, exact byte listings and a std::map used as
 * a model. Each test owns a Lex, which pairs create with destroy, adds words with an action code
 * and an optional other word, and reads them back by search, iteration or listing. Two tests also
 * make a chosen allocation fail through failAllocationAt, whose setting is put back to 0 right
 * after the add it is meant for. Guarded buffers show whether a call wrote outside the room it was
 * given.
 */
#include "lexicon/memory_lexicon.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "support.h"

using orth::LexEntry;
using orth::MemoryLexicon;

namespace {

// A memory lexicon that lives for one test.
struct Lex : MemoryLexicon {
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor. A failed create is therefore reported while the test body still runs.
    Lex() { EXPECT_EQ(create(16, 0x616D), 0); }
    ~Lex() { destroy(); }
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (const LexEntry& e : *this) out.push_back(e.word);
        return out;
    }
    std::string list() const {
        // The filler byte is not a NUL, so a byte that listWords leaves unwritten shows up as a
        // difference when the listing is compared.
        std::string buffer(static_cast<size_t>(listSize()), '\x7e');
        EXPECT_EQ(listWords(buffer.data(), listSize()), size());
        return buffer;
    }
};

}  // namespace

// The order is that of unsigned bytes: "Apple" (0x41) and "Zebra" (0x5A) come before the small
// letters, and 0xE9 comes last, where a signed comparison would put it first. The second "apple"
// adds no entry.
TEST(MemoryLexicon, KeepsEntriesInByteOrderWithoutFolding) {
    Lex lex;
    for (const char* w : {"apple", "Zebra", "Apple", "\xE9t\xE9", "app", "apples", "apple"})
        ASSERT_EQ(lex.addWord(w, 'i', nullptr), 0);
    EXPECT_EQ(lex.words(), (std::vector<std::string>{"Apple", "Zebra", "app", "apple", "apples", "\xE9t\xE9"}));
    EXPECT_EQ(lex.lowerBound("apple"), 3);
    // "applf" is not stored; it would go after "apple" (3) and "apples" (4), hence 5. A word above
    // all the others gives the size, so a caller must check the index before using it.
    EXPECT_EQ(lex.lowerBound("applf"), 5);
    EXPECT_EQ(lex.lowerBound("\xFF"), lex.size());
}

// "Apple" is added second but sorts first, so a search that ignores case must answer 'e' and not
// 'i', whichever spelling is asked for.
TEST(MemoryLexicon, CaseInsensitiveFindTakesTheFirstEntryInByteOrder) {
    Lex lex;
    ASSERT_EQ(lex.addWord("apple", 'i', nullptr), 0);
    ASSERT_EQ(lex.addWord("Apple", 'e', nullptr), 0);
    ASSERT_EQ(lex.addWord("\xC9t\xE9", 'a', "summer"), 0);
    struct Case {
        const char* word;
        bool caseSensitive;
        int16_t action;
    } cases[] = {
        {"apple", true, 'i'},
        {"Apple", true, 'e'},
        {"APPLE", true, ORTH_NOT_FOUND_ERR},
        {"APPLE", false, 'e'},
        {"aPPle", false, 'e'},
        {"\xE9t\xE9", false, 'a'},
        {"\xC9T\xC9", false, 'a'},
        {"\xE9t\xE9", true, ORTH_NOT_FOUND_ERR},
        {"appl", false, ORTH_NOT_FOUND_ERR},
        {"apples", false, ORTH_NOT_FOUND_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lex.findWord(c.word, c.caseSensitive, nullptr, 0), c.action) << c.word << " " << c.caseSensitive;
    // 0xDF and 0xFF are a case pair in the character table; 0xD7 (multiplication sign) is no letter.
    ASSERT_EQ(lex.addWord("\xFF", 'i', nullptr), 0);
    ASSERT_EQ(lex.addWord("x\xF7", 'i', nullptr), 0);
    // Found through the entry 0xFF just added. The next check asks for 0xD7 where 0xF7 is stored:
    // they differ by 0x20, as many case pairs do, but neither is a letter, so they must not match.
    EXPECT_EQ(lex.findWord("\xDF", false, nullptr, 0), 'i');
    EXPECT_EQ(lex.findWord("x\xD7", false, nullptr, 0), ORTH_NOT_FOUND_ERR);
}

TEST(MemoryLexicon, AddingTheSameWordReplacesItsEntry) {
    Lex lex;
    ASSERT_EQ(lex.addWord("teh", 'a', "the"), 0);
    ASSERT_EQ(lex.addWord("cat", 'i', nullptr), 0);
    ASSERT_EQ(lex.addWord("teh", 'i', nullptr), 0);
    ASSERT_EQ(lex.size(), 2);
    // Index 1 is "teh", after "cat". The replacement carries no other word, and the old "the" must
    // not survive it.
    EXPECT_EQ(lex[1].otherWord, nullptr);
    orthtest::GuardedBuffer other(8);
    EXPECT_EQ(lex.findWord("teh", true, other.data(), 8), 'i');
    // A found entry without another word still writes an empty string, so the caller never reads
    // stale text from the buffer.
    EXPECT_EQ(other.str(), "");
    EXPECT_TRUE(other.guardsIntact());
}

// The size counts the terminating NUL: 4 bytes just hold "the", 3 leave "th" and 1 leaves the
// empty string. The action is returned in full even when the text is cut.
TEST(MemoryLexicon, OtherWordIsCutToTheBuffer) {
    Lex lex;
    ASSERT_EQ(lex.addWord("teh", 'a', "the"), 0);
    struct Case {
        int16_t size;
        std::string expected;
    } cases[] = {{64, "the"}, {4, "the"}, {3, "th"}, {1, ""}};
    for (const Case& c : cases) {
        orthtest::GuardedBuffer other(static_cast<size_t>(c.size));
        EXPECT_EQ(lex.findWord("teh", false, other.data(), c.size), 'a');
        EXPECT_EQ(other.str(), c.expected) << c.size;
        EXPECT_TRUE(other.guardsIntact()) << c.size;
    }
    // No room at all: nothing is written.
    orthtest::GuardedBuffer none(0);
    EXPECT_EQ(lex.findWord("teh", false, none.data(), 0), 'a');
    EXPECT_TRUE(none.guardsIntact());
}

TEST(MemoryLexicon, DeleteIsExactAndKeepsTheOrder) {
    Lex lex;
    for (const char* w : {"a", "b", "c", "d"}) ASSERT_EQ(lex.addWord(w, 'i', nullptr), 0);
    // Deleting heeds case, unlike a search that ignores it. "bb" would sort between two entries
    // and "z" after the last one, so both places where a failed search can end are covered.
    EXPECT_EQ(lex.deleteWord("B"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(lex.deleteWord("bb"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(lex.deleteWord("z"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(lex.deleteWord("b"), 0);
    EXPECT_EQ(lex.deleteWord("b"), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(lex.words(), (std::vector<std::string>{"a", "c", "d"}));
    int32_t capacity = lex.entries.capacity;
    EXPECT_EQ(lex.clearWords(), 0);
    EXPECT_EQ(lex.size(), 0);
    // Clearing drops the entries but keeps the array's room; the checks below show that the
    // cleared lexicon finds nothing old and takes new words.
    EXPECT_EQ(lex.entries.capacity, capacity);
    EXPECT_EQ(lex.findWord("a", false, nullptr, 0), ORTH_NOT_FOUND_ERR);
    EXPECT_EQ(lex.addWord("a", 'e', nullptr), 0);
    EXPECT_EQ(lex.findWord("a", true, nullptr, 0), 'e');
}

TEST(MemoryLexicon, ListsEveryEntryByteForByte) {
    Lex lex;
    EXPECT_EQ(lex.listSize(), 1);
    EXPECT_EQ(lex.list(), std::string(1, '\0'));
    ASSERT_EQ(lex.addWord("teh", 'a', "the"), 0);
    ASSERT_EQ(lex.addWord("cat", 'i', nullptr), 0);
    // An entry is the word, a tab, the action byte, the other word if there is one, and a NUL; one
    // more NUL ends the list. That makes 6 bytes for "cat", 9 for "teh" and 1 at the end, 16 in
    // all. The length is given because the text contains NULs.
    const std::string expected("cat\ti\0teh\tathe\0\0", 16);
    EXPECT_EQ(lex.listSize(), 16);
    EXPECT_EQ(lex.list(), expected);
    // Only the low byte of an action goes into the list.
    ASSERT_EQ(lex.addWord("x", 0x0141, nullptr), 0);
    // "x" sorts last, so its entry starts at offset 15, where the final NUL used to be. The low
    // byte of 0x0141 is 0x41, which is 'A'.
    EXPECT_EQ(lex.list().substr(15), std::string("x\tA\0\0", 5));
}

// An entry is written only if the final NUL would still fit after it. With 15 bytes both entries
// would fill the buffer exactly, so only "cat" goes in; with 6 even "cat" stays out.
TEST(MemoryLexicon, ListNeedsRoomForTheFinalNul) {
    Lex lex;
    ASSERT_EQ(lex.addWord("cat", 'i', nullptr), 0);
    ASSERT_EQ(lex.addWord("teh", 'a', "the"), 0);
    struct Case {
        int32_t size;
        int32_t result;
        std::string written;  // what the buffer holds before the first untouched byte
    } cases[] = {
        {16, 2, std::string("cat\ti\0teh\tathe\0\0", 16)},
        {15, ORTH_BUFFER_TOO_SMALL_ERR, std::string("cat\ti\0", 6)},
        {7, ORTH_BUFFER_TOO_SMALL_ERR, std::string("cat\ti\0", 6)},
        {6, ORTH_BUFFER_TOO_SMALL_ERR, ""},
        {0, ORTH_BUFFER_TOO_SMALL_ERR, ""},
        {-5, ORTH_BUFFER_TOO_SMALL_ERR, ""},
    };
    for (const Case& c : cases) {
        // A negative size becomes no room here, since the cast alone would turn it into a huge
        // allocation; listWords still gets the negative value.
        size_t room = c.size > 0 ? static_cast<size_t>(c.size) : 0;
        orthtest::GuardedBuffer buffer(room);
        EXPECT_EQ(lex.listWords(buffer.data(), c.size), c.result) << c.size;
        EXPECT_EQ(std::string(buffer.data(), c.written.size()), c.written) << c.size;
        if (c.written.size() < room) {
            // After a failure the byte behind the last whole entry is still the filler, so the
            // partial list has no final NUL and must not be read as a complete one.
            EXPECT_EQ(buffer.data()[c.written.size()], '\x7e') << c.size;
        }
        EXPECT_TRUE(buffer.guardsIntact()) << c.size;
    }
}

// Adds, replacements, deletes and clears in a random order, some adds short of memory, against a
// map: every find answers as the map does, found or not, heeding case or not, which the set of
// words kept beside the entries (grown, shrunk by deletes, dropped when it cannot grow) must not
// change.
TEST(MemoryLexicon, FindsAnswerAsTheEntriesDoThroughAddsDeletesAndClears) {
    Lex lex;
    std::map<std::string, std::pair<int16_t, std::string>> model;
    // The fixed seed makes each run take the same steps, so a reported step number can be
    // reproduced.
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after a short cycle, so they are shifted
        // out before the remainder is taken.
        return (seed >> 8) % n;
    };
    // Words over two letters: many share their beginnings, and enough of them to make the index
    // grow several times and its probes run into each other.
    auto word = [&] {
        std::string w;
        // Lengths run from 1 to 9, which gives 1022 possible words. Over 6000 steps the same words
        // come back often enough for replacements and successful deletes.
        for (uint32_t n = 1 + next(9); n > 0; --n) w += "aB"[next(2)];
        return w;
    };
    for (int step = 0; step < 6000; ++step) {
        const uint32_t op = next(100);
        const std::string w = word();
        if (op < 55) {
            const auto action = static_cast<int16_t>("iea"[next(3)]);
            const std::string other = action == 'a' ? word() : "";
            if (next(20) == 0) orth::test::failAllocationAt(1 + next(4));
            const int16_t r = lex.addWord(w.c_str(), action, other.empty() ? nullptr : other.c_str());
            // Turned off at once, because an add may make fewer allocations than the number chosen
            // and would leave the failure waiting for a later call.
            orth::test::failAllocationAt(0);
            // Success is accepted even when a failure was set, and the model follows the result.
            // After a failed add the model stays as it was, so the finds below also check that
            // nothing changed.
            if (r == 0)
                model[w] = {action, other};
            else
                EXPECT_EQ(r, ORTH_OUT_OF_MEMORY_ERR);
        } else if (op < 80) {
            EXPECT_EQ(lex.deleteWord(w.c_str()), model.erase(w) ? 0 : ORTH_NOT_FOUND_ERR) << w;
        } else if (op == 80 && next(10) == 0) {
            lex.clearWords();
            model.clear();
        }
        const std::string asked = next(2) ? w : word();
        // The preset text tells two results apart: a miss leaves the buffer alone, while a hit
        // without another word empties it.
        char other[16] = "unchanged";
        const auto it = model.find(asked);
        ASSERT_EQ(lex.findWord(asked.c_str(), true, other, sizeof other),
                  it == model.end() ? ORTH_NOT_FOUND_ERR : it->second.first)
            << asked << " at step " << step;
        EXPECT_EQ(other, it == model.end() ? std::string("unchanged") : it->second.second) << asked;
        // Ignoring case: the first entry in byte order that matches.
        std::string cased = asked;
        for (char& c : cased)
            if (next(2)) c = c == 'a' ? 'A' : c == 'A' ? 'a' : c == 'B' ? 'b' : 'B';
        int16_t first = ORTH_NOT_FOUND_ERR;
        // std::map walks its strings in unsigned byte order, the order of the entries, so the
        // first match here is the one findWord must choose.
        for (const auto& [w, entry] : model)
            if (orth::compareNoCase(w.c_str(), cased.c_str()) == 0) {
                first = entry.first;
                break;
            }
        ASSERT_EQ(lex.findWord(cased.c_str(), false, nullptr, 0), first) << cased << " at step " << step;
        ASSERT_EQ(lex.size(), static_cast<int32_t>(model.size()));
    }
}

// Every allocation of an add in turn fails: -12, and the lexicon is as it was.
TEST(MemoryLexicon, FailedAddLeavesTheLexiconUnchanged) {
    Lex lex;
    ASSERT_EQ(lex.addWord("teh", 'a', "the"), 0);
    // Fills the array to its capacity, so that inserting "new" has to grow it.
    for (int i = 0; lex.entries.count < lex.entries.capacity; ++i)
        ASSERT_EQ(lex.addWord(("w" + std::to_string(100 + i)).c_str(), 'i', nullptr), 0);
    const std::string before = lex.list();
    for (const char* word : {"new", "teh"}) {  // an insert that must grow, and a replacement
        long nth = 1;
        for (;; ++nth) {
            // Ends the loop if the add keeps failing whichever allocation is hit.
            ASSERT_LT(nth, 10);
            orth::test::failAllocationAt(nth);
            int16_t r = lex.addWord(word, 'e', "other");
            orth::test::failAllocationAt(0);
            if (r == 0) break;
            EXPECT_EQ(r, ORTH_OUT_OF_MEMORY_ERR) << word << " " << nth;
            EXPECT_EQ(lex.list(), before) << word << " " << nth;
        }
        // The two copies fail first; an insert into a full array then fails to grow it.
        EXPECT_EQ(nth, word[0] == 'n' ? 4 : 3) << word;
        EXPECT_EQ(lex.findWord(word, true, nullptr, 0), 'e') << word;
        // Puts the starting content back for the next word: "new" is removed, or the replaced
        // "teh" is deleted and added again with its first action and other word. Otherwise the
        // comparison with before would fail.
        ASSERT_EQ(lex.deleteWord(word), 0);
        ASSERT_EQ(lex.addWord("teh", 'a', "the"), 0);
    }
}
