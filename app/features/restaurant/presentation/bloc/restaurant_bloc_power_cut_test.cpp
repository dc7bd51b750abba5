// The floor's changes were saved without a flush, while bills were flushed: a power cut took back
// a table opened, a line the waiter saw saved and a ticket the kitchen printed, and left tables
// pointing at sessions that were gone. Each change the floor's owner shows is on the disk.
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "tests/support/crash_disk.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// An engine over `folder`, through `disk` when given, before any box opens.
struct Engine {
    Engine(const QString& folder, std::shared_ptr<stowbox::FileSystem> disk) : stowbox(folder) {
        if (disk) stowbox.restart(std::move(disk));
    }
    test::TempStowbox stowbox;
};

// The floor of a shop in `folder`, through `disk` from its first write when given.
struct Floor : Engine {
    explicit Floor(const QString& folder, std::shared_ptr<stowbox::FileSystem> disk = nullptr)
        : Engine(folder, std::move(disk)) {}
    const TableSession* session(const QString& id) const { return bloc.state().sessionById(id); }

    test::FakeClock clock;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    stowbox::Box<stowbox::Value> queueBox = stowbox.box("sync_queue");
    SyncQueue queue{queueBox, clock};
    SyncMeta meta{settings, stowbox.lazyBox("bill_stamps"), stowbox.lazyBox("stock_stamps"), queue, clock};
    RestaurantStore store{{settings, stowbox.box(FloorSessionBox::kBoxName), stowbox.lazyBox(EndedSessionDays::kBoxName)},
                          meta, clock, {}};
    RestaurantAuditLog audit{settings, clock, [] { return QStringLiteral("ravi"); }};
    int ids = 0;
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = clock,
                         .newId = [this] { return QStringLiteral("id-%1").arg(++ids); }}};
};

TEST(RestaurantBlocPowerCutTest, EveryChangeShownOutlivesAPowerCutRightAfterIt) {
    QTemporaryDir folder, afterTheCut;
    auto disk = std::make_shared<test::CrashDisk>();
    RestaurantState shown;
    {
        Floor floor(folder.path(), disk);
        floor.bloc.add(LoadRestaurantFloor{});
        floor.bloc.add(StartTableSession{"tbl_3", 2, "Ravi"});
        floor.bloc.add(StartTableSession{"tbl_4", 3, "Meena"});
        ASSERT_TRUE(floor.session("id-1"));
        TableSession ordered = *floor.session("id-1");
        ordered.lines = {TableOrderLine{.lineId = "l1", .productId = "tea", .name = "Tea", .price = 30, .quantity = 2}};
        floor.bloc.add(UpdateTableSession{ordered});  // the cart saved into the session
        floor.bloc.add(SendKotForSession{"id-1"});
        floor.bloc.add(MergeTables{"tbl_3", "tbl_4"});
        ASSERT_EQ(floor.session("id-1")->kots.size(), 1);
        shown = floor.bloc.state();
        disk->kill();  // the power goes: nothing after this reaches the disk
    }
    test::copyAsAPowerCutLeavesIt(folder.path(), afterTheCut.path(), disk->synced());

    Floor next(afterTheCut.path());
    next.bloc.add(LoadRestaurantFloor{});
    EXPECT_EQ(next.bloc.state().tables, shown.tables);
    EXPECT_EQ(next.bloc.state().sessions, shown.sessions);
    const TableSession* merged = next.session("id-1");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->lines.size(), 1);
    EXPECT_EQ(merged->kots.size(), 1);
    EXPECT_EQ(merged->mergedTableIds, QList<QString>{"tbl_4"});
}

}  // namespace
}  // namespace morvane
