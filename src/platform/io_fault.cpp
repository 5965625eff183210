/*
 * Makes one chosen call of a file operation fail for a test, by counting the calls of each kind
 * against a target number before the real operation runs.
 */
#include <atomic>

#include "platform/platform.h"

namespace {
struct Counter {
    std::atomic<long> target{0};
    std::atomic<long> seen{0};
};
Counter counters[static_cast<int>(orth::test::IoFault::Count)];
}  // namespace

namespace orth::test {
void failIoAt(IoFault kind, long nth) {
    Counter& c = counters[static_cast<int>(kind)];
    c.seen = 0;
    c.target = nth;
}
void resetIoFaults() {
    for (Counter& c : counters) {
        c.target = 0;
        c.seen = 0;
    }
}
}  // namespace orth::test

namespace orth::platform {
bool ioFaultHit(orth::test::IoFault kind) {
    Counter& c = counters[static_cast<int>(kind)];
    long target = c.target.load(std::memory_order_relaxed);
    if (target <= 0) return false;
    // With target 3 the third call fails and the fourth goes through again.
    return ++c.seen == target;
}
}  // namespace orth::platform
