/*
 * Exercises the session calls of the C interface: opening, closing, options, their log lines,
 * running out of memory, and use from many threads at once, plus the version string. A session id
 * is a slot in one table shared by the whole process, so the id checks depend on which slots other
 * code has left open. LogCapture gathers log lines for exact comparison, and failAllocationAt arms
 * a failure that a test must disarm with 0. The thread tests record failures in one counter per
 * thread, which the main thread checks after joining.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "engine/alloc.h"
#include "support.h"

using namespace orthtest;

TEST(Sessions, ReuseTheLowestFreeSlot) {
    // The consecutive ids expected below need the two slots after the lowest free one to be free
    // as well.
    int16_t a = ORTH_OpenSession();
    int16_t b = ORTH_OpenSession();
    int16_t c = ORTH_OpenSession();
    ASSERT_GE(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    // b is released before a, so handing slots out in the order they were freed would give b first
    // and fail.
    EXPECT_EQ(ORTH_CloseSession(b), 0);
    EXPECT_EQ(ORTH_CloseSession(a), 0);
    EXPECT_EQ(ORTH_OpenSession(), a);
    EXPECT_EQ(ORTH_OpenSession(), b);
    for (int16_t s : {a, b, c}) EXPECT_EQ(ORTH_CloseSession(s), 0);
}

TEST(Sessions, StartWithTheDefaultOptionsAndLanguage) {
    Session s;
    EXPECT_EQ(ORTH_GetOption(s, 0x200), 1);
    EXPECT_EQ(ORTH_GetOption(s, 0x1), 0);
    EXPECT_EQ(ORTH_GetOption(s, ORTH_LANGUAGE_OPT), 24941);
    // The unsigned shift drops the top bit and leaves 0, which ends the loop after all 32 single
    // bits.
    for (uint32_t bit = 1; bit; bit <<= 1)
        EXPECT_EQ(ORTH_GetOption(s, bit), (ORTH_DEFAULT_OPTIONS & bit) ? 1 : 0) << std::hex << bit;
}

TEST(Sessions, BadIdsAreRejectedAndLogged) {
    LogCapture log;
    int16_t s = ORTH_OpenSession();
    ASSERT_GE(s, 0);
    ASSERT_EQ(ORTH_CloseSession(s), 0);
    // Drops the lines logged by the open and close above, so that only those of the rejected calls
    // are counted.
    log.clear();
    // never opened, closed, negative, and the table's count itself
    for (int16_t id : {s, int16_t(-1), int16_t(-32768), int16_t(32767)}) {
        EXPECT_EQ(ORTH_CloseSession(id), ORTH_BAD_SESSION_ID_ERR);
        EXPECT_EQ(ORTH_GetOption(id, 1), ORTH_BAD_SESSION_ID_ERR);
        EXPECT_EQ(ORTH_SetOption(id, 1, 1), ORTH_BAD_SESSION_ID_ERR);
    }
    auto m = log.messages();
    // Four ids times three calls: the lines of the id at position k start at m[3 * k], with the
    // close first, so m[9] belongs to 32767.
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(m[0], "ORTH_CloseSession: bad session id " + std::to_string(s));
    EXPECT_EQ(m[1], "ORTH_GetOption: bad session id " + std::to_string(s));
    EXPECT_EQ(m[2], "ORTH_SetOption: bad session id " + std::to_string(s));
    EXPECT_EQ(m[3], "ORTH_CloseSession: bad session id -1");
    EXPECT_EQ(m[6], "ORTH_CloseSession: bad session id -32768");
    EXPECT_EQ(m[9], "ORTH_CloseSession: bad session id 32767");
}

TEST(Sessions, OpenAndCloseAreLogged) {
    LogCapture log;
    int16_t s = ORTH_OpenSession();
    ASSERT_GE(s, 0);
    ORTH_CloseSession(s);
    auto m = log.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], "ORTH_OpenSession: session " + std::to_string(s) + " opened");
    EXPECT_EQ(m[1], "ORTH_CloseSession: Session " + std::to_string(s) + " closed");
}

// Each allocation of ORTH_OpenSession in turn fails: the call returns -12 with its log lines,
// and no half-open session remains (the next open gets the same id, nothing leaks).
TEST(Sessions, AllocationFailuresLeaveNoHalfOpenSlot) {
    Session keep;  // makes sure the session table already exists
    // Opened and closed only to learn the id that each later open should receive, since the lowest
    // free slot is reused.
    int16_t expected = ORTH_OpenSession();
    ASSERT_GE(expected, 0);
    ORTH_CloseSession(expected);
    LogCapture log;
    // Has no upper bound: once nth exceeds the number of allocations an open makes, the armed
    // failure is not reached, the open succeeds and the loop breaks.
    for (long nth = 1;; ++nth) {
        log.clear();
        orth::test::failAllocationAt(nth);
        int16_t s = ORTH_OpenSession();
        // Disarmed straight after the call, so that the failure cannot strike a later allocation.
        orth::test::failAllocationAt(0);
        if (s >= 0) {
            EXPECT_EQ(s, expected);
            ORTH_CloseSession(s);
            EXPECT_GE(nth, 2) << "opening a session allocates its two slot tables";
            break;
        }
        EXPECT_EQ(s, ORTH_OUT_OF_MEMORY_ERR);
        auto m = log.messages();
        ASSERT_EQ(m.size(), 2u) << nth;
        EXPECT_EQ(m[0], "out of memory");
        EXPECT_EQ(m[1], "ORTH_OpenSession: Out of memory");
        // This rejected call logs a line too, but m is already taken and the next round starts by
        // clearing the log.
        EXPECT_EQ(ORTH_GetOption(expected, 1), ORTH_BAD_SESSION_ID_ERR) << "slot left open";
    }
}

TEST(Version, IsCutToTheBufferAndNulPadded) {
    struct Case {
        uint16_t size;
        const char* expected;
    } cases[] = {{7, "5.14.7"}, {4, "5.1"}, {1, ""}, {64, "5.14.7"}};
    // Size 7 just fits the six characters and their NUL; size 4 leaves room for three, giving
    // "5.1"; size 64 must be NUL from index 6 to its end.
    for (const Case& c : cases) {
        GuardedBuffer buf(c.size);
        EXPECT_EQ(ORTH_Version(buf.data(), c.size), buf.data());
        EXPECT_EQ(buf.str(), c.expected) << c.size;
        for (uint16_t i = static_cast<uint16_t>(std::strlen(c.expected)); i < c.size; ++i)
            EXPECT_EQ(buf.data()[i], '\0');
        EXPECT_TRUE(buf.guardsIntact());
    }
    // With no room even for a NUL there is no string to read back, so only the guards are checked.
    GuardedBuffer none(0);
    ORTH_Version(none.data(), 0);
    EXPECT_TRUE(none.guardsIntact()) << "size 0 writes nothing";
}

// 16 threads open, configure and close their own sessions; each session keeps exactly what
// its own thread set.
TEST(Threads, SessionsOnManyThreadsKeepTheirOwnOptions) {
    constexpr int kThreads = 16;
    std::vector<std::thread> threads;
    std::vector<int> errors(kThreads, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, deadline, &errors] {
            const uint32_t mine = 1u << t;  // a bit no other thread touches
            int rounds = 0;
            // The deadline sets the usual length, while the 20 rounds guarantee some work on a
            // slow machine.
            while (std::chrono::steady_clock::now() < deadline || rounds < 20) {
                ++rounds;
                int16_t s = ORTH_OpenSession();
                if (s < 0) {
                    ++errors[t];
                    continue;
                }
                // Clears the options that start set, such as 0x200, before setting this thread's
                // own; otherwise they would read 1 in the loop below.
                ORTH_SetOption(s, 0xFFFFFFFFu & ~ORTH_LANGUAGE_OPT, 0);
                ORTH_SetOption(s, mine, 1);
                ORTH_SetOption(s, ORTH_LANGUAGE_OPT, static_cast<uint32_t>(1000 + t));
                std::this_thread::yield();
                for (uint32_t bit = 1; bit; bit <<= 1)
                    if (ORTH_GetOption(s, bit) != (bit == mine ? 1 : 0)) ++errors[t];
                if (ORTH_GetOption(s, ORTH_LANGUAGE_OPT) != 1000 + t) ++errors[t];
                if (ORTH_CloseSession(s) != 0) ++errors[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(errors[t], 0) << "thread " << t;
}

// Checking threads validate their sessions while other threads open hundreds of sessions, which
// grows the session table and moves it, and close them again: every check still sees its own
// lexicon and finds what it must, and every opened session is complete.
TEST(Threads, ChecksStayRightWhileOtherThreadsOpenAndCloseSessions) {
    constexpr int kCheckers = 6, kOpeners = 4, kOpenedEach = 150;
    std::atomic<int> checking{0};
    std::atomic<bool> stop{false};
    // Checkers use the first six counters and openers the next four, so no two threads write the
    // same one.
    std::vector<int> errors(kCheckers + kOpeners, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kCheckers; ++t) {
        threads.emplace_back([t, &checking, &stop, &errors] {
            Session s;
            makeLex(s, {{"alpha"}, {"beta"}});
            const char* text = "alpha beta gamma";
            for (bool first = true; first || !stop.load(); first = false) {
                int32_t cursor = 0;
                char word[64], replacement[64];
                // "gamma" starts at offset 11, after "alpha " (6) and "beta " (5), and the cursor
                // must stop there.
                if (ORTH_CheckString(s, text, &cursor, word, sizeof word, replacement, sizeof replacement) !=
                        ORTH_CHECK_MISSPELLED ||
                    cursor != 11 || std::strcmp(word, "gamma") != 0)
                    ++errors[t];
                // Counted even when the check failed, or the main thread would wait forever.
                if (first) ++checking;
            }
        });
    }
    while (checking.load() < kCheckers) std::this_thread::yield();
    for (int t = kCheckers; t < kCheckers + kOpeners; ++t) {
        threads.emplace_back([t, &errors] {
            // Ids are kept until all 150 are open, so the table has to hold them together instead
            // of reusing one slot.
            std::vector<int16_t> opened;
            for (int i = 0; i < kOpenedEach; ++i) {
                int16_t s = ORTH_OpenSession();
                if (s < 0 || ORTH_GetOption(s, ORTH_LANGUAGE_OPT) != 24941) ++errors[t];
                opened.push_back(s);
            }
            for (int16_t s : opened)
                if (ORTH_CloseSession(s) != 0) ++errors[t];
        });
    }
    // Openers are joined before stop is set, so checks go on through every open and close; joining
    // the checkers first would never return.
    for (int t = kCheckers; t < kCheckers + kOpeners; ++t) threads[t].join();
    stop.store(true);
    for (int t = 0; t < kCheckers; ++t) threads[t].join();
    for (size_t t = 0; t < errors.size(); ++t) EXPECT_EQ(errors[t], 0) << "thread " << t;
}
