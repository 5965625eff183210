#include "engine/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace {

using orth::LockMode;

TEST(Lock, ReentryInTheModeHeldKeepsItUntilTheLastLeave) {
    for (const auto& [outer, inner] :
         {std::pair{LockMode::Exclusive, LockMode::Exclusive}, std::pair{LockMode::Exclusive, LockMode::Shared},
          std::pair{LockMode::Shared, LockMode::Shared}}) {
        orth::lockEnter(outer);
        orth::lockEnter(inner);
        orth::lockLeave();
        // The outer hold still keeps an exclusive holder out, until it is left.
        std::atomic<bool> in{false};
        std::thread other([&] {
            orth::lockEnter(LockMode::Exclusive);
            in = true;
            orth::lockLeave();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(in);
        orth::lockLeave();
        other.join();
        EXPECT_TRUE(in);
    }
}

#ifndef NDEBUG
// Exclusive use from inside a shared hold would run beside other shared holders: a debug build
// stops there instead of letting the caller in unprotected.
TEST(LockDeathTest, ExclusiveUseUnderASharedHoldStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            orth::lockEnter(LockMode::Shared);
            orth::lockEnter(LockMode::Exclusive);
        },
        "exclusive use of the engine lock under a shared hold");
}
#endif

}  // namespace
