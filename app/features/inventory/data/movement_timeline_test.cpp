// The stock screens' ledger from the kept timeline lists what a walk and sort of the whole box
// would, newest first, through every kind of write after it was made, and a ledger once taken
// stays as it was.
#include "features/inventory/data/movement_timeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "core/utils/worker_thread.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

QStringList idsOf(const StockLedger& ledger) {
    QStringList ids;
    for (std::size_t i = 0; i < ledger.size(); ++i) ids << ledger.at(i).id;
    return ids;
}

// What the ledger must list: every stored movement, newest first.
QStringList walkedIds(const MovementBox& box) {
    std::vector<std::shared_ptr<StockMovementModel>> all = box.values();
    std::ranges::stable_sort(all, [](const auto& a, const auto& b) { return a->createdAt > b->createdAt; });
    QStringList ids;
    for (const auto& movement : all) ids << movement->id;
    return ids;
}

void store(MovementBox& box, const char* id, std::int64_t at, const char* note = "") {
    auto movement = std::make_shared<StockMovementModel>();
    movement->id = id;
    movement->productId = QStringLiteral("rice");
    movement->type = QStringLiteral("sale");
    movement->note = note;
    movement->createdAt = at;
    box.put(stowbox::Key(id), std::move(movement));
}

TEST(MovementTimelineTest, TheLedgerListsWhatAWalkOfTheBoxWouldAfterEveryKindOfWrite) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    store(box, "m1", 100);
    store(box, "m2", 300);
    store(box, "m3", 200);
    MovementTimeline timeline(box);
    ASSERT_EQ(idsOf(timeline.snapshot()), (QStringList{"m2", "m3", "m1"}));

    struct Step {
        const char* name;
        std::function<void()> write;
    };
    const Step steps[] = {
        {"the newest joins", [&] { store(box, "m4", 400); }},
        {"one of older time, as a pull brings", [&] { store(box, "m0", 50); }},
        {"one stored again with a new note", [&] { store(box, "m3", 200, "mended"); }},
        {"one stored again at another time", [&] { store(box, "m1", 500); }},
        {"several at once",
         [&] {
             MovementBox::Entries entries;
             for (const auto& [id, at] : {std::pair{"m5", 600}, std::pair{"m6", 250}}) {
                 auto movement = std::make_shared<StockMovementModel>();
                 movement->id = id;
                 movement->createdAt = at;
                 entries.emplace_back(stowbox::Key(id), std::move(movement));
             }
             box.putAll(std::move(entries));
         }},
        {"a deletion", [&] { box.deleteAll({stowbox::Key("m2")}); }},
        {"one after the deletion", [&] { store(box, "m7", 700); }},
        {"a wipe", [&] { box.clear(); }},
        {"the first after a wipe", [&] { store(box, "m8", 10); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const StockLedger before = timeline.snapshot();
        const QStringList listed = idsOf(before);
        step.write();
        const StockLedger after = timeline.snapshot();
        EXPECT_EQ(idsOf(after), walkedIds(box));
        EXPECT_EQ(idsOf(before), listed);  // a ledger taken before the write is as it was
        // The rows' heights come from the index, and agree with what each movement holds.
        for (std::size_t row = 0; row < after.size(); ++row)
            EXPECT_EQ(after.detailLinesAt(row), StockLedger::detailLinesOf(after.textsAt(row))) << row;
    }
    EXPECT_EQ(timeline.snapshot().at(0).note, QString());
}

TEST(MovementTimelineTest, TwoSnapshotsOfAnUnchangedLedgerAreEqualAndAWriteMakesThemDiffer) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    store(box, "m1", 100);
    MovementTimeline timeline(box);
    const StockLedger first = timeline.snapshot();
    EXPECT_EQ(timeline.snapshot(), first);
    store(box, "m2", 200, "weekly count");
    const StockLedger second = timeline.snapshot();
    EXPECT_NE(second, first);
    const StockLedger counted = second.filtered(std::nullopt, " WEEKLY ");
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted.at(0).id, "m2");
    EXPECT_EQ(second.filtered(std::nullopt, "weekly"), counted);
    EXPECT_EQ(second.filtered(StockMovementType::purchase, "").size(), 0u);
}

// The stock history's search reads a ledger on a worker while sales go on storing movements: the
// pass is made on the ledger's thread and finds what the ledger held, however many come after.
TEST(MovementTimelineTest, ALedgerSearchedOnAWorkerKeepsItsRowsWhileNewerMovementsAreStored) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    for (int i = 0; i < 100; ++i) store(box, ("old-" + std::to_string(i)).c_str(), 100 + i, i % 10 ? "" : "weekly");
    MovementTimeline timeline(box);
    const StockLedger ledger = timeline.snapshot();
    std::atomic<bool> storing = true;
    QFuture<int> searched = runOnWorker([search = ledger.search(), &storing] {
        int passes = 0;
        do {
            if (search(std::nullopt, "WEEKLY").size() != 10u) return -1;
            ++passes;
        } while (storing);
        return passes;
    });
    for (int i = 0; i < 5'000; ++i) store(box, ("new-" + std::to_string(i)).c_str(), 1'000 + i);
    storing = false;
    searched.waitForFinished();
    EXPECT_GT(searched.result(), 0);
    EXPECT_EQ(ledger.size(), 100u);
    EXPECT_EQ(ledger.at(0).id, "old-99");
    EXPECT_EQ(timeline.snapshot().size(), 5'100u);
    EXPECT_EQ(timeline.snapshot().at(0).id, "new-4999");
}

TEST(MovementTimelineTest, AReportReadsThePeriodsMovementsWithBothEndsIncludedNewestFirst) {
    test::StockTestShop shop;
    MovementBox box = shop.boxes().movements;
    MovementTimeline timeline(box);
    for (const auto& [id, at] : {std::pair{"before", 99}, std::pair{"first", 100}, std::pair{"inside", 150},
                                 std::pair{"last", 200}, std::pair{"after", 201}})
        store(box, id, at);
    const auto ids = [](const QList<StockMovement>& movements) {
        QStringList listed;
        for (const StockMovement& movement : movements) listed << movement.id;
        return listed;
    };
    EXPECT_EQ(ids(timeline.between(100, 200)), (QStringList{"last", "inside", "first"}));
    store(box, "pulled-late", 120);  // a movement of the period stored after the list was made
    EXPECT_EQ(ids(timeline.between(100, 200)), (QStringList{"last", "inside", "pulled-late", "first"}));
    EXPECT_TRUE(timeline.between(300, 400).isEmpty());
    EXPECT_TRUE(timeline.between(200, 100).isEmpty());
}

}  // namespace
}  // namespace morvane
