// Times in replies, as the program reads them: ISO 8601 in UTC, "2026-04-01T09:30:00Z".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace morvane::server {

inline std::string isoUtc(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text, length);
}

}  // namespace morvane::server
