// The back-office server's token numbers: "/api/token_number" hands out the next token of the
// shop's one series, so that two counters of a shop never give two orders the same token.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "core/network/http_client.h"
#include "features/restaurant/domain/token_sequence.h"

namespace morvane {

// A small value: copy it freely.
class TokenNumberApi final {
public:
    // Short: a kitchen ticket waits on it, and a counter that cannot reach the server in time
    // hands out a token of its own.
    static constexpr std::chrono::milliseconds kTimeout{1500};

    explicit TokenNumberApi(HttpClient http = HttpClient()) : m_http(std::move(http)) {}

    // The next number of the shop's series for the business day `day` ("yyyyMMdd"), run by the
    // options' rules (start, width, daily reset); none for any answer but 200 with "ok" true and a
    // whole "number" the options allow, for no answer within the time-out, and without a token.
    // Never throws.
    QCoro::Task<std::optional<int>> next(QString token, QString day, TokenNumberOptions options) const;

private:
    HttpClient m_http;
};

}  // namespace morvane
