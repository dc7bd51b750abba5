// The demo server's menu photo reader. The real back office reads the items off the photo with
// AI; this one cannot read photos, so it checks the upload as the real one does and answers every
// page with a sample menu card (for a dining shop) or price list (for any other), saying so. Each
// scan is noted in its own file beside the state file, so the log survives a restart.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoMenuScan final {
public:
    // Reads the log kept beside `stateFile` (throws std::runtime_error naming the file when it
    // cannot); `shop` answers whose session a call carries and outlives this object.
    DemoMenuScan(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say);

    // POST "/api/menu_scan": a form of "action" ("scan"), "business_type", "app_language", an
    // optional "instructions" and the photo as "image".
    void serveOn(test::FakeBackOffice& server);

    // Oldest first: {"account", "business_type", "image_bytes", "items"} (the number of items answered).
    const nlohmann::ordered_json& scans() const { return m_state["scans"]; }

private:
    test::ScriptedReply post(const test::RecordedRequest& request);

    QString m_file;
    const DemoShop& m_shop;
    std::function<void(const QString&)> m_say;
    nlohmann::ordered_json m_state;  // {"scans": [...]}, the latest 100
};

}  // namespace morvane::demo
