// The random picks of a crash test, replayable: its seed is MORVANE_CRASH_SEED where that is set,
// else a new one each run, and its rounds MORVANE_CRASH_ROUNDS, else the test's own number.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>

namespace morvane::test {

class CrashDice {
public:
    explicit CrashDice(int defaultRounds)
        : m_seed(numberFromEnvironment("MORVANE_CRASH_SEED").value_or(std::random_device{}())),
          m_random(m_seed),
          m_rounds(int(numberFromEnvironment("MORVANE_CRASH_ROUNDS").value_or(std::uint64_t(defaultRounds)))) {}

    std::uint64_t seed() const { return m_seed; }
    int rounds() const { return m_rounds; }

    long between(long low, long high) { return std::uniform_int_distribution<long>(low, std::max(low, high))(m_random); }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }
    std::uint64_t next() { return m_random(); }

    // What a power cut keeps of a file that held `synced` bytes at its last sync and was given
    // `now`: what was synced, all of it, or a part between, whatever the other files keep.
    std::uint64_t keptByAPowerCut(std::uint64_t synced, std::uint64_t now) {
        switch (between(1, 3)) {
            case 1: return synced;
            case 2: return now;
            default: return std::uint64_t(between(long(synced), long(now)));
        }
    }

private:
    static std::optional<std::uint64_t> numberFromEnvironment(const char* name) {
        bool isNumber = false;
        const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&isNumber);
        return isNumber ? std::optional(value) : std::nullopt;
    }

    std::uint64_t m_seed;
    std::mt19937_64 m_random;
    int m_rounds;
};

}  // namespace morvane::test
