// The demo server's order side for guests at the tables: the shop's public menu page, where a
// guest picks dishes and orders, and "/api/menu_orders", where the counters read those orders and
// write back what the shop did with them, and ring the staff about kitchen tickets. Orders from
// one table form a visit until the counter closes or clears it. Everything is kept in files beside
// the state file, so orders, visits and rings survive a restart.
#pragma once

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

#include "tests/support/demo_back_office/demo_staff_rings.h"
#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoQrOrders final {
public:
    using Json = nlohmann::ordered_json;
    // The products the shop's counters pushed, as the sync keeps them.
    using Menu = std::function<Json(int accountId)>;

    // Reads the orders and the rings kept beside `stateFile` (throws std::runtime_error naming the
    // file when it cannot); `shop` answers whose session a call carries and outlives this object.
    DemoQrOrders(const QString& stateFile, const DemoShop& shop, Menu menu, std::function<void(const QString&)> say);

    // GET and POST "/api/menu_orders"; GET and POST "/menu/<slug>", the guests' page.
    void serveOn(test::FakeBackOffice& server);

    // {"menu_url", "menu_slug"} of the shop's guest page, which every pull carries.
    Json publicMenu(int accountId) const;

    // The stored orders and visits, oldest first, each with its "account".
    const Json& orders() const { return m_state["orders"]; }
    const Json& visits() const { return m_state["visits"]; }
    const DemoStaffRings& staffRings() const { return m_rings; }

private:
    test::ScriptedReply list(const test::RecordedRequest& request) const;
    test::ScriptedReply post(const test::RecordedRequest& request);
    test::ScriptedReply setOrder(int accountId, const Json& body);
    test::ScriptedReply endVisit(int accountId, const Json& body);
    test::ScriptedReply guestPage(const test::RecordedRequest& request) const;
    test::ScriptedReply guestOrder(const test::RecordedRequest& request);
    // The account whose page `path` names; 0 for none.
    int accountOfPage(const QString& path) const;
    Json* findOrder(int accountId, std::int64_t id);
    Json* findVisit(int accountId, std::int64_t id);
    // The table's open visit, a new one when it has none.
    Json& openVisit(int accountId, const QString& table, const QString& name, const QString& mobile);
    Json outgoing(const Json& order) const;
    // Writes the file; on failure puts `before` back and says why.
    bool save(Json before);

    QString m_file;
    const DemoShop& m_shop;
    Menu m_menu;
    std::function<void(const QString&)> m_say;
    DemoStaffRings m_rings;
    QUrl m_base;  // the server's own address, for the guest page's link
    Json m_state;  // {"orders": [...], "visits": [...]}
};

}  // namespace morvane::demo
