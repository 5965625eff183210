// What checking costs a host: ORTH_CheckString walked over a long English text the way a host
// walks it (check, move past the reported word, check again), against a temporary lexicon of
// the few thousand most frequent words of the whole text, so that the rarer ones are reported.
//
// Each call first makes sure that the host's cursor lies within its text, which means reading
// the text up to the cursor: on a long text with many reports that reading is most of the
// cost, so the figure is given for a 64 KiB text as well as for a 1 MiB one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "english_text.h"
#include "orth.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;
constexpr size_t kLexiconWords = 4000;

std::vector<std::string> frequentWords(int16_t sid, const std::string& text) {
    std::map<std::string, size_t> counts;
    char word[64];
    for (int32_t at = ORTH_GetStringWord(sid, text.c_str(), 0, word, sizeof word); at >= 0;
         at = ORTH_GetStringWord(sid, text.c_str(), at + static_cast<int32_t>(strlen(word)), word, sizeof word))
        ++counts[word];
    std::vector<std::pair<size_t, std::string>> ranked;
    for (auto& [w, n] : counts) ranked.emplace_back(n, w);
    std::sort(ranked.rbegin(), ranked.rend());
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < kLexiconWords; ++i) out.push_back(ranked[i].second);
    return out;
}

void BM_CheckString(benchmark::State& state) {
    static const std::string whole = englishText(kTextBytes);
    std::string text = whole.substr(0, std::min(whole.size(), static_cast<size_t>(state.range(0))));
    int16_t sid = ORTH_OpenSession();
    int16_t lex = ORTH_CreateLex(sid, nullptr, ORTH_LANG_AMERICAN_ENGLISH);
    for (const std::string& w : frequentWords(sid, whole))
        ORTH_AddToLex(sid, lex, w.c_str(), ORTH_IGNORE_ACTION, nullptr);
    const int32_t words = ORTH_CountStringWords(sid, text.c_str());
    int64_t reports = 0;
    for (auto _ : state) {
        int32_t cursor = 0;
        char word[64], replacement[64];
        for (;;) {
            int16_t r =
                ORTH_CheckString(sid, text.c_str(), &cursor, word, sizeof word, replacement, sizeof replacement);
            if (r == ORTH_CHECK_END_OF_TEXT || r < 0) break;
            ++reports;
            cursor += static_cast<int32_t>(strlen(word));
        }
    }
    state.SetItemsProcessed(state.iterations() * words);
    state.counters["words"] = words;
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports) / state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    ORTH_CloseSession(sid);
}
BENCHMARK(BM_CheckString)->Arg(64 << 10)->Arg(kTextBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
