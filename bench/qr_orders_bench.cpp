// Guests' QR orders at a full house: a reply of 300 orders read and grouped as the watcher
// publishes it and its listeners show it, and 300 open orders seated over a floor of 40 tables
// beside 1,000 sessions, as the floor plans them after each poll.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QSet>

#include <nlohmann/json.hpp>

#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/domain/qr_table_seating.h"

namespace {

using namespace morvane;
using Json = nlohmann::ordered_json;

constexpr int kOrders = 300;
constexpr int kTables = 40;
constexpr int kSessions = 1'000;

// Orders from every table, a few visits of several rounds each, three dishes per order.
Json replyOrders() {
    Json orders = Json::array();
    for (int n = 1; n <= kOrders; ++n) {
        // Order 1 goes to table 2, order 40 to table 1 and order 41 to table 2 again, which gives
        // each table 7 or 8 orders. As 40 is a multiple of 5, the orders of one table share one
        // status: those of tables 1, 6, 11 and so on are accepted, the others new.
        const int table = n % kTables + 1;
        Json items = Json::array();
        for (int i = 0; i < 3; ++i)
            items.push_back(
                {{"id", std::string("i").append(std::to_string(n)).append("-").append(std::to_string(i))},
                 {"name", i == 0   ? "Masala Dosa"
                          : i == 1 ? "Paneer Tikka"
                                   : "Masala Chai"},
                 {"qty", 1 + i},
                 {"price", 60 + 40 * i}});
        // The table's number serves as the session id too, so the orders of a table fall into one
        // visit. The minutes run from 10 to 59 and so have two digits without padding, as the ISO
        // time needs.
        orders.push_back({{"id", n},
                          {"order_no", std::string("Q").append(std::to_string(n))},
                          {"status", n % 5 == 0 ? "accepted" : "new"},
                          {"table_label", std::string("T").append(std::to_string(table))},
                          {"customer_name", std::string("Guest ").append(std::to_string(n))},
                          {"customer_mobile", std::string("98").append(std::to_string(10'000'000 + n))},
                          {"total", 460},
                          {"created_at", "2026-12-17T19:" + std::to_string(10 + n % 50) + ":00+05:30"},
                          {"session_id", table},
                          {"session_no", "V-" + std::to_string(table)},
                          {"items", items}});
    }
    return orders;
}

void BM_QrOrderReplyReadAndGrouped(benchmark::State& state) {
    // The reply is turned into text once, outside the loop, so a round pays for parsing it but not
    // for building it. The "orders" key must be present: the lookup on the const reply below does
    // not add a missing one.
    const std::string body = Json{{"ok", true}, {"orders", replyOrders()}}.dump();
    // Left empty, so no order is passed as already said.
    const QSet<std::int64_t> said;
    for (auto _ : state) {
        const Json reply = Json::parse(body);
        const QList<QrOrder> orders = qrOrdersFromList(reply["orders"]);
        benchmark::DoNotOptimize(qrOrderOpenSpeech(false, orders, said, kOrders - 3));
        benchmark::DoNotOptimize(groupQrOrders(orders));
    }
}
BENCHMARK(BM_QrOrderReplyReadAndGrouped)->Unit(benchmark::kMillisecond);

void BM_QrOrdersSeatedOverTheFloor(benchmark::State& state) {
    const QList<QrOrder> orders = qrOrdersFromList(replyOrders());
    QList<DiningTable> tables;
    for (int n = 1; n <= kTables; ++n)
        tables.append({.id = QStringLiteral("tbl_%1").arg(n), .label = QStringLiteral("T%1").arg(n), .sortOrder = n});
    // A fixed time on the orders' own day, which makes them 1 to 50 minutes old whenever the
    // benchmark is run.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-17T20:00:00+05:30"), Qt::ISODate);
    QList<TableSession> sessions;
    // Each table gets 25 sessions, all billed and opened 1 to 10 days before now, so they are past
    // visits and none is an open one for the new orders to join.
    for (int n = 0; n < kSessions; ++n) {
        TableSession session{.id = QStringLiteral("s-%1").arg(n), .tableId = tables[n % kTables].id,
                             .tableLabel = tables[n % kTables].label, .openedAt = now.addDays(-1 - n / 100),
                             .updatedAt = now.addDays(-1 - n / 100), .status = TableSessionStatus::billed,
                             .billNo = QStringLiteral("INV/26-27/%1").arg(n)};
        // Five lines a session make 5,000 in all, so the sessions carry contents as real ones
        // would.
        for (int l = 0; l < 5; ++l) {
            const TableOrderLine line{.lineId = QStringLiteral("l-%1-%2").arg(n).arg(l),
                                      .productId = QStringLiteral("p%1").arg(l),
                                      .name = QStringLiteral("Paneer butter masala"),
                                      .price = 240,
                                      .quantity = 2};
            session.lines.append(line);
        }
        sessions.append(session);
    }
    // A counter gives distinct ids without the cost of random ones. It is captured by reference
    // and lives outside the loop, so the numbers go on rising from round to round.
    int next = 0;
    const std::function<QString()> newSessionId = [&next] { return QStringLiteral("new-%1").arg(++next); };
    // The plan is only kept from being optimised away and is not applied to the sessions, so each
    // round starts from the same floor.
    for (auto _ : state) benchmark::DoNotOptimize(planQrTableBookings(orders, tables, sessions, std::nullopt, now, newSessionId));
}
BENCHMARK(BM_QrOrdersSeatedOverTheFloor)->Unit(benchmark::kMillisecond);

}  // namespace
