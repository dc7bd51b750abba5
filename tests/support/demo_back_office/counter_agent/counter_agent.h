// One counter of the program in a process of its own, driven by JSON lines on its standard input
// and answering each with one JSON line on its standard output: what the test of two counters
// syncing through the back-office server runs twice, and kills and starts again.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>

#include "core/network/server_trust.h"

namespace morvane {
struct AppServices;
class CustomerRepository;
class ExpenseRepository;
class InventoryRepository;
class SupplierRepository;
class OrderRepository;
class ProductRepository;
class RestaurantBloc;
class ShopRepository;
namespace test {
class FakeTimerSource;
class ScriptedKotPrinting;
}
}  // namespace morvane

namespace morvane::demo {

// Commands: {"do": "product", "id", "name", "price", "stock"}, {"do": "price", "id", "price"},
// {"do": "sale", "items": [{"id", "qty"}]}, {"do": "shop", "name", "footer"} (the shop record
// edited), {"do": "customer", "id", "name", "mobile", "due"}, {"do": "collect", "customer",
// "mobile", "amount"} (a payment against the customer's dues; answers its "id"), {"do":
// "expense", "id", "title", "amount"} (added, or changed when it is there), {"do": "supplier",
// "id", "name"}, {"do": "delete", "kind" ("product", "payment", "expense" or "supplier"), "id"},
// {"do": "settings", and any of "gst", "inclusive", "round_off", "stock", "print_after_save",
// "token"} (as the settings screens switch them), {"do": "kot", "table", "item"} (one of the item
// added to the table's order, opened when it is free, and sent to the kitchen as the order screen
// sends it; answers the order's "token" and the token its printed ticket carries), {"do":
// "offline"}, {"do": "online"}, {"do": "peers"} (the quick pull of the other counters' changes),
// {"do": "floor"} (the pull of the restaurant floor that runs every second, then the floor
// shown), {"do": "sync"}, {"do": "enter", "shop", "startup"} (the shop map of a sign-in's
// answer entered as the sign-in enters it; with "startup" true, the start-up's sync after it), {"do": "rhythm"} (the background sync of a window that stays the active
// one), {"do": "pass", "ms"} (that much of the counter's time goes by), {"do": "trust",
// "fingerprint"} (from now on the person at the counter trusts a server's certificate when asked
// about it only if it shows this fingerprint, as one compares it by eye with the one the server
// printed; every question met is told in the answer of the command that met it, as "asked":
// [{"fingerprint", "replacing"}]), {"do": "state"}
// (products, bills, stock lots, the shop's name and footer, the conflict notice, the last sync
// error, the unsynced count, the customers' dues, payments, expenses and suppliers, the settings,
// the notices of the notifications, and the token of each table order of a floor shown, by
// session id). Each is answered once it is done, in the order given.
//
// The counter's timers move only with "pass": nothing runs in the background between commands.
class CounterAgent final : public QObject {
public:
    struct Stores {
        ProductRepository& products;
        InventoryRepository& inventory;
        OrderRepository& orders;
        ShopRepository& shop;
        CustomerRepository& customers;
        ExpenseRepository& expenses;
        SupplierRepository& suppliers;
    };

    // `timers` are the ones the services run on.
    CounterAgent(AppServices& services, Stores stores, test::FakeTimerSource& timers, QByteArray serverUrl);
    ~CounterAgent() override;

    // Reads the commands from standard input until it closes.
    void listen();
    // The answer of the person at the counter to a question about the server's certificate.
    QCoro::Task<bool> answerTrustQuestion(ServerTrust::Question question);

private:
    using Json = nlohmann::ordered_json;

    void take(const QByteArray& bytes);
    QCoro::Task<> runQueue();
    QCoro::Task<Json> run(Json command);
    Json addProduct(const Json& command);
    Json changePrice(const Json& command);
    QCoro::Task<Json> sell(Json command);
    Json editShop(const Json& command);
    Json addParty(const std::string& what, const Json& command);
    Json remove(const Json& command);
    Json switchSettings(const Json& command);
    Json settings() const;
    static Json inbox();
    QCoro::Task<> reloadFloor();
    QCoro::Task<Json> sendKot(Json command);
    QCoro::Task<Json> pass(std::int64_t ms);
    QCoro::Task<Json> state();

    AppServices& m_services;
    Stores m_stores;
    test::FakeTimerSource& m_timers;
    QByteArray m_serverUrl;
    QByteArray m_pending;  // input not yet ended by a line break
    std::deque<Json> m_commands;
    bool m_running = false;
    std::unique_ptr<RestaurantBloc> m_floor;  // the floor's state holder, made on the first ticket
    QString m_trustedFingerprint;             // the one certificate the person at the counter trusts
    Json m_asked = Json::array();             // the questions met by the command being run
};

}  // namespace morvane::demo
