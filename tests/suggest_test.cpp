// ORTH_Suggest as a host calls it: small lexicons of each kind, the option bits that switch the
// stages, the depths at which each stage starts, and the rules of the caller's buffers.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "clx_fixture.h"
#include "engine/alloc.h"
#include "suggest/similarity.h"
#include "support.h"

using namespace orthtest;

namespace {

constexpr uint32_t kTypo = ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT;
constexpr uint32_t kPhonetic = ORTH_PHONETIC_SUGGESTIONS_OPT;
constexpr uint32_t kSplit = ORTH_SUGGEST_SPLIT_WORDS_OPT;
constexpr uint32_t kStrip = ORTH_STRIP_POSSESSIVES_OPT;

// The suggestion bits of the option word set to exactly `bits`; the checking bits keep their
// initial values unless the test changes them.
void suggestOptions(int16_t s, uint32_t bits) {
    for (uint32_t bit : {kTypo, kPhonetic, kSplit, kStrip}) ORTH_SetOption(s, bit, (bits & bit) ? 1 : 0);
}

using List = std::vector<std::pair<std::string, int16_t>>;

struct Result {
    int16_t result;
    List list;
};

// One call with guarded buffers; the strings are read back up to the empty one.
Result suggest(int16_t s, const char* word, int16_t depth, int16_t maximum = 16, int32_t size = 1024) {
    GuardedBuffer buffer(size > 0 ? static_cast<size_t>(size) : 0);
    std::vector<int16_t> scores(maximum > 0 ? static_cast<size_t>(maximum) + 4 : 4, int16_t(-999));
    Result r{ORTH_Suggest(s, word, depth, buffer.data(), size, scores.data(), maximum), {}};
    EXPECT_TRUE(buffer.guardsIntact()) << word;
    for (size_t i = maximum > 0 ? static_cast<size_t>(maximum) : 0; i < scores.size(); ++i)
        EXPECT_EQ(scores[i], -999) << "score written past the maximum for " << word;
    if (r.result == 0 && size > 0) {
        const char* p = buffer.data();
        for (size_t i = 0; *p; ++i, p += strlen(p) + 1) r.list.emplace_back(p, scores[i]);
    }
    return r;
}

List suggestions(int16_t s, const char* word, int16_t depth, int16_t maximum = 16) {
    Result r = suggest(s, word, depth, maximum);
    EXPECT_EQ(r.result, 0) << word;
    return r.list;
}

std::vector<std::string> words(const List& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.first);
    return out;
}

int16_t typo(const char* word, const char* candidate) { return orth::typographicalScore(word, candidate); }

// A session with the worked compressed lexicon (at cat catalog catalogs cats do dog dogs).
class WithCompressed : public testing::Test {
protected:
    void SetUp() override {
        path = dir.file("am.clx");
        writeBytes(path, kWorkedFile);
        ASSERT_GE(ORTH_OpenLex(s, path.c_str(), 0), 0);
    }
    TempDir dir;
    std::string path;
    Session s;
};

}  // namespace

TEST(Suggest, WorkedWordsTakeTheCaseAndEndingOfTheWord) {
    Session s;
    makeLex(s, {{"the"}, {"dogs"}, {"in"}});
    suggestOptions(s, kTypo | kStrip);
    // The transposition THE (73) and the scan's "the" (71, capitalised by the last pass) meet
    // side by side; the first of that spelling goes, so the later copy stays.
    ASSERT_EQ(typo("TEH", "THE"), 73);
    EXPECT_EQ(suggestions(s, "TEH", 50),
              (List{{"THE", typo("TEH", "the")}, {"DOGS", typo("TEH", "dogs")}, {"IN", typo("TEH", "in")}}));
    EXPECT_EQ(suggestions(s, "Teh", 50)[0], (std::pair<std::string, int16_t>{"The", typo("Teh", "the")}));
    // The edit found "the" for "teh" and keeps that score; the scan's weaker copy for "teh's" is
    // refused as a duplicate.
    EXPECT_EQ(suggestions(s, "teh's", 50)[0], (std::pair<std::string, int16_t>{"the's", typo("teh", "the")}));
    EXPECT_GT(typo("teh", "the"), typo("teh's", "the"));
    EXPECT_EQ(words(suggestions(s, "dgos'", 50))[0], "dogs'");  // already ends in s: only the apostrophe
    suggestOptions(s, kTypo);
    for (const auto& [word, score] : suggestions(s, "teh's", 50)) EXPECT_EQ(word.find('\''), std::string::npos) << word;
    // A one-letter word in capitals leaves the candidates' case alone.
    EXPECT_EQ(words(suggestions(s, "I", 50)), (std::vector<std::string>{"in", "the"}));
}

TEST(Suggest, StoredPossessivesGetNoSecondEnding) {
    Session s;
    suggestOptions(s, kTypo);  // stored as given, ending included
    makeLex(s, {{"tech's"}, {"techs"}});
    suggestOptions(s, kTypo | kStrip);
    EXPECT_EQ(suggestions(s, "teh's", 9),
              (List{{"tech's", typo("teh's", "tech's")}, {"techs'", typo("teh's", "techs")}}));
}

TEST(Suggest, SplitsIntoTwoCorrectWordsOfTwoLettersOrMore) {
    Session s;
    makeLex(s, {{"in"}, {"the"}, {"a"}, {"lot"}});
    suggestOptions(s, kSplit);
    EXPECT_EQ(suggestions(s, "inthe", 50), (List{{"in the", typo("inthe", "in the")}}));
    EXPECT_EQ(suggestions(s, "alot", 50), List{});
    suggestOptions(s, kTypo);
    for (const std::string& w : words(suggestions(s, "inthe", 100))) EXPECT_NE(w, "in the");
}

// The edits start at depth 10 (transpositions, deletions) and 30 (wildcard patterns); at 30 and
// below the compressed dictionary is scanned only when the memory lexicon offered nothing.
TEST_F(WithCompressed, DepthThresholds) {
    makeLex(s, {{"the"}});
    suggestOptions(s, kTypo);
    ASSERT_GT(typo("dgo", "the"), 0);
    ASSERT_GT(typo("cot", "the"), 0);
    ASSERT_GT(typo("dgo", "do"), typo("dgo", "dog"));
    struct {
        const char* word;
        int16_t depth;
        std::vector<std::string> expected;
    } cases[] = {
        {"dgo", 9, {"the"}},         // no edits: the memory scan fills the list
        {"dgo", 10, {"do", "dog"}},  // deletion and transposition pass the check
        {"cot", 10, {"the"}},        // no edit of cot is a word
        {"cot", 29, {"the"}},        //
        {"cot", 30, {"cat"}},        // c?t matches in the compressed lexicon
        {"xyz", 30, {"the"}},        // nothing from the edits, then the memory scan
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(suggestions(s, c.word, c.depth)), c.expected) << c.word << " " << c.depth;
    // Beyond 30 every lexicon is scanned, the compressed one included.
    std::vector<std::string> deep = words(suggestions(s, "cot", 31));
    EXPECT_NE(std::find(deep.begin(), deep.end(), "cats"), deep.end());
    EXPECT_NE(std::find(deep.begin(), deep.end(), "the"), deep.end());
}

TEST_F(WithCompressed, ShallowScanReachesTheDictionaryWhenNothingElseOffers) {
    suggestOptions(s, kTypo);
    const int16_t user = makeLex(s, {});
    auto has = [](const List& list, const char* word) {
        return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == word; }) != list.end();
    };
    EXPECT_TRUE(has(suggestions(s, "catt", 9), "cat"));
    ASSERT_EQ(ORTH_AddToLex(s, user, "catty", ORTH_IGNORE_ACTION, nullptr), 0);
    EXPECT_EQ(words(suggestions(s, "catt", 9)), (std::vector<std::string>{"catty"}));
    // Sound-alikes are wanted: the dictionary is scanned even after the memory lexicon offered.
    suggestOptions(s, kTypo | kPhonetic);
    List both = suggestions(s, "catt", 9);
    EXPECT_TRUE(has(both, "catty"));
    EXPECT_TRUE(has(both, "cat"));
}

TEST(Suggest, PhoneticAloneTriesNoEditsAndOffersSoundAlikes) {
    Session s;
    makeLex(s, {{"phone"}, {"bone"}, {"one"}, {"fon"}});
    suggestOptions(s, kPhonetic);
    // "fon" and "phone" code as FN; bone (BN) and one (N) do not, though "one" is a deletion of "fone".
    EXPECT_EQ(suggestions(s, "fone", 50), (List{{"fon", typo("fone", "fon")}, {"phone", typo("fone", "phone")}}));
}

TEST(Suggest, EditsPassWhatTheCheckerAccepts) {
    Session s;
    makeLex(s, {});
    suggestOptions(s, kTypo);
    ORTH_SetOption(s, ORTH_IGNORE_ALL_CAPS_WORDS_OPT, 1);
    List list = suggestions(s, "XQZ", 10);
    std::vector<std::string> got = words(list);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"QXZ", "QZ", "XQ", "XZ", "XZQ"}));
    for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].second, list[i].second);
    for (const auto& [word, score] : list) EXPECT_EQ(score, typo("XQZ", word.c_str())) << word;
}

TEST(Suggest, FullListRefusesAnEqualScoreAndTakesABetterOne) {
    Session s;
    makeLex(s, {{"cat"}});                       // slot 0, scanned last
    makeLex(s, {{"catq"}, {"cats"}, {"catz"}});  // slot 1, scanned first
    suggestOptions(s, kTypo);
    ASSERT_EQ(typo("cat", "catq"), typo("cat", "catz"));
    EXPECT_EQ(suggestions(s, "cat", 9, 2), (List{{"cat", 100}, {"catq", typo("cat", "catq")}}));
    EXPECT_EQ(suggestions(s, "cat", 9, 3), (List{{"cat", 100}, {"catq", 87}, {"cats", 87}}));
}

TEST(Suggest, ChangeEntriesAndExclusionsAcrossSlots) {
    TempDir dir;
    struct {
        std::vector<Entry> slot0, slot1;
        const char* word;
        List expected;
    } cases[] = {
        // The prescribed replacement comes at 99, also in place of a copy offered before it.
        {{{"the"}}, {{"teh", ORTH_CONDITIONAL_CHANGE_ACTION, "the"}}, "teh", {{"the", 99}}},
        {{{"teh", ORTH_AUTO_CHANGE_ACTION, "the"}}, {{"the"}}, "teh", {{"the", 99}}},
        // The comparison is exact: another capitalisation does not trigger it.
        {{{"teh", ORTH_AUTO_CHANGE_ACTION, "the"}}, {{"the"}}, "Teh", {{"The", typo("Teh", "the")}}},
        // An exclusion in slot 0 removes what slot 1 offered; one in slot 1 comes too early.
        {{{"the", ORTH_EXCLUDE_ACTION}}, {{"the"}}, "teh", {}},
        {{{"the"}}, {{"the", ORTH_EXCLUDE_ACTION}}, "teh", {{"the", typo("teh", "the")}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        Session s;
        suggestOptions(s, kTypo);
        // Slot 0 is a text lexicon on disk, slot 1 a memory lexicon.
        std::string path = dir.file("user" + std::to_string(n++) + ".tlx");
        int16_t text = ORTH_CreateLex(s, path.c_str(), ORTH_LANG_AMERICAN_ENGLISH);
        ASSERT_EQ(text, 0);
        for (const Entry& e : c.slot0) ASSERT_EQ(ORTH_AddToLex(s, text, e.word, e.action, e.other), 0);
        int16_t memory = ORTH_CreateLex(s, nullptr, ORTH_LANG_AMERICAN_ENGLISH);
        ASSERT_EQ(memory, 1);
        for (const Entry& e : c.slot1) ASSERT_EQ(ORTH_AddToLex(s, memory, e.word, e.action, e.other), 0);
        EXPECT_EQ(suggestions(s, c.word, 9), c.expected) << "case " << n;
    }
}

TEST(Suggest, OutputBuffer) {
    Session s;
    makeLex(s, {{"cats"}, {"cat"}});
    suggestOptions(s, kTypo);
    const List both{{"cat", 100}, {"cats", 87}};
    ASSERT_EQ(suggestions(s, "cat", 9), both);
    // "cat\0cats\0\0" is 10 bytes: 9 hold both strings but not the closing NUL.
    EXPECT_EQ(suggest(s, "cat", 9, 16, 10).list, both);
    EXPECT_EQ(suggest(s, "cat", 9, 16, 9).result, ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(suggest(s, "cat", 9, 16, 0).result, ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(suggest(s, "cat", 9, 16, -5).result, ORTH_BUFFER_TOO_SMALL_ERR);
    {
        // What fitted stays, without the closing empty string.
        LogCapture log;
        GuardedBuffer buffer(7, 'x');
        int16_t scores[16];
        EXPECT_EQ(ORTH_Suggest(s, "cat", 9, buffer.data(), 7, scores, 16), ORTH_BUFFER_TOO_SMALL_ERR);
        EXPECT_EQ(std::string(buffer.data(), 7), std::string("cat\0xxx", 7));
        EXPECT_TRUE(buffer.guardsIntact());
        EXPECT_EQ(log.messages(), (std::vector<std::string>{"ORTH_Suggest: buffer too small"}));
    }
    // With nothing to offer a buffer of 0 or less is fine and left alone.
    for (int32_t size : {0, -1}) {
        char untouched = 'q';
        EXPECT_EQ(ORTH_Suggest(s, "zzzzzzzz", 9, &untouched, size, nullptr, 0), 0);
        EXPECT_EQ(untouched, 'q');
    }
}

TEST(Suggest, BadInputHasDefinedResults) {
    Session s;
    makeLex(s, {{"the"}, {"cat"}});
    suggestOptions(s, kTypo | kStrip | kSplit | kPhonetic);
    const std::string w63(63, 'a'), w200(200, 't');
    for (const char* word : {"", "'", "'''", "'s", w63.c_str(), w200.c_str()}) {
        for (int16_t depth : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(1), int16_t(50), int16_t(100),
                              int16_t(101), int16_t(32767)}) {
            for (int16_t maximum : {int16_t(-3), int16_t(0), int16_t(1), int16_t(16)}) {
                Result r = suggest(s, word, depth, maximum);
                EXPECT_EQ(r.result, 0) << strlen(word) << " " << depth << " " << maximum;
                // Nothing is left of "'s" once its ending is stripped.
                if (maximum <= 0 || !word[0] || std::string(word) == "'" || std::string(word) == "'s") {
                    EXPECT_TRUE(r.list.empty()) << word;
                }
                EXPECT_LE(r.list.size(), maximum > 0 ? static_cast<size_t>(maximum) : 0);
                for (const auto& e : r.list) EXPECT_LE(e.first.size(), 63u);
            }
        }
    }
    char buffer[8] = "x";
    EXPECT_EQ(ORTH_Suggest(s, "teh", 50, buffer, sizeof buffer, nullptr, 0), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(ORTH_Suggest(s, nullptr, 50, buffer, sizeof buffer, nullptr, 4), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(Suggest, SessionAndMemoryFailures) {
    LogCapture log;
    char buffer[64];
    int16_t scores[4];
    EXPECT_EQ(ORTH_Suggest(-1, "teh", 50, buffer, 64, scores, 4), ORTH_BAD_SESSION_ID_ERR);
    EXPECT_EQ(ORTH_Suggest(999, "teh", 50, buffer, 64, scores, 4), ORTH_BAD_SESSION_ID_ERR);
    Session s;
    makeLex(s, {{"the"}});
    orth::test::failAllocationAt(1);
    EXPECT_EQ(ORTH_Suggest(s, "teh", 50, buffer, 64, scores, 4), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(2);
    EXPECT_EQ(ORTH_Suggest(s, "teh", 50, buffer, 64, scores, 4), ORTH_OUT_OF_MEMORY_ERR);
    orth::test::failAllocationAt(0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(ORTH_Suggest(s, "teh", 50, buffer, 64, scores, 4), 0);
    EXPECT_EQ(std::string(buffer), "the");
    std::vector<std::string> own;
    for (const std::string& m : log.messages())
        if (m.rfind("ORTH_Suggest", 0) == 0) own.push_back(m);
    EXPECT_EQ(own, (std::vector<std::string>{"ORTH_Suggest: bad session id -1", "ORTH_Suggest: bad session id 999",
                                             "ORTH_Suggest: out of memory", "ORTH_Suggest: Out of memory"}));
}
