// One counter of the program in a process of its own, driven by JSON lines on its standard input
// and answering each with one JSON line on its standard output: what the test of two counters
// syncing through the demo server runs twice, and kills and starts again.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <deque>

namespace morvane {
struct AppServices;
class InventoryRepository;
class OrderRepository;
class ProductRepository;
}  // namespace morvane

namespace morvane::demo {

// Commands: {"do": "product", "id", "name", "price", "stock"}, {"do": "price", "id", "price"},
// {"do": "sale", "items": [{"id", "qty"}]}, {"do": "offline"}, {"do": "online"}, {"do": "sync"},
// {"do": "state"} (products, bills, stock lots, the conflict notice and the unsynced count). Each is answered once it is done, in the order given.
class CounterAgent final : public QObject {
public:
    CounterAgent(AppServices& services, ProductRepository& products, InventoryRepository& inventory,
                 OrderRepository& orders, QByteArray serverUrl);

    // Reads the commands from standard input until it closes.
    void listen();

private:
    using Json = nlohmann::ordered_json;

    void take(const QByteArray& bytes);
    QCoro::Task<> runQueue();
    QCoro::Task<Json> run(Json command);
    Json addProduct(const Json& command);
    Json changePrice(const Json& command);
    QCoro::Task<Json> sell(Json command);
    Json state() const;

    AppServices& m_services;
    ProductRepository& m_products;
    InventoryRepository& m_inventory;
    OrderRepository& m_orders;
    QByteArray m_serverUrl;
    QByteArray m_pending;  // input not yet ended by a line break
    std::deque<Json> m_commands;
    bool m_running = false;
};

}  // namespace morvane::demo
