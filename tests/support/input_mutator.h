// Damaged copies of a few good inputs, for the readers of what comes from outside: bytes flipped,
// put in, cut out or repeated, two inputs spliced, lists nested past any sane depth and numbers
// too large for any type. Seeded, so a failing input comes back at every run.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <random>
#include <vector>

namespace morvane::test {

class InputMutator final {
public:
    // `seeds`: the good inputs, at least one; `tokens`: pieces the reader gives a meaning to (its
    // separators, quotes, keys), put in besides the common JSON and number ones.
    InputMutator(std::uint64_t seed, std::vector<QByteArray> seeds, std::vector<QByteArray> tokens = {});

    // One of the seeds with one to five damages stacked on it.
    QByteArray next();

private:
    std::size_t below(std::size_t bound);  // in [0, bound), 0 when bound is 0
    void damage(QByteArray& input);
    void nestDeep(QByteArray& input);
    void hugeNumber(QByteArray& input);

    std::mt19937_64 m_random;
    std::vector<QByteArray> m_seeds;
    std::vector<QByteArray> m_tokens;
};

}  // namespace morvane::test
