// The index of likely corrections: what making it costs for each dictionary the build made
// (time, and the bytes it holds as a counter), and what a look-up of a misspelling's near words
// costs once it is made.
//
// The dictionaries are those of ORTH_BENCH_DICT_DIR (scripts/bench passes the dict/ build's).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lexicon/compressed_lexicon.h"
#include "suggest/delete_index.h"

namespace {

// ORTH_BINARY_DIR has to be a string literal, because it is joined to "/dict" at compile time. The
// name is given without its extension: "ortham2" becomes ortham2.clx in the chosen folder.
std::string dictionaryPath(const char* name) {
    const char* dir = std::getenv("ORTH_BENCH_DICT_DIR");
    return std::string(dir ? dir : ORTH_BINARY_DIR "/dict") + "/" + name + ".clx";
}

// The lexicon is opened once, outside the timed loop, so a round measures making an index and
// releasing it, not reading the dictionary's headers.
void BM_BuildIndex(benchmark::State& state, const char* name) {
    orth::LexiconSlot slot{orth::FreeSlot, nullptr};
    const std::string path = dictionaryPath(name);
    if (!std::filesystem::exists(path) || orth::openCompressedLexicon(slot, path.c_str(), 0) != 0) {
        state.SkipWithError("no dictionary");
        return;
    }
    auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);
    size_t bytes = 0, words = 0;
    for (auto _ : state) {
        orth::DeleteIndex* index = orth::buildDeleteIndex(lex, {});
        if (!index) {
            state.SkipWithError("out of memory");
            break;
        }
        // Both figures are copied out before the release, since the index must not be read after
        // it. Releasing inside the loop also keeps one index alive at a time.
        bytes = index->bytes;
        words = index->wordCount;
        orth::releaseDeleteIndex(&index->extra);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["words"] = static_cast<double>(words);
    orth::closeCompressedLexicon(slot.record);
}

void BM_NearWords(benchmark::State& state) {
    orth::LexiconSlot slot{orth::FreeSlot, nullptr};
    const std::string path = dictionaryPath("ortham2");
    if (orth::openCompressedLexicon(slot, path.c_str(), 0) != 0) {
        state.SkipWithError("no dictionary");
        return;
    }
    auto& lex = *static_cast<orth::CompressedLexicon*>(slot.record);
    // Fetched before the loop, so that the cost of making the index stays out of the look-up
    // times.
    const orth::DeleteIndex* index = orth::deleteIndexOf(lex);
    const char* words[] = {"teh", "recieve", "seperate", "definately", "acommodation", "unneccessarily"};
    size_t found = 0;
    for (auto _ : state) {
        for (const char* w : words) {
            char folded[64];
            const int32_t n = orth::foldWord(w, folded);
            // The last number depends on n: "teh" with n = 3 searches with 1, longer words such as
            // "recieve" with 2.
            orth::forEachNear(index->spellings, folded, n, n <= 3 ? 1 : 2, [&](uint32_t) { return ++found, true; });
        }
    }
    // The 6 is the length of the words array and must change with it.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 6));
    benchmark::DoNotOptimize(found);
    orth::closeCompressedLexicon(slot.record);
}

}  // namespace

BENCHMARK_CAPTURE(BM_BuildIndex, ortham2, "ortham2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildIndex, orthfr2, "orthfr2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildIndex, orthge2, "orthge2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearWords);

BENCHMARK_MAIN();
