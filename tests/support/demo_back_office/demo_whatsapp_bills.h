// The demo server's WhatsApp bill: it takes the upload as the real back office does, checks its
// fields and picture, and notes each bill it would have delivered (this server sends no WhatsApp
// messages) in its own file beside the state file, so the log survives a restart.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoWhatsAppBills final {
public:
    // Reads the log kept beside `stateFile` (throws std::runtime_error naming the file when it
    // cannot); `shop` answers whose session a call carries and outlives this object.
    DemoWhatsAppBills(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say);

    // POST "/api/whatsapp_bill": a form of "phone", "customer_name", "shop_name", "invoice_no",
    // "amount" and a JPEG "image".
    void serveOn(test::FakeBackOffice& server);

    // What was noted, oldest first: {"account", "phone", "customer_name", "shop_name",
    // "invoice_no", "amount", "image_bytes"}; the picture itself is not kept.
    const nlohmann::ordered_json& sent() const { return m_state["sent"]; }

private:
    test::ScriptedReply post(const test::RecordedRequest& request);

    QString m_file;
    const DemoShop& m_shop;
    std::function<void(const QString&)> m_say;
    nlohmann::ordered_json m_state;  // {"sent": [...]}, the latest 200
};

}  // namespace morvane::demo
