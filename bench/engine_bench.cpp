// Engine benchmarks on one core and on several: what a host pays for a session, for opening the
// main dictionary, and for checking English text against it. scripts/bench runs this program and
// puts its figures beside the whole-process figures of the command-line tools.
//
// The dictionary is ORTH_BENCH_DICT (scripts/bench passes the dict/ build's ortham2.clx); the
// text is ORTH_BENCH_CORPUS (Windows-1252; scripts/bench passes the fortune files converted), or
// the fortune files as they are. The text is checked one fortune at a time, as an editor checks
// its paragraphs: every call of ORTH_CheckString first makes sure that the host's cursor lies in
// its text, which reads the text up to the cursor, so one call per report over a whole 2.5 MB
// text would measure mostly that reading (bench/check_string_bench shows it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "orth.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string dictionary() {
    const char* given = std::getenv("ORTH_BENCH_DICT");
    return given && *given ? std::string(given) : std::string(ORTH_BINARY_DIR "/dict/ortham2.clx");
}

// The fortunes of the corpus, each a NUL-terminated string of its own; the "%" lines between
// them are left out.
const std::vector<std::string>& fortunes() {
    static const std::vector<std::string> pieces = [] {
        std::string text;
        if (const char* given = std::getenv("ORTH_BENCH_CORPUS"); given && *given) {
            text = readFile(given);
        } else {
            std::vector<fs::path> files;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator("/usr/share/games/fortunes", ec))
                if (e.is_regular_file() && e.path().extension().empty()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) text += readFile(f);
        }
        std::replace(text.begin(), text.end(), '\0', ' ');
        std::vector<std::string> out;
        std::string piece;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + at, end - at);
            if (line == "%") {
                if (!piece.empty()) out.push_back(std::move(piece));
                piece.clear();
            } else {
                piece.append(line);
                piece += '\n';
            }
            at = end + 1;
        }
        if (!piece.empty()) out.push_back(std::move(piece));
        return out;
    }();
    return pieces;
}

// A session as the command-line tool sets one up for checking: the main dictionary, the
// default options and doubled words reported.
struct Checker {
    explicit Checker(int32_t cacheBudget = 0) {
        sid = ORTH_OpenSession();
        if (sid < 0) return;
        lex = ORTH_OpenLex(sid, dictionary().c_str(), cacheBudget);
        ORTH_SetOption(sid, ORTH_REPORT_DOUBLED_WORDS_OPT, 1);
    }
    ~Checker() {
        if (sid >= 0) ORTH_CloseSession(sid);
    }
    bool ok() const { return sid >= 0 && lex >= 0; }

    // Walks one text as a host does (check, move past the reported word, check again); returns
    // the number of reports.
    int64_t check(const std::string& text) const {
        int64_t reports = 0;
        int32_t cursor = 0;
        char word[64], replacement[64];
        for (;;) {
            int16_t r =
                ORTH_CheckString(sid, text.c_str(), &cursor, word, sizeof word, replacement, sizeof replacement);
            if (r == ORTH_CHECK_END_OF_TEXT || r < 0 || cursor < 0) break;
            ++reports;
            const int32_t length = static_cast<int32_t>(strlen(word));
            cursor += length ? length : 1;
        }
        return reports;
    }

    int16_t sid = -1;
    int16_t lex = -1;
};

int64_t corpusWords() {
    static const int64_t words = [] {
        int16_t sid = ORTH_OpenSession();
        ORTH_SetOption(sid, ORTH_REPORT_DOUBLED_WORDS_OPT, 1);
        int64_t n = 0;
        for (const std::string& f : fortunes()) n += ORTH_CountStringWords(sid, f.c_str());
        ORTH_CloseSession(sid);
        return n;
    }();
    return words;
}

// A host that checks on several threads opens one session per thread; opening and closing
// one goes through the engine lock, so this is also the lock's cost without contention.
void BM_OpenCloseSession(benchmark::State& state) {
    for (auto _ : state) {
        int16_t sid = ORTH_OpenSession();
        benchmark::DoNotOptimize(sid);
        ORTH_CloseSession(sid);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenCloseSession);

// Opening the main dictionary: its headers, suffix tables and segment index; the segments are
// read when look-ups first need them.
void BM_OpenLex(benchmark::State& state) {
    const std::string path = dictionary();
    int16_t sid = ORTH_OpenSession();
    for (auto _ : state) {
        int16_t lex = ORTH_OpenLex(sid, path.c_str(), 0);
        if (lex < 0) {
            state.SkipWithError("the dictionary does not open");
            break;
        }
        ORTH_CloseLex(sid, lex);
    }
    ORTH_CloseSession(sid);
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_OpenLex)->Unit(benchmark::kMicrosecond);

// The whole corpus, fortune by fortune, on one session. The first pass (untimed) brings the
// segments the text needs into the cache, as a long check soon does.
void checkCorpus(benchmark::State& state, int32_t cacheBudget = 0) {
    const std::vector<std::string>& texts = fortunes();
    Checker checker(cacheBudget);
    if (!checker.ok() || texts.empty()) {
        state.SkipWithError("no dictionary or no text");
        return;
    }
    int64_t reports = 0;
    for (const std::string& t : texts) checker.check(t);
    for (auto _ : state)
        for (const std::string& t : texts) reports += checker.check(t);
    state.SetItemsProcessed(state.iterations() * corpusWords());
    state.counters["words"] = static_cast<double>(corpusWords());
    state.counters["reports"] = static_cast<double>(reports) / static_cast<double>(state.iterations());
}

void BM_CheckString(benchmark::State& state) { checkCorpus(state); }
BENCHMARK(BM_CheckString)->Unit(benchmark::kMillisecond);

// The same with the segment cache held to 64 KiB (about an eighth of the dictionary's
// segments): a host short of memory pays in segments read again from the file.
void BM_CheckStringCache64K(benchmark::State& state) { checkCorpus(state, 64 * 1024); }
BENCHMARK(BM_CheckStringCache64K)->Unit(benchmark::kMillisecond);

// One session per thread, each checking the whole corpus; the rate is all the threads' words
// over the wall time.
void BM_CheckStringThreads(benchmark::State& state) { checkCorpus(state); }
void threadCounts(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int n : {1, 2, 4})
        if (n < all) b->Threads(n);
    b->Threads(all);
}
BENCHMARK(BM_CheckStringThreads)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the machine itself gives when every thread does work of its own that touches no memory:
// eight independent multiply-add chains, which keep a core's arithmetic units busy. On virtual
// machines whose "cores" share physical ones this rate falls as threads are added, and the
// engine's falls with it. The comparison prints the two side by side: where the engine falls
// much further, something is written by every thread (a shared count that every allocation
// incremented once cost 8 sessions a fifth of their rate).
void BM_ArithmeticThreads(benchmark::State& state) {
    constexpr int kSteps = 1 << 20;
    uint64_t x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            for (uint64_t& v : x) {
                v = v * 6364136223846793005ULL + 1442695040888963407ULL;
                v ^= v >> 13;
            }
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * kSteps * 8);
}
BENCHMARK(BM_ArithmeticThreads)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fortunes();
    corpusWords();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
