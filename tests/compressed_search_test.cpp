// Look-ups in large segments, where the reader walks only the words that share the searched
// word's first tail bytes: every probe answers as a plain search of the word list does, in both
// case modes, for words present, absent between present ones, prefixes, extensions and case forms,
// with the words' endings stored as they are and as suffixes.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "clx_fixture.h"
#include "engine/char_table.h"
#include "support.h"

using namespace orthtest;

namespace {

std::string lower(std::string w) {
    for (char& c : w) c = orth::toLower(c);
    return w;
}

}  // namespace

TEST(CompressedSearch, LargeSegmentsAnswerAsTheWordListDoes) {
    // Keys "the", "The" and "tha", each with tails whose first two bytes come in runs and parts
    // of every shape: one-byte tails, capitals and lower case of the same letter, apostrophes,
    // a key-only word in some segments and not in others.
    std::set<std::string> words = {"the", "The", "they"};
    const std::vector<std::string> firsts = {"'", "A", "R", "Y", "a", "r", "s", "y"};
    const std::vector<std::string> seconds = {"", "'", "E", "a", "e", "re", "s", "ss", "y"};
    for (const char* key : {"the", "The", "tha"})
        for (const std::string& f : firsts)
            for (const std::string& s : seconds)
                if ((f[0] + s).size() % 3 != 1 || f == "r") words.insert(key + f + s);
    // Longer tails that share their first three bytes, each extending another: a walk that has
    // matched a word's first bytes passes over the words that share more with their predecessor.
    const std::vector<std::string> deep = {"Ass",  "Assa",  "Assab", "Assabs", "Assaby", "Assae", "Assaes",
                                           "Assb", "Assbs", "Assre", "Assres", "Assy",   "Assys", "ass",
                                           "assa", "assas", "asse",  "asses",  "assess", "assy"};
    for (const char* key : {"the", "The", "tha"})
        for (const std::string& d : deep) words.insert(key + d);
    // A second byte above every part of its run (the probe "theaz") that a later run's part has.
    for (const char* key : {"the", "The", "tha"}) words.insert(std::string(key) + "rz");
    std::set<std::string> lowered;
    for (const std::string& w : words) lowered.insert(lower(w));
    std::set<std::string> probes;
    for (const char* key : {"the", "The", "THE", "tha", "tHa", "thb"})
        for (const std::string& f : firsts)
            for (const std::string& s : seconds)
                for (const char* end : {"", "a", "s", "z"}) {
                    std::string tail = f + s + end;
                    probes.insert(key + tail);
                    probes.insert(key + lower(tail));
                    std::string capitals = tail;
                    for (char& c : capitals) c = orth::toUpper(c);
                    probes.insert(key + capitals);
                }
    for (const char* key : {"the", "The", "tha", "THE"})
        for (const std::string& d : deep)
            for (size_t n = 3; n <= d.size(); ++n)
                for (const char* end : {"", "a", "b", "s", "z"}) {
                    probes.insert(key + d.substr(0, n) + end);
                    probes.insert(key + lower(d.substr(0, n)) + end);
                }
    EXPECT_GT(probes.size(), 1000u);

    // The words stored as they are, and again with the endings of most of them in the suffix
    // tables: thirty endings no word has fill the simple table, so those endings are extended
    // suffixes, each a code and a number that a walk passing over the word must step over.
    TempDir dir;
    std::string suffixes = dir.file("suffixes.txt");
    std::string endings;
    for (int i = 0; i < 30; ++i) endings += "q" + std::to_string(i) + "\r\n";
    for (const char* e : {"s", "y", "a", "e", "ss", "re", "'", "E", "Y", "R"}) (endings += e) += "\r\n";
    writeBytes(suffixes, endings);
    for (const char* suffixPath : {(const char*)nullptr, suffixes.c_str()}) {
        SCOPED_TRACE(suffixPath ? "extended suffixes" : "no suffixes");
        std::string list = dir.file("words.txt"), clx = dir.file(suffixPath ? "suffixed.clx" : "words.clx");
        ASSERT_NO_FATAL_FAILURE(compressWords(words, list, clx, suffixPath));
        uint32_t largest = 0;
        {
            Reader r(clx);
            ASSERT_EQ(r.result(), 0);
            for (uint32_t i = 0; i < r.lex().segmentCount; ++i)
                largest = std::max(largest, r.lex().segments[i]->length);
        }
        // Without a budget every segment stays and later searches start from the key table; with
        // a budget of one segment each probe may evict the segment the one before it searched.
        for (const int32_t budget : {0, static_cast<int32_t>(largest)}) {
            SCOPED_TRACE("budget " + std::to_string(budget));
            Reader r(clx, budget);
            ASSERT_EQ(r.result(), 0);
            if (suffixPath) {
                ASSERT_GT(r.lex().extendedCount, 0);
            }
            for (uint32_t i = 0; i < r.lex().segmentCount; ++i) ASSERT_GE(r.lex().segments[i]->length, 64u);
            size_t failures = 0;
            for (const std::string& p : probes) {
                const int16_t sensitive = words.count(p) ? ORTH_IGNORE_ACTION : ORTH_NOT_FOUND_ERR;
                const int16_t insensitive = lowered.count(lower(p)) ? ORTH_IGNORE_ACTION : ORTH_NOT_FOUND_ERR;
                if ((r.find(p.c_str(), true) != sensitive || r.find(p.c_str(), false) != insensitive) &&
                    ++failures <= 10)
                    ADD_FAILURE() << "probe " << p;
            }
            EXPECT_EQ(failures, 0u);
            if (budget == 0) {
                for (uint32_t i = 0; i < r.lex().segmentCount; ++i) EXPECT_NE(r.lex().segments[i]->jumps, nullptr) << i;
            }
        }
    }
}
