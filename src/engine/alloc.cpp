#include "engine/alloc.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> failAt{0};
std::atomic<long> counted{0};
}  // namespace

namespace orth {

void* allocate(size_t bytes) noexcept {
    long n = ++counted;
    long target = failAt.load(std::memory_order_relaxed);
    if (target > 0 && n == target) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

void* allocateZeroed(size_t bytes) noexcept {
    long n = ++counted;
    long target = failAt.load(std::memory_order_relaxed);
    if (target > 0 && n == target) return nullptr;
    return std::calloc(1, bytes ? bytes : 1);
}

void release(void* p) noexcept { std::free(p); }

}  // namespace orth

namespace orth::test {
void failAllocationAt(long nth) {
    counted = 0;
    failAt = nth;
}
long allocationCount() { return counted.load(); }
void resetAllocationCount() { counted = 0; }
}  // namespace orth::test
