// The text lexicon loader on arbitrary file contents: nothing may crash or read out of
// bounds, and every entry the loader took in must come back, unchanged, from the file that
// the next save writes (a plain word list keeps its words; their actions come back as 'i').
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lexicon/text_lexicon.h"
#include "orth.h"
#include "platform/platform.h"

namespace {

struct Entry {
    std::string word, other;
    int16_t action;
};

std::vector<Entry> snapshot(const orth::MemoryLexicon& words) {
    std::vector<Entry> out;
    for (const orth::LexEntry& e : words) out.push_back({e.word, e.otherWord ? e.otherWord : "", e.action});
    return out;
}

const std::string& scratchFile() {
    static const std::string path = [] {
        // memory-backed where there is such a folder: every save waits for its file to be durable
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
        auto folder = base / ("orth-fuzz-tlx-" + std::to_string(orth::platform::processId()));
        std::filesystem::create_directories(folder);
        return (folder / "fuzz.tlx").string();
    }();
    return path;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "text lexicon fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratchFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    orth::TextLexicon lex{};
    if (orth::openTextLexicon(lex, path.c_str()) != 0) return 0;
    std::vector<Entry> loaded = snapshot(lex.words);
    int16_t language = lex.words.languageId;
    int16_t noHeader = lex.noHeader;
    static const char kAdded[] = "fuzzadded";
    check(orth::addToTextLexicon(lex, kAdded, 'a', "other") == 0, "add failed");
    orth::closeTextLexicon(lex);

    orth::TextLexicon again{};
    check(orth::openTextLexicon(again, path.c_str()) == 0, "reopen failed");
    check(again.noHeader == noHeader, "header flag changed");
    check(again.words.languageId == language, "language changed");
    std::vector<Entry> back = snapshot(again.words);
    orth::closeTextLexicon(again);

    // every loaded entry, the added word aside, and the added word itself
    std::vector<Entry> expected;
    for (const Entry& e : loaded)
        if (e.word != kAdded) expected.push_back(e);
    expected.push_back({kAdded, "other", 'a'});
    check(back.size() == expected.size(), "entry count changed");
    for (const Entry& e : expected) {
        const Entry* found = nullptr;
        for (const Entry& b : back)
            if (b.word == e.word) found = &b;
        check(found != nullptr, "a word was lost");
        if (!noHeader) {
            check(found->action == e.action, "an action changed");
            check(found->other == e.other, "an other word changed");
        } else {
            check(found->action == ORTH_IGNORE_ACTION && found->other.empty(), "a listed word is not plain");
        }
    }
    return 0;
}
