// The demo server's staff logins: the list with the roles an owner may give, and the seven
// changes of "/api/staff" (create, update, delete, set_pin, set_owner_pin, set_active, revoke),
// checked and refused as the shop's back-office server does. Kept in staff.json beside the state
// file, PINs only as salted digests, so a restart keeps every login.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;
struct DemoAccount;

class DemoStaff final {
public:
    // Reads the logins kept beside `stateFile` (throws std::runtime_error naming the file when it
    // cannot); `shop` answers whose session a call carries and outlives this object.
    DemoStaff(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say);

    void serveOn(test::FakeBackOffice& server);

    // The staff logins of `account`.
    std::int64_t loginCount(int account) const;
    // Those logins as the list call gives them out.
    nlohmann::ordered_json loginsOf(int account) const;
    // Removes the logins and the owner's PIN of `account`; false (and nothing removed) when the
    // file could not keep that.
    bool forget(int account);

private:
    using Json = nlohmann::ordered_json;

    test::ScriptedReply list(const test::RecordedRequest& request) const;
    test::ScriptedReply post(const test::RecordedRequest& request);
    test::ScriptedReply change(int account, const Json& body);
    test::ScriptedReply saveLogin(int account, const Json& body, Json* login);
    Json* loginOf(int account, const Json& body);
    bool save();

    QString m_file;
    const DemoShop& m_shop;
    std::function<void(const QString&)> m_say;
    Json m_state;  // {"staff": [...], "owner_pins": [...], "next_id": n}
};

}  // namespace morvane::demo
