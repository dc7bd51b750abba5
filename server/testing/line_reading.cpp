/*
 * Collects bytes from a descriptor until a line is whole, and keeps whatever follows it in pending
 * for the next call.
 */
#include "server/testing/line_reading.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace morvane::server::testing {

bool readLineWithin(int fd, std::string& pending, std::string& line, int waitMs) {
    // Fixed once, so that output trickling in without a line break cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Looked for before polling, because one read may bring several lines and the later ones
        // must be answered from pending.
        if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        char buffer[4096];
        const ssize_t got = left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) > 0
                                ? read(fd, buffer, sizeof buffer)
                                : 0;
        if (got <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace morvane::server::testing
