// The one allocation layer of the engine. Every allocation that may fail goes through here,
// so that a failure is an ordinary null result (turned into ORTH_OUT_OF_MEMORY_ERR by the
// caller) and so that tests can make the Nth allocation fail.
#pragma once

#include <cstddef>

namespace orth {

void* allocate(size_t bytes) noexcept;
// The same with every byte zero. A large block comes zeroed from the system, so its pages are
// touched only when they are used.
void* allocateZeroed(size_t bytes) noexcept;
void release(void* p) noexcept;

template <class T>
T* allocateArray(size_t count) noexcept {
    return static_cast<T*>(allocate(sizeof(T) * (count ? count : 1)));
}

}  // namespace orth

namespace orth::test {
// The nth allocation from now fails (1 = the next one); 0 switches failures off.
void failAllocationAt(long nth);
// Allocations made since the last failAllocationAt / resetAllocationCount.
long allocationCount();
void resetAllocationCount();
}  // namespace orth::test
