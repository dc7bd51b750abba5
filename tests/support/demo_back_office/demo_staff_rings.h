// The demo server's staff rings: a counter tells the order side that a kitchen ticket was sent,
// voided or is ready, and the server keeps each ring, as a real back office's order side does, in
// its own file beside the state file, so the rings survive a restart.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoStaffRings final {
public:
    // Reads the rings kept beside `stateFile` (throws std::runtime_error naming the file when it
    // cannot); `shop` answers whose session a call carries and outlives this object.
    DemoStaffRings(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say);

    // The answer to a POST "/api/menu_orders" with {"kind": "kot_new" | "kot_void" | "kot_ready",
    // "table", "ticket"}, a route that the order side shares with its other writes.
    test::ScriptedReply ring(const test::RecordedRequest& request);

    // Oldest first, the latest 500: {"account", "kind", "table", "ticket"}.
    const nlohmann::ordered_json& rings() const { return m_state["rings"]; }

private:
    QString m_file;
    const DemoShop& m_shop;
    std::function<void(const QString&)> m_say;
    nlohmann::ordered_json m_state;  // {"rings": [...]}
};

}  // namespace morvane::demo
