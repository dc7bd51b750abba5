// The demo server's signed-in devices: every session of the caller's account with the device its
// sign-in named, and the removal of one, as the shop's back-office server answers them. The
// sessions live in the shop's state file, so a restart keeps them.
#pragma once

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoDevices final {
public:
    // `shop` holds the sessions and outlives this object.
    explicit DemoDevices(DemoShop& shop) : m_shop(shop) {}

    // GET "/api/devices" and POST "/api/device_revoke" {"id": row}.
    void serveOn(test::FakeBackOffice& server);

private:
    test::ScriptedReply list(const test::RecordedRequest& request);
    test::ScriptedReply revoke(const test::RecordedRequest& request);

    DemoShop& m_shop;
};

}  // namespace morvane::demo
