#include "engine/lock.h"

#include "platform/platform.h"

namespace {
// 0 = not initialised, 1 = being initialised, 2 = ready.
volatile int32_t gLockState = 0;
}

namespace orth {

void lockAttach() {
    if (platform::atomicExchange(&gLockState, 1) == 0) platform::initLock();
    platform::atomicExchange(&gLockState, 2);
}

void lockEnter() {
    // A host may call before the attach notification ran (static linking): the first caller
    // initialises the lock while any other waits for it.
    if (__atomic_load_n(&gLockState, __ATOMIC_ACQUIRE) != 2) {
        int32_t previous = platform::atomicExchange(&gLockState, 1);
        if (previous == 0) {
            platform::initLock();
            platform::atomicExchange(&gLockState, 2);
        } else if (previous == 2) {
            platform::atomicExchange(&gLockState, 2);
        } else {
            while (__atomic_load_n(&gLockState, __ATOMIC_ACQUIRE) != 2) platform::sleepMilliseconds(1);
        }
    }
    platform::enterLock();
}

void lockLeave() { platform::leaveLock(); }

}  // namespace orth
