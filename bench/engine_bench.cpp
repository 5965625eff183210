// Engine benchmarks on one core and on several: what a host pays for a session, and (as the
// checker and the dictionaries arrive) for checking text. scripts/bench runs this program and
// puts its figures beside the whole-process figures of the command-line tools.
#include <benchmark/benchmark.h>

#include "orth.h"

namespace {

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

}  // namespace

BENCHMARK_MAIN();
