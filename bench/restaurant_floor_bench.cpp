// The restaurant floor of a busy dining room: 40 tables, 10 of them running, and 1,500 ended
// sessions of five lines and two kitchen tickets each, all of which stay in the stored list (nothing
// prunes them). One handler's change saved whole and shown, and another counter's floor with one
// changed session merged in, as the floor pull does every second. The counters give the stored
// size and how much 1,000 more ended sessions add. And the cart of a running table, 60 lines,
// written into its session by the table order bridge: matched line by line, handled and saved, on
// the floor of 40 tables alone and beside the ended sessions, which the store writes again too.
#include <benchmark/benchmark.h>

#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/domain/table_json.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/scripted_table_cart.h"
#include "tests/support/temp_stowbox.h"

namespace {

using namespace morvane;
using Json = nlohmann::ordered_json;

constexpr int kTables = 40;
constexpr int kRunning = 10;
constexpr int kEnded = 1'500;

TableSession session(int n, bool open, std::int64_t atMs) {
    const QString table = QStringLiteral("tbl_%1").arg(n % kTables + 1);
    TableSession s{.id = QStringLiteral("s-%1").arg(n), .tableId = table, .tableLabel = QStringLiteral("T%1").arg(n % kTables + 1),
                   .openedAt = QDateTime::fromMSecsSinceEpoch(atMs), .updatedAt = QDateTime::fromMSecsSinceEpoch(atMs),
                   .waiterName = QStringLiteral("Ravi")};
    for (int l = 0; l < 5; ++l)
        s.lines.append({.lineId = QStringLiteral("l-%1-%2").arg(n).arg(l), .productId = QStringLiteral("p%1").arg(l),
                        .name = QStringLiteral("Paneer butter masala"), .price = 240, .quantity = 2, .kotSentQty = 2,
                        .category = QStringLiteral("Main course")});
    for (int k = 0; k < 2; ++k) {
        KotTicket ticket{.id = QStringLiteral("k-%1-%2").arg(n).arg(k), .kotNumber = k + 1, .createdAt = s.openedAt,
                         .printStatus = KotPrintStatus::printed};
        for (int l = 0; l < 3; ++l)
            ticket.lines.append({.lineId = s.lines[l].lineId, .productId = s.lines[l].productId, .name = s.lines[l].name,
                                 .quantity = 1, .category = s.lines[l].category, .prepStatus = KotPrepStatus::served});
        ticket.printerJobs.append({.id = ticket.id + QStringLiteral("-j"), .printerId = QStringLiteral("kitchen"),
                                   .printerName = QStringLiteral("Kitchen"), .lines = ticket.lines,
                                   .printStatus = KotPrintStatus::printed, .attemptCount = 1});
        s.kots.append(ticket);
    }
    if (!open) {
        s.status = TableSessionStatus::billed;
        s.closedAt = s.updatedAt;
        s.billId = QStringLiteral("b-%1").arg(n);
        s.billNo = QStringLiteral("INV/26-27/%1").arg(n);
    }
    return s;
}

struct Floor {
    explicit Floor(int ended = kEnded) {
        store.ensureSeeded();
        QList<DiningTable> tables;
        for (int n = 1; n <= kTables; ++n)
            tables.append({.id = QStringLiteral("tbl_%1").arg(n), .label = QStringLiteral("T%1").arg(n), .sortOrder = n});
        QList<TableSession> sessions;
        for (int n = 0; n < ended; ++n) sessions.append(session(n, false, clock.nowMs() - 86'400'000));
        for (int n = 0; n < kRunning; ++n) {
            sessions.append(session(ended + n, true, clock.nowMs()));
            tables[n].status = TableStatus::runningOrder;
            tables[n].activeSessionId = sessions.back().id;
        }
        store.saveTables(tables);
        store.saveSessions(sessions);
    }
    std::size_t storedBytes() const {
        return std::size_t(settingText(settings.get(RestaurantStore::kSessionsKey)).toUtf8().size() +
                           settingText(settings.get(RestaurantStore::kTablesKey)).toUtf8().size());
    }

    test::FakeClock clock;
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    stowbox::Box<stowbox::Value> queueBox = stowbox.box("sync_queue");
    SyncQueue queue{queueBox, clock};
    SyncMeta meta{settings, stowbox.box("bill_stamps"), queue, clock};
    RestaurantStore store{settings, meta, clock, {}};
    RestaurantAuditLog audit{settings, clock, {}};
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = clock}};
};

void BM_FloorHandlerSavesAndShows(benchmark::State& state) {
    Floor floor;
    floor.bloc.add(LoadRestaurantFloor{});
    const QString running = QStringLiteral("s-%1").arg(kEnded);
    int guests = 2;
    for (auto _ : state) {
        floor.clock.advance(1);
        floor.bloc.add(ChangeWaiterGuests{running, QStringLiteral("Ravi"), ++guests});
    }
    state.counters["stored_KB"] = double(floor.storedBytes()) / 1e3;
    const Floor more(kEnded + 1'000);
    state.counters["KB_per_1000_sessions"] = double(more.storedBytes() - floor.storedBytes()) / 1e3;
}
BENCHMARK(BM_FloorHandlerSavesAndShows)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FloorPullMergesOneChangedSession(benchmark::State& state) {
    Floor here;
    const Floor there;
    Json section = there.store.syncPayload();
    Json& changed = section["sessions"][kEnded];  // a running one
    int guests = 2;
    for (auto _ : state) {
        here.clock.advance(1000);
        changed["guestCount"] = ++guests;
        changed["updatedAtMs"] = here.clock.nowMs();
        section["updated_at_ms"] = here.clock.nowMs();
        if (!here.store.applySyncPull(section)) state.SkipWithError("the changed session was not merged");
    }
}
BENCHMARK(BM_FloorPullMergesOneChangedSession)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_BridgeSavesASixtyLineCartIntoTheFloor(benchmark::State& state) {
    constexpr int kCartLines = 60;
    const int ended = int(state.range(0));
    Floor floor(ended);
    floor.bloc.add(LoadRestaurantFloor{});
    test::FakeTimerSource timers;
    test::ScriptedTableCart cart;
    RestaurantBlocFloor restaurant(floor.bloc);
    TableOrderBridge bridge({.timers = timers,
                             .storedProduct = [](const QString&) { return std::optional<Product>(); },
                             .tokensEnabled = [] { return false; },
                             .allocateToken = [] { return std::optional<QString>(); }});
    bridge.attach(cart, restaurant);
    TableSession running = *floor.bloc.state().sessionById(QStringLiteral("s-%1").arg(ended));
    QList<CartItem> lines;
    for (int l = 0; l < kCartLines; ++l) {
        const Product dish{.id = QStringLiteral("p%1").arg(l), .name = QStringLiteral("Dish %1").arg(l), .price = 180,
                           .category = QStringLiteral("Main course")};
        lines.append({.lineId = QStringLiteral("c%1").arg(l), .product = dish, .quantity = 2, .note = QString()});
    }
    {
        // The opening, with the cart the engine shows once it took the session's lines.
        QCoro::Task<> opening = bridge.openSession(running);
        timers.advance(20);
        cart.publish(lines);
        timers.advance(50);
    }
    int quantity = 2;
    for (auto _ : state) {
        floor.clock.advance(1);
        lines[kCartLines / 2].quantity = ++quantity;
        cart.publish(lines);
        timers.advance(TableOrderBridge::kSaveDelayMs);
    }
    if (floor.bloc.state().sessionById(running.id)->lines.size() != kCartLines)
        state.SkipWithError("the cart was not written into the session");
}
// The argument: ended sessions kept beside the ten running ones.
BENCHMARK(BM_BridgeSavesASixtyLineCartIntoTheFloor)->Arg(0)->Arg(kEnded)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
