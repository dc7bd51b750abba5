/*
 * Asks the back-office server for the next number in a single POST and filters the reply until
 * only a number this counter could print is left. The options are clamped once, and the same
 * clamped rules go out with the request and judge the answer. Every refusal, from an empty `token`
 * to an exception, ends in an empty optional, so a caller has one failure case to handle.
 */
#include "features/restaurant/data/token_number_api.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kPath = "/api/token_number";

}  // namespace

QCoro::Task<std::optional<int>> TokenNumberApi::next(QString token, QString day,
                                                     TokenNumberOptions options) const {
    if (token.isEmpty()) co_return std::nullopt;
    // Copied into the coroutine's frame, so that nothing after the suspension reads this object.
    const HttpClient http = m_http;
    const TokenNumberOptions rules = options.clamped();
    try {
        HttpRequest request = HttpRequest::postJson(kPath,
                                                    Json{{"action", "next"},
                                                         {"day", day.toStdString()},
                                                         {"daily_reset", rules.dailyReset},
                                                         {"digits", rules.digits},
                                                         {"start_number", rules.startNumber}},
                                                    kTimeout, token);
        const HttpResponse response = co_await http.send(std::move(request));
        const std::optional<Json> reply = response.jsonObject();
        // A missing "ok" reads as null and the text "true" is a string; neither equals the boolean
        // true.
        if (response.status != 200 || !reply || reply->value("ok", Json()) != true) co_return std::nullopt;
        const auto number = reply->find("number");
        if (number == reply->end() || !number->is_number_integer()) co_return std::nullopt;
        const std::int64_t value = number->get<std::int64_t>();
        // A number the counter's own width cannot hold would print as another order's token.
        const std::int64_t limit = static_cast<std::int64_t>(std::pow(10, rules.digits));
        // With 3 digits the limit is 1000: 999 passes, 1000 does not.
        if (value < rules.startNumber || value >= limit) co_return std::nullopt;
        co_return static_cast<int>(value);
    } catch (const std::exception&) {
        co_return std::nullopt;  // offline, refused or too slow: the counter hands out its own
    }
}

}  // namespace morvane
