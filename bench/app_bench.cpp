// The application layer: first use (settings read, the American dictionary and a user
// dictionary opened, the option keys applied), and a whole interactive check of a working text
// through the checking operations, answered with Ignore at every problem. The check is shown
// at 100 KB and at 1 MB: its time per byte stays the same, because every resume hands the
// engine the text from near the cursor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/check_ops.h"
#include "app/managed_session.h"
#include "english_text.h"
#include "orth.h"

namespace fs = std::filesystem;
using namespace orth::app;

namespace {

// A settings file naming the American dictionary and a user dictionary of 2000 words.
struct Settings {
    Settings() {
        folder = fs::temp_directory_path() / ("orth-app-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::ofstream user(folder / "user.tlx", std::ios::binary);
        user << "#LID 24941\r\n";
        for (int i = 0; i < 2000; ++i) user << "orthword" << i << "\r\n";
        user.close();
        std::ofstream ini(folder / "orth.ini", std::ios::binary);
        ini << "[ORTH User]\r\nMainLexPath=" << ORTH_BINARY_DIR << "/dict\r\nMainLexFiles=ortham2.clx\r\n"
            << "UserLexPath=" << folder.string() << "\r\nUserLexFiles=user.tlx\r\n";
        ini.close();
        ORTH_SetIniFile((folder / "orth.ini").string().c_str());
    }
    ~Settings() {
        shutDownManagedSession(managedSession());
        appState().initialised = false;
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

// The first 100 KB of the English text, repeated to the size asked for: every size then has the
// same kind of text and the same share of problems, so times compare by length alone.
std::string workingText(int64_t size) {
    static const std::string piece = englishText(100 << 10).substr(0, 100 << 10);
    std::string text;
    while (static_cast<int64_t>(text.size()) < size) text += piece;
    text.resize(static_cast<size_t>(size));
    return text;
}

Settings& settings() {
    static Settings s;
    return s;
}

void BM_FirstUse(benchmark::State& state) {
    settings();
    for (auto _ : state) {
        state.PauseTiming();
        // Down without writing the settings back, so that every round starts from the same file.
        shutDownManagedSession(managedSession());
        appState().initialised = false;
        state.ResumeTiming();
        if (ensureInitialised() != 0) state.SkipWithError("first use failed");
    }
    const ManagedSession& ms = managedSession();
    if (ms.mainLexicons.count != 1 || ms.userLexicons.count != 1) state.SkipWithError("a dictionary did not open");
}
BENCHMARK(BM_FirstUse)->Unit(benchmark::kMillisecond);

void BM_WholeCheckIgnoringEveryProblem(benchmark::State& state) {
    settings();
    if (ensureInitialised() != 0) state.SkipWithError("first use failed");
    const std::string text = workingText(state.range(0));
    ManagedSession& ms = managedSession();
    int64_t reports = 0;
    for (auto _ : state) {
        setWorkingText(ms, text.c_str());
        while (resumeCheck(ms) != ORTH_CHECK_END_OF_TEXT) {
            ++reports;
            skipWord(ms);
        }
    }
    const int32_t words = countWords(ms);
    state.SetItemsProcessed(state.iterations() * words);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["words"] = words;
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports) / state.iterations());
}
BENCHMARK(BM_WholeCheckIgnoringEveryProblem)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// For comparison: the same check handing the engine the whole text at every call, which makes
// it read the text up to the cursor each time.
void BM_WholeTextAtEveryCall(benchmark::State& state) {
    settings();
    if (ensureInitialised() != 0) state.SkipWithError("first use failed");
    const std::string text = workingText(state.range(0));
    const int16_t sid = managedSession().sessionId;
    for (auto _ : state) {
        int32_t cursor = 0;
        char word[128], replacement[64];
        while (ORTH_CheckString(sid, text.c_str(), &cursor, word, sizeof word, replacement, sizeof replacement) !=
               ORTH_CHECK_END_OF_TEXT) {
            char skipped[64];
            if (ORTH_GetStringWord(sid, text.c_str(), cursor, skipped, sizeof skipped) < 0) break;
            cursor += static_cast<int32_t>(std::strlen(skipped));
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WholeTextAtEveryCall)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
