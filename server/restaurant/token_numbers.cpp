#include "server/restaurant/token_numbers.h"

#include <algorithm>
#include <ctime>

#include "server/http/api_server.h"
#include "server/http/iso_time.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

// How far ahead of the server's clock a counter's may run and still be taken as a true clock.
constexpr std::int64_t kCounterClockAheadMs = 5 * 60 * 1000;
constexpr std::int64_t kLargestRule = 1'000'000;

std::int64_t power10(std::int64_t digits) {
    std::int64_t limit = 1;
    for (std::int64_t i = 0; i < digits; ++i) limit *= 10;
    return limit;
}

bool isDay(const std::string& text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of the body in 0..1,000,000, else none.
std::optional<std::int64_t> ruleNumber(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_integer()) return std::nullopt;
    const std::int64_t value = found->get<std::int64_t>();
    if (value < 0 || value > kLargestRule) return std::nullopt;
    return value;
}

ApiReply answer(ServerContext& context, const ApiCall& call) {
    if (call.text("action") != "next") return ApiReply::refused(400, "Unknown action", "BAD_ACTION");
    const std::string day = call.text("day");
    const std::optional<std::int64_t> digits = ruleNumber(call.body, "digits");
    const std::optional<std::int64_t> start = ruleNumber(call.body, "start_number");
    const auto reset = call.body.find("daily_reset");
    if (!isDay(day) || !digits || !start || reset == call.body.end() || !reset->is_boolean())
        return ApiReply::refused(400, "Which day and which rules?", "BAD_TOKEN_REQUEST");
    return whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        // Two counters asking at once take one number each: SQLite's write lock lets one
        // transaction in at a time, and on PostgreSQL the series' row is locked before it is read,
        // as a plain read of it let two transactions both take the number after the same one. A
        // shop's first call makes the row, with no day yet, so there is a row to lock.
        sql.exec("INSERT INTO token_series (shop_id, day, last_number) VALUES (?, '', 0) ON CONFLICT (shop_id) DO NOTHING",
                 {in.shopId});
        const std::string lock = sql.dialect() == SqlDialect::postgres ? " FOR UPDATE" : "";
        const SqlRow held = sql.exec("SELECT day, last_number FROM token_series WHERE shop_id = ?" + lock, {in.shopId}).at(0);
        const std::string lastDay = held.text(0);
        const std::int64_t last = held.integer(1);
        // The latest day a counter may be on is the server's own, as far ahead as a counter's
        // clock may run: one whose clock says 2100 would otherwise move the series there for
        // good, and no counter's next day would ever start it again.
        const std::string latest = indiaDay(context.nowMs() + kCounterClockAheadMs);
        const std::string asked = std::min(day, latest);
        const std::string kept = lastDay.empty() ? std::string() : std::min(lastDay, latest);
        // A counter still on the day before never starts that day's series again over the
        // numbers of the day the others are on.
        const std::string today = !kept.empty() && asked < kept ? kept : asked;
        const TokenStep step = nextToken(last, lastDay, reset->get<bool>(), *digits, *start, today);
        sql.exec("INSERT INTO token_series (shop_id, day, last_number) VALUES (?, ?, ?) "
                 "ON CONFLICT (shop_id) DO UPDATE SET day = excluded.day, last_number = excluded.last_number",
                 {in.shopId, step.day, step.number});
        return ApiReply::ok({{"number", step.number}});
    });
}

}  // namespace

TokenStep nextToken(std::int64_t last, const std::string& lastDay, bool dailyReset, std::int64_t digits,
                    std::int64_t startNumber, const std::string& today) {
    const std::int64_t width = std::clamp<std::int64_t>(digits, 1, 6);
    const std::int64_t limit = power10(width);
    const std::int64_t start = std::clamp<std::int64_t>(startNumber, 1, limit - 1);
    TokenStep step{.day = lastDay.empty() ? today : lastDay, .number = 0};
    if (dailyReset && lastDay != today) {
        step.day = today;
        last = start - 1;
    }
    const std::int64_t next = last + 1;
    step.number = next >= start && next <= limit - 1 ? next : start;
    return step;
}

std::string indiaDay(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>((epochMs + kIndiaOffsetMs) / 1000);
    std::tm day{};
    gmtime_r(&seconds, &day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

void serveTokenNumberRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/token_number", [&context](const ApiCall& call) { return answer(context, call); });
}

}  // namespace morvane::server
