// The demo server's print relay: a waiter's or cashier's counter posts its receipts and kitchen
// tickets, the owner's counter of the same shop fetches, prints and acknowledges them. Pending
// jobs are kept in their own file beside the state file, so a restart loses none.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoPrintRelay final {
public:
    // Reads the jobs kept beside `stateFile` (throws std::runtime_error naming the file when it
    // cannot); `shop` answers whose session a call carries and outlives the relay.
    DemoPrintRelay(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say);

    // POST "/api/print_relay" sends a job or acknowledges one ({"ack": id}); GET lists the
    // pending jobs of the caller's shop, oldest first.
    void serveOn(test::FakeBackOffice& server);

private:
    using Json = nlohmann::ordered_json;

    test::ScriptedReply post(const test::RecordedRequest& request);
    test::ScriptedReply pending(const test::RecordedRequest& request) const;
    bool save();

    QString m_file;
    const DemoShop& m_shop;
    std::function<void(const QString&)> m_say;
    Json m_state;  // {"next_id": n, "jobs": [{"id", "account", "kind", "client_key", "payload"}]}
};

}  // namespace morvane::demo
