// The compressed main dictionary: what opening it costs, and how many words a second it answers,
// word by word and through the checker over a long English text, with the segment cache
// unlimited and bounded to 64 KiB.
//
// The dictionary is ORTH_BENCH_DICT (scripts/bench passes the dict/ build's ortham2.clx), or
// one compressed here from /usr/share/dict/american-english-large. The text is
// ORTH_BENCH_CORPUS (Windows-1252), or the fortune files as they are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/char_table.h"
#include "lexicon/compressed_lexicon.h"
#include "orth.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Latin-1 range and ASCII only: enough for the English word list, whose few accented words
// are all in that range; anything else is left out.
bool latin1(const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

std::string buildDictionary() {
    fs::path dir = fs::temp_directory_path() / "orth-clx-bench";
    fs::create_directories(dir);
    std::string clx = (dir / "ortham2.clx").string(), list = (dir / "words.txt").string();
    std::string text = readFile("/usr/share/dict/american-english-large"), line, word;
    std::vector<std::string> words;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && latin1(line, word)) words.push_back(word);
        line.clear();
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::ofstream out(list, std::ios::binary);
    for (const std::string& w : words) out << w << "\r\n";
    out.close();
    int16_t s = ORTH_OpenSession();
    int32_t n = 0;
    if (ORTH_CompressLexInit(s, clx.c_str(), nullptr, ORTH_LANG_AMERICAN_ENGLISH, nullptr) != 0 ||
        ORTH_CompressLexFile(s, list.c_str(), &n) != 0 || ORTH_CompressLexEnd(s) != 0)
        clx.clear();
    ORTH_CloseSession(s);
    return clx;
}

const std::string& dictionary() {
    static const std::string path = [] {
        const char* given = std::getenv("ORTH_BENCH_DICT");
        return given && *given ? std::string(given) : buildDictionary();
    }();
    return path;
}

const std::string& corpus() {
    static const std::string text = [] {
        if (const char* given = std::getenv("ORTH_BENCH_CORPUS"); given && *given) return readFile(given);
        std::string all;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator("/usr/share/games/fortunes"))
            if (e.is_regular_file() && e.path().extension().empty()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) all += readFile(f);
        return all;
    }();
    return text;
}

// The runs of letters and apostrophes of the text, as the look-up benchmarks ask them.
struct Words {
    std::vector<std::string> hits, misses, capitalised, capitals;
};

const Words& corpusWords() {
    static const Words words = [] {
        Words w;
        orth::LexiconSlot slot{orth::FreeSlot, nullptr};
        if (orth::openCompressedLexicon(slot, dictionary().c_str(), 0) != 0) return w;
        auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);
        const std::string& text = corpus();
        std::string word;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && orth::isLetter(text[i]) && word.size() < 63) {
                word += text[i];
                continue;
            }
            if (word.size() > 1) {
                std::string lower = word, upper = word;
                for (char& c : lower) c = orth::toLower(c);
                for (char& c : upper) c = orth::toUpper(c);
                if (orth::findCompressedWord(lex, word.c_str(), true) == ORTH_IGNORE_ACTION) {
                    w.hits.push_back(word);
                    if (word == lower) {
                        std::string capitalised = word;
                        capitalised[0] = orth::toUpper(capitalised[0]);
                        w.capitalised.push_back(capitalised);
                        w.capitals.push_back(upper);
                    }
                } else if (orth::findCompressedWord(lex, word.c_str(), false) != ORTH_IGNORE_ACTION) {
                    w.misses.push_back(word);
                }
            }
            word.clear();
        }
        orth::closeCompressedLexicon(slot.record);
        return w;
    }();
    return words;
}

void BM_OpenCompressedLexicon(benchmark::State& state) {
    const std::string& path = dictionary();
    for (auto _ : state) {
        orth::LexiconSlot slot{orth::FreeSlot, nullptr};
        if (orth::openCompressedLexicon(slot, path.c_str(), 0) != 0) {
            state.SkipWithError("the dictionary does not open");
            return;
        }
        orth::closeCompressedLexicon(slot.record);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_OpenCompressedLexicon)->Unit(benchmark::kMillisecond);

enum Kind { Hits, Misses, Capitalised, Capitals };

// Look-ups straight on the reader: case-sensitive for hits and misses, as the checker asks a
// word first; case-insensitive for the capitalised and all-capitals forms.
void BM_FindWord(benchmark::State& state) {
    const Words& all = corpusWords();
    const std::vector<std::string>* lists[] = {&all.hits, &all.misses, &all.capitalised, &all.capitals};
    const std::vector<std::string>& words = *lists[state.range(0)];
    const bool caseSensitive = state.range(0) < Capitalised;
    orth::LexiconSlot slot{orth::FreeSlot, nullptr};
    if (words.empty() ||
        orth::openCompressedLexicon(slot, dictionary().c_str(), static_cast<int32_t>(state.range(1))) != 0) {
        state.SkipWithError("no words or no dictionary");
        return;
    }
    auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orth::findCompressedWord(lex, words[i].c_str(), caseSensitive));
        if (++i == words.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    orth::closeCompressedLexicon(slot.record);
}
BENCHMARK(BM_FindWord)
    ->ArgNames({"kind", "budget"})
    ->ArgsProduct({{Hits, Misses, Capitalised, Capitals}, {0, 64 << 10}});

}  // namespace

BENCHMARK_MAIN();
