// The restaurant floor of a busy dining room over the years: 40 tables, 10 of them running, and
// 100 ended sessions a day of five lines and two kitchen tickets each, at two weeks (1,500), a year
// (36,500) and ten years (365,000). One handler's change saved and shown, and another counter's
// change of one session merged in as the floor pull does every second (the server sends what
// changed since the floor merged last). The counters give what one action handed to the disk's
// write calls, the commit log's included, and what the floor holds in all. And the cart of a
// running table, 60 lines, written into its session by the table order bridge: matched line by
// line, handled and saved, on a floor without history and beside a year of it. And the one move
// of a year's list that an older version kept.
#include <benchmark/benchmark.h>

#include "bench/bench_restaurant_floor.h"
#include "bench/process_writes.h"
#include "features/restaurant/domain/table_json.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/scripted_table_cart.h"

namespace {

using namespace morvane;
using namespace morvane::bench;
using Json = nlohmann::ordered_json;

void BM_FloorHandlerSavesAndShows(benchmark::State& state) {
    Floor floor(int(state.range(0)));
    floor.bloc.add(LoadRestaurantFloor{});
    const QString running = floor.runningId();
    int guests = 2;
    const std::int64_t before = bytesWrittenSoFar();
    for (auto _ : state) {
        floor.clock.advance(1);
        floor.bloc.add(ChangeWaiterGuests{running, QStringLiteral("Ravi"), ++guests});
    }
    const std::int64_t written = bytesWrittenSoFar() - before;
    if (floor.bloc.state().sessionById(running)->guestCount != guests) state.SkipWithError("the change was not shown");
    state.counters["written_KB_per_action"] = double(written) / 1e3 / double(state.iterations());
    state.counters["floor_sessions"] = double(floor.bloc.state().sessions.size());
    state.counters["stored_MB"] = double(floor.storedBytes()) / 1e6;
}
// The argument: ended sessions kept, 100 a day.
BENCHMARK(BM_FloorHandlerSavesAndShows)->Arg(kEnded)->Arg(kYear)->Arg(kTenYears)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FloorPullMergesOneChangedSession(benchmark::State& state) {
    Floor here(int(state.range(0)));
    const QString running = here.runningId(3);
    Json section = here.store.syncPayload();
    Json changed;
    for (const Json& s : section["sessions"])
        if (s["id"] == running.toStdString()) changed = s;
    section["sessions"] = Json::array({changed});
    int guests = 2;
    const std::int64_t before = bytesWrittenSoFar();
    for (auto _ : state) {
        here.clock.advance(1000);
        section["sessions"][0]["guestCount"] = ++guests;
        section["sessions"][0]["updatedAtMs"] = here.clock.nowMs();
        section["updated_at_ms"] = here.clock.nowMs();
        if (!here.store.applySyncPull(section)) state.SkipWithError("the changed session was not merged");
    }
    state.counters["written_KB_per_merge"] = double(bytesWrittenSoFar() - before) / 1e3 / double(state.iterations());
}
BENCHMARK(BM_FloorPullMergesOneChangedSession)->Arg(kEnded)->Arg(kYear)->Arg(kTenYears)->Unit(benchmark::kMillisecond)->Iterations(50);

// The first open after the update of a shop whose older version kept a year of sessions as one
// list among the settings: the move into the floor and the days, once, with its writes synced.
void BM_OlderFloorListMovesOnce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Floor floor(0);
        Json list = Json::array();
        for (int n = 0; n < int(state.range(0)); ++n)
            list.push_back(tableSessionToJson(session(n, false, endedAtMs(n, floor.clock.nowMs()))));
        floor.settings.put(RestaurantStore::kSessionsKey, stowbox::Value(list.dump()));
        list = Json();
        floor.meta.setLastPushMs(floor.clock.nowMs());
        state.ResumeTiming();
        if (floor.store.migrateStoredList() != std::size_t(state.range(0))) state.SkipWithError("sessions were lost");
        state.PauseTiming();
        state.counters["floor_sessions"] = double(floor.store.loadSessions().size());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OlderFloorListMovesOnce)->Arg(kYear)->Unit(benchmark::kMillisecond)->Iterations(1);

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
                             .allocateToken = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }});
    bridge.attach(cart, restaurant);
    TableSession running = *floor.bloc.state().sessionById(floor.runningId());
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
        cart.publish(lines);  // written into the session as the cart shows it
    }
    if (floor.bloc.state().sessionById(running.id)->lines.size() != kCartLines)
        state.SkipWithError("the cart was not written into the session");
}
// The argument: ended sessions kept beside the ten running ones.
BENCHMARK(BM_BridgeSavesASixtyLineCartIntoTheFloor)->Arg(0)->Arg(kYear)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
