/*
 * Lists the sessions of the signed-in account as devices and ends one of them on request. It keeps
 * no data of its own: the session rows belong to the shop, and a row number sent out as "id" is
 * what comes back to be revoked. Both handlers check the session first.
 */
#include "tests/support/demo_back_office/demo_devices.h"

#include "tests/support/demo_back_office/demo_shop.h"

#include <utility>

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

Json deviceJson(const DemoSession& session, bool current) {
    Json device = {{"id", session.row},
                   {"device_id", session.deviceId.toStdString()},
                   {"platform", session.platform.toStdString()},
                   {"created_at", session.createdAt.toStdString()},
                   {"last_seen_at", session.lastSeenAt.toStdString()},
                   {"is_current", current},
                   {"app_version", session.appVersion.toStdString()}};
    // A sign-in that named no device is listed without a name, as the real server does.
    if (!session.deviceName.isEmpty()) device["device_name"] = session.deviceName.toStdString();
    return device;
}

}  // namespace

void DemoDevices::serveOn(test::FakeBackOffice& server) {
    server.on("GET", QStringLiteral("/api/devices"), [this](const RecordedRequest& r) { return list(r); });
    server.on("POST", QStringLiteral("/api/device_revoke"), [this](const RecordedRequest& r) { return revoke(r); });
}

ScriptedReply DemoDevices::list(const RecordedRequest& request) {
    const DemoAccount* account = std::as_const(m_shop).signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    m_shop.seen(request);
    // The dereference relies on the sign-in check above: a request that passed it has a session
    // row.
    const int own = *m_shop.sessionRow(request);
    Json devices = Json::array();
    for (const DemoSession& session : m_shop.sessionsOf(account->id)) devices.push_back(deviceJson(session, session.row == own));
    return ScriptedReply::json(200, {{"ok", true}, {"devices", devices}});
}

ScriptedReply DemoDevices::revoke(const RecordedRequest& request) {
    const DemoAccount* account = std::as_const(m_shop).signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    // A body that is not an object is treated like one without an id. The id must be a JSON
    // integer, so the text "5" is refused too.
    const auto id = body.is_object() ? body.find("id") : body.end();
    if (id == body.end() || !id->is_number_integer())
        return ScriptedReply::json(400, {{"ok", false}, {"error", "Say which device to remove"}});
    const int row = id->get<int>();
    // Worked out before the session ends, because afterwards the request's own row could no longer
    // be found.
    const bool self = m_shop.sessionRow(request) == row;
    switch (m_shop.endSession(account->id, row)) {
    case DemoShop::SessionEnd::ended: return ScriptedReply::json(200, {{"ok", true}, {"revoked_self", self}});
    case DemoShop::SessionEnd::unknown:
        return ScriptedReply::json(404, {{"ok", false}, {"error", "Device not found"}});
    // Leaves the switch for the shared answer below, so a session end that could not be written is
    // not reported as done.
    case DemoShop::SessionEnd::notSaved: break;
    }
    return m_shop.notSaved();
}

}  // namespace morvane::demo
