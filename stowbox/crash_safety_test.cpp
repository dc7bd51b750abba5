// A writer killed at random moments loses nothing that a put had returned, and never leaves a
// box that opens with a wrong value.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "stowbox/box/box.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

// The writer's deterministic sequence of operations: mostly puts of a small key set, so keys are
// overwritten often enough for compaction to run during the test, and now and then a delete.
struct Operation {
    std::string key;
    std::optional<std::string> value;  // none: delete
};

Operation operationAt(std::uint64_t index) {
    std::mt19937_64 random(index * 2654435761u + 17);
    Operation op;
    op.key = std::string("k").append(std::to_string(random() % 150));
    if (random() % 10 == 0) return op;
    const std::size_t length = 1 + random() % 900;
    op.value = std::to_string(index) + ":" + std::string(length, static_cast<char>('a' + index % 26));
    return op;
}

// Runs in the child: applies operations from `first` on, reporting each one that returned.
[[noreturn]] void writeForever(const std::string& folder, std::uint64_t first, int reportFd) {
    StowboxImpl engine;
    engine.init(folder);
    auto box = engine.openBox<Value>("crash");
    for (std::uint64_t index = first;; ++index) {
        const Operation op = operationAt(index);
        if (op.value)
            box.put(op.key, Value(*op.value));
        else
            box.deleteKey(op.key);
        if (write(reportFd, &index, sizeof index) != sizeof index) _exit(2);
    }
}

TEST(CrashSafety, EveryPutThatReturnedSurvivesASigkillOfTheWriter) {
    TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::map<std::string, std::optional<std::string>> confirmed;  // state after the last returned op
    std::uint64_t next = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            writeForever(folder.path(), next, pipeFds[1]);
        }
        close(pipeFds[1]);

        // Let the child run for a random number of confirmed operations, then kill it mid-stride.
        const int before = 1 + static_cast<int>(random() % 400);
        std::uint64_t index = 0;
        for (int seen = 0; seen < before; ++seen) ASSERT_EQ(read(pipeFds[0], &index, sizeof index), sizeof index);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Reports that reached the pipe before the kill are operations that returned too.
        std::uint64_t last = index;
        while (read(pipeFds[0], &index, sizeof index) == sizeof index) last = index;
        close(pipeFds[0]);

        for (std::uint64_t i = next; i <= last; ++i) confirmed[operationAt(i).key] = operationAt(i).value;
        // The operation after the last report may or may not have reached the file.
        const Operation inFlight = operationAt(last + 1);

        StowboxImpl engine;
        engine.init(folder.path());
        auto box = engine.openBox<Value>("crash");
        for (const auto& [key, expected] : confirmed) {
            const std::optional<Value> stored = box.get(key);
            if (key == inFlight.key) {
                const std::optional<std::string> mayBe = inFlight.value;
                const bool asBefore = expected ? stored == Value(*expected) : !stored;
                const bool asAfter = mayBe ? stored == Value(*mayBe) : !stored;
                EXPECT_TRUE(asBefore || asAfter) << "round " << round << " key " << key;
                continue;
            }
            if (expected)
                EXPECT_EQ(stored, Value(*expected)) << "round " << round << " key " << key;
            else
                EXPECT_FALSE(stored.has_value()) << "round " << round << " deleted key " << key << " is back";
        }
        // Whatever the in-flight operation did is now settled; take it into the model.
        const std::optional<Value> settled = box.get(inFlight.key);
        confirmed[inFlight.key] = settled ? std::optional(settled->as<std::string>()) : std::nullopt;
        box.close();
        next = last + 2;
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace stowbox
