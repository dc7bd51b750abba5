// The times of many calls of one kind, gathered from several threads, and their median and 99th percentile.
#pragma once

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace morvane::bench {

class Latencies final {
public:
    void add(const std::vector<double>& ms) {
        std::lock_guard lock(m_mutex);
        m_ms.insert(m_ms.end(), ms.begin(), ms.end());
    }
    std::size_t count() const { return m_ms.size(); }
    double median() { return rank(0.5); }
    double p99() { return rank(0.99); }

private:
    // The smallest time that `share` of the calls took at most (nearest rank).
    double rank(double share) {
        std::lock_guard lock(m_mutex);
        if (m_ms.empty()) return 0;
        std::ranges::sort(m_ms);
        const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(m_ms.size())));
        return m_ms[std::max<std::size_t>(at, 1) - 1];
    }

    std::mutex m_mutex;
    std::vector<double> m_ms;  // guarded by m_mutex
};

}  // namespace morvane::bench
