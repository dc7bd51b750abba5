/*
 * Fills a gate to both of its limits with real threads, checks that one more caller is refused,
 * then lets the waiting ones through.
 */
#include "server/accounts/hash_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace morvane::server {
namespace {

TEST(HashGateTest, LetsAFewHashAFewMoreWaitAndTurnsTheRestAwayAtOnce) {
    HashGate gate(16);  // two hash at once, four wait
    std::optional<HashGate::Pass> first = gate.enter();
    std::optional<HashGate::Pass> second = gate.enter();
    ASSERT_TRUE(first && second);
    std::atomic<int> entered{0};
    std::vector<std::thread> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.emplace_back([&] {
            const std::optional<HashGate::Pass> pass = gate.enter();
            if (pass) ++entered;
        });
    while (gate.queued() < 4) std::this_thread::yield();
    EXPECT_FALSE(gate.enter()) << "a fifth waiting try is turned away";
    EXPECT_EQ(entered, 0);
    // Two freed slots serve four waiters, because each thread's pass ends with its lambda and that
    // wakes the next one.
    first.reset();
    second.reset();
    for (std::thread& thread : waiting) thread.join();
    EXPECT_EQ(entered, 4);
    EXPECT_EQ(gate.queued(), 0u);
}

}  // namespace
}  // namespace morvane::server
