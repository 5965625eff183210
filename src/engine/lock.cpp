#include "engine/lock.h"

#include <atomic>
#include <cassert>
#include <cstdint>
#include <thread>

#include "platform/platform.h"

namespace {
// 0 = not initialised, 1 = being initialised, 2 = ready.
volatile int32_t gLockState = 0;

// Shared holders count themselves in one of these, each on a cache line of its own; threads are
// spread over them in the order they first take the lock. Two threads on one slot only share
// its line, the count stays right.
constexpr unsigned kReaderSlots = 32;
struct alignas(64) ReaderSlot {
    std::atomic<int32_t> holders{0};
};
ReaderSlot gReaders[kReaderSlots];
std::atomic<unsigned> gNextReaderSlot{0};
// Set by the exclusive holder (which owns the platform lock) from before it waits for the
// shared holders until it leaves.
std::atomic<int32_t> gExclusive{0};

struct ThreadState {
    unsigned depth = 0;
    bool shared = false;
    int32_t slot = -1;
};
thread_local ThreadState tThread;

void waitBriefly(unsigned& round) {
    if (++round < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else {
        std::this_thread::yield();
    }
}

void ensurePlatformLock() {
    // A host may call before the attach notification ran (static linking): the first caller
    // initialises the lock while any other waits for it.
    if (__atomic_load_n(&gLockState, __ATOMIC_ACQUIRE) != 2) {
        int32_t previous = orth::platform::atomicExchange(&gLockState, 1);
        if (previous == 0) {
            orth::platform::initLock();
            orth::platform::atomicExchange(&gLockState, 2);
        } else if (previous == 2) {
            orth::platform::atomicExchange(&gLockState, 2);
        } else {
            while (__atomic_load_n(&gLockState, __ATOMIC_ACQUIRE) != 2) orth::platform::sleepMilliseconds(1);
        }
    }
}

void enterShared(ThreadState& t) {
    if (t.slot < 0) t.slot = static_cast<int32_t>(gNextReaderSlot.fetch_add(1) % kReaderSlots);
    std::atomic<int32_t>& mine = gReaders[t.slot].holders;
    for (;;) {
        // Announce first, then look: an exclusive holder sets its flag first, then looks, so
        // one of the two always sees the other (both orders sequentially consistent).
        mine.fetch_add(1, std::memory_order_seq_cst);
        if (gExclusive.load(std::memory_order_seq_cst) == 0) return;
        mine.fetch_sub(1, std::memory_order_seq_cst);
        unsigned round = 0;
        while (gExclusive.load(std::memory_order_relaxed) != 0) waitBriefly(round);
    }
}

void enterExclusive() {
    ensurePlatformLock();
    orth::platform::enterLock();
    gExclusive.store(1, std::memory_order_seq_cst);
    for (ReaderSlot& r : gReaders) {
        unsigned round = 0;
        while (r.holders.load(std::memory_order_seq_cst) != 0) waitBriefly(round);
    }
}
}  // namespace

namespace orth {

void lockAttach() {
    if (platform::atomicExchange(&gLockState, 1) == 0) platform::initLock();
    platform::atomicExchange(&gLockState, 2);
}

void lockEnter(LockMode mode) {
    ThreadState& t = tThread;
    if (t.depth > 0) {
        // A shared hold keeps out no other shared holder, so exclusive use from inside one would
        // run unprotected; it cannot be had by waiting either (two threads upgrading at once
        // would wait on each other). A call made under a shared hold must need no more.
        assert(!(t.shared && mode == LockMode::Exclusive) && "exclusive use of the engine lock under a shared hold");
        ++t.depth;
        return;
    }
    if (mode == LockMode::Shared)
        enterShared(t);
    else
        enterExclusive();
    t.shared = mode == LockMode::Shared;
    t.depth = 1;
}

void lockLeave() {
    ThreadState& t = tThread;
    if (t.depth == 0 || --t.depth > 0) return;
    if (t.shared) {
        gReaders[t.slot].holders.fetch_sub(1, std::memory_order_release);
    } else {
        gExclusive.store(0, std::memory_order_release);
        platform::leaveLock();
    }
}

}  // namespace orth
