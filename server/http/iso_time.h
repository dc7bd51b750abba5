// Times in replies, as the program reads them: ISO 8601 in UTC, "2026-04-01T09:30:00Z", or the
// shop's own time in India without a zone, "2026-04-01T15:00:00", where a counter takes a time
// without a zone as its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace morvane::server {

// India's offset from UTC, +05:30 all year: the shops' day, financial year and clock.
inline constexpr std::int64_t kIndiaOffsetMs = (5 * 60 + 30) * 60 * 1000;

inline std::string isoUtc(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text, length);
}

inline std::string isoIndia(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>((epochMs + kIndiaOffsetMs) / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return std::string(text, length);
}

}  // namespace morvane::server
