// The demo server's token numbers, "/api/token_number": one running series of order tokens per
// shop, handed out one at a time by the rules the counter sends with each call (start, width and
// whether the series starts again each business day), so two counters of a shop never give two
// orders the same token. Kept in "token_numbers.json" beside the demo's state file.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoTokenNumbers final {
public:
    using Clock = std::function<std::int64_t()>;  // epoch milliseconds

    // Reads what the file beside `stateFile` holds (throws std::runtime_error naming it when it
    // cannot). `shop` tells the signed-in account of a call and outlives this. `clock` (the
    // system's when none) gives the server's own day, past which no counter's day is taken.
    DemoTokenNumbers(const QString& stateFile, const DemoShop& shop, Clock clock = {});

    void serveOn(test::FakeBackOffice& server);

private:
    test::ScriptedReply answer(const test::RecordedRequest& request);

    QString m_file;
    const DemoShop& m_shop;
    Clock m_clock;
    nlohmann::ordered_json m_series;  // account id → {"day": "yyyyMMdd", "last": n}
};

}  // namespace morvane::demo
