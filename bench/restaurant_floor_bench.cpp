// The restaurant floor of a busy dining room: 40 tables, 10 of them running, and 1,500 ended
// sessions of five lines and two kitchen tickets each, all of which stay in the stored list (nothing
// prunes them). One handler's change saved whole and shown, and another counter's floor with one
// changed session merged in, as the floor pull does every second. The counters give the stored
// size and how much 1,000 more ended sessions add. And the cart of a running table, 60 lines,
// written into its session by the table order bridge: matched line by line, handled and saved, on
// the floor of 40 tables alone and beside the ended sessions, which the store writes again too.
#include <benchmark/benchmark.h>

#include "bench/bench_restaurant_floor.h"
#include "features/restaurant/domain/table_json.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/scripted_table_cart.h"

namespace {

using namespace morvane;
using namespace morvane::bench;
using Json = nlohmann::ordered_json;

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
                             .allocateToken = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }});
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
