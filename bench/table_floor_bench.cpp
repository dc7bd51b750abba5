// The table floor screen of a full dining room: 40 tables, every one running, beside 1,500 ended
// sessions. Opening the screen at 1440x900 (tiles) and at 900x1200 (cards), redrawing it after a
// reload of the floor in which one session changed, and one beat of its 40 running timers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/bench_restaurant_floor.h"
#include "features/restaurant/presentation/floor/table_floor_page.h"
#include "tests/support/fake_floor_bridge.h"
#include "tests/support/fake_run_ticker.h"

namespace {

using namespace morvane;
using namespace morvane::bench;

// Every table of the bench floor running an order of five lines.
struct FullFloor {
    // Loading comes first because the loop below indexes into tables. The loop begins at kRunning,
    // so lower-numbered tables get no session here.
    FullFloor() {
        floor.bloc.add(LoadRestaurantFloor{});
        for (int n = kRunning; n < kTables; ++n) {
            floor.bloc.add(StartTableSession{floor.bloc.state().tables[n].id, 3, QStringLiteral("Ravi")});
            // StartTableSession leaves the new session's id in lastOpenedSessionId, so this lookup
            // must come before the next pass starts another one. The session is copied, given its
            // lines and sent back as an update, so the change goes through the bloc.
            TableSession s = *floor.bloc.state().sessionById(*floor.bloc.state().lastOpenedSessionId);
            s.lines = session(n, true, floor.clock.nowMs()).lines;
            floor.bloc.add(UpdateTableSession{s});
        }
        // 1,800,000 ms puts the ticker 30 minutes past the floor's clock.
        ticker.setNow(floor.clock.nowMs() + 1'800'000);
    }

    std::unique_ptr<TableFloorPage> open(QSize size) {
        // The callbacks answer at once with fixed values: the PIN is accepted, permissions are
        // granted and the role is owner. No prompt can therefore hold up a measurement.
        auto page = std::make_unique<TableFloorPage>(TableFloorPage::Setup{
            .restaurant = floor.bloc,
            .bridge = std::make_shared<test::FakeFloorBridge>(),
            .ticker = ticker,
            .requireManagerPin = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; },
            .sendKot = [](QString) -> QCoro::Task<KotSendResult> { co_return KotSendResult{}; },
            .role = [] { return StaffRole::owner; },
            .can = [](AppPermission) { return true; },
            .user = [] { return std::optional<AuthUser>(AuthUser{.username = "ravi", .isStaff = true}); },
            .waiterBillingOn = [] { return true; },
            .setWaiterBilling = [](bool) {},
            .routeExists = [](const QString&) { return false; },
            .connectivity = nullptr,
        });
        // The size is set before show, so the first layout is already the one being measured. The
        // events handled after show belong to the opening time.
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    Floor floor;
    test::FakeRunTicker ticker;
};

// Argument 1 gives the 1440x900 size and 0 the 900x1200 one. The floor is built once, outside the
// timed loop.
void BM_FloorOfFortyRunningOpens(benchmark::State& state) {
    FullFloor full;
    const QSize size = state.range(0) ? QSize(1440, 900) : QSize(900, 1200);
    for (auto _ : state) {
        auto page = full.open(size);
        benchmark::DoNotOptimize(page->tableWidgets().size());
        // Destroying the page and draining what it leaves queued happen with the clock stopped, so
        // neither counts here or spills into the next opening.
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "tiles 1440x900" : "cards 900x1200");
}
BENCHMARK(BM_FloorOfFortyRunningOpens)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FloorRedrawsAfterAReloadThatChangedOneSession(benchmark::State& state) {
    FullFloor full;
    auto page = full.open(QSize(1440, 900));
    // The id is copied out, as the state is replaced by later reloads. Table 5 must have an active
    // session for this dereference to hold.
    const QString running = *full.floor.bloc.state().tables[5].activeSessionId;
    int guests = 3;
    for (auto _ : state) {
        state.PauseTiming();
        // Another counter's change, merged into the stored floor as the floor pull does.
        QList<TableSession> sessions = full.floor.store.loadSessions();
        // The count rises before it is stored, so the passes write 4, 5, 6 and so on. Each reload
        // thus finds a value different from the one on screen.
        for (TableSession& s : sessions)
            if (s.id == running) s.guestCount = ++guests;
        full.floor.store.saveSessions(sessions, false);
        state.ResumeTiming();
        // The timed part is the reload and the events it causes; reading and writing the store
        // stay outside it.
        full.floor.bloc.add(LoadRestaurantFloor{});
        QCoreApplication::processEvents();
    }
    // The last count written must have reached the bloc, otherwise the timings would describe
    // reloads that changed nothing.
    if (full.floor.bloc.state().sessionById(running)->guestCount != guests) state.SkipWithError("the change was not shown");
}
BENCHMARK(BM_FloorRedrawsAfterAReloadThatChangedOneSession)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_FortyRunningTimersTickOnce(benchmark::State& state) {
    FullFloor full;
    auto page = full.open(QSize(1440, 900));
    for (auto _ : state) {
        // The page is opened once, so a pass costs one beat plus the repainting it queues.
        full.ticker.beat();
        QCoreApplication::processEvents();
    }
    state.counters["timers"] = double(page->tableWidgets().size());
}
BENCHMARK(BM_FortyRunningTimersTickOnce)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
