// The demo server's sync routes: the push of every counter's changes, the pull of the other
// counters' changes (events, snapshots, history pages and the restaurant floor) and the product
// pictures, one set of data per shop, kept in a file of its own beside the shop's state.
#pragma once

#include <QString>

#include <functional>
#include <map>

#include "tests/support/demo_back_office/demo_invoice_numbers.h"
#include "tests/support/demo_back_office/demo_label_templates.h"
#include "tests/support/demo_back_office/demo_qr_orders.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/demo_back_office/demo_sync_shop.h"
#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoSync final {
public:
    using Clock = std::function<std::int64_t()>;  // epoch milliseconds

    // Reads what `file` holds (throws std::runtime_error naming it when it cannot: a damaged file
    // is never taken for an empty one and written over). `accounts` tells whose shop a signed-in
    // call belongs to, and `billNumbers` gives a bill numbered offline its number of the shop's
    // series; both outlive this object. `say` gets the lines for the person running it.
    DemoSync(QString file, const DemoShop& accounts, DemoInvoiceNumbers& billNumbers,
             std::function<void(const QString&)> say, Clock clock = {});

    // POST "/api/sync_push", GET "/api/sync_pull" and GET "/api/sync_image".
    void serveOn(test::FakeBackOffice& server);
    // Every pull of changes carries the admin's label templates of `labels`, which outlives this.
    void sendLabelTemplates(const DemoLabelTemplates& labels) { m_labels = &labels; }
    // Every pull of changes carries the link of the shop's guest menu page on `orders`.
    void sendPublicMenu(const DemoQrOrders& orders) { m_qrOrders = &orders; }
    // The products the shop's counters pushed, as a pull hands them out; empty for a shop that
    // pushed none.
    DemoSyncShop::Json products(int accountId) const;
    // Of those, the dishes a guest may order from the table's menu.
    DemoSyncShop::Json guestMenu(int accountId) const;
    // How many records of `entity` the shop's counters pushed and did not delete.
    std::int64_t count(int accountId, const char* entity) const;
    // The settings the shop's counters last pushed; none before they did.
    std::optional<DemoSyncShop::Json> settings(int accountId) const;
    // The name the shop's counters last pushed for it, trimmed; empty before they named it.
    QString shopName(int accountId) const;
    // Erases everything the shop's counters sent; false (and nothing erased) when the file could
    // not keep that.
    bool forget(int accountId);

private:
    test::ScriptedReply push(const test::RecordedRequest& request);
    test::ScriptedReply pull(const test::RecordedRequest& request);
    test::ScriptedReply image(const test::RecordedRequest& request) const;
    DemoSyncShop& shopOf(int accountId, DemoSyncShop::Json document = DemoSyncShop::Json::object());
    bool save();

    QString m_file;
    const DemoShop& m_accounts;
    DemoInvoiceNumbers& m_billNumbers;
    std::function<void(const QString&)> m_say;
    Clock m_clock;
    std::map<int, DemoSyncShop> m_shops;  // by account id
    const DemoLabelTemplates* m_labels = nullptr;
    const DemoQrOrders* m_qrOrders = nullptr;
};

}  // namespace morvane::demo
