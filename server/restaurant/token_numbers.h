// "/api/token_number": one running series of order tokens per shop, handed out one at a time by
// the rules the counter sends with each call (start, width, whether the series starts again each
// business day), so two counters of a shop never give two orders the same token.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::server {

class ApiServer;
struct ServerContext;

struct TokenStep {
    std::string day;  // "yyyyMMdd", the business day the series is on
    std::int64_t number = 0;

    bool operator==(const TokenStep&) const = default;
};

// The token after `last` handed out on `lastDay` (empty: none yet): from the start again on a new
// day when the reset is on, and back to the start after the largest number the width holds.
// Width and start are held to 1..6 digits and 1..10^digits - 1, as on the counters.
TokenStep nextToken(std::int64_t last, const std::string& lastDay, bool dailyReset, std::int64_t digits,
                    std::int64_t startNumber, const std::string& today);

// "yyyyMMdd" of the instant in India.
std::string indiaDay(std::int64_t epochMs);

void serveTokenNumberRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
