#include "engine/alloc.h"

#include <atomic>
#include <cstdlib>

namespace {
// The count serves only tests, and a count that every thread's allocations increment would pass
// one cache line from core to core with every check call: it starts when a test first asks.
std::atomic<bool> counting{false};
std::atomic<long> failAt{0};
std::atomic<long> counted{0};

// Whether this allocation is the one a test made fail.
bool failsNow() {
    if (!counting.load(std::memory_order_relaxed)) return false;
    long n = ++counted;
    long target = failAt.load(std::memory_order_relaxed);
    return target > 0 && n == target;
}
}  // namespace

namespace orth {

void* allocate(size_t bytes) noexcept {
    if (failsNow()) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

void* allocateZeroed(size_t bytes) noexcept {
    if (failsNow()) return nullptr;
    return std::calloc(1, bytes ? bytes : 1);
}

void release(void* p) noexcept { std::free(p); }

}  // namespace orth

namespace orth::test {
void failAllocationAt(long nth) {
    counting = true;
    counted = 0;
    failAt = nth;
}
long allocationCount() { return counted.load(); }
void resetAllocationCount() {
    counting = true;
    counted = 0;
}
}  // namespace orth::test
