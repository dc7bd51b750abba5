// The restaurant floor of a busy dining room: 40 tables, 10 of them running, and 1,500 ended
// sessions of five lines and two kitchen tickets each, all of which stay in the stored list (nothing
// prunes them). One handler's change saved whole and shown, and another counter's floor with one
// changed session merged in, as the floor pull does every second. The counters give the stored
// size and how much 1,000 more ended sessions add.
#include <benchmark/benchmark.h>

#include "bench/bench_restaurant_floor.h"
#include "features/restaurant/domain/table_json.h"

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

}  // namespace
