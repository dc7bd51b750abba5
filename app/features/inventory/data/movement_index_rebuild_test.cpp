// The stock movements' index made again after an update, off the screen thread: the same as a
// making in place, every movement written meanwhile counted once, the readers that must see every
// movement answered whole and the others told to wait, and a stop mid-way leaving it to be made at
// the next start.
#include "features/inventory/data/movement_index_rebuild.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data/making_turn.h"
#include "features/inventory/data/stock_movement_model_adapter.h"
#include "features/inventory/domain/pulled_stock.h"
#include "tests/support/held_worker_reads.h"
#include "tests/support/stock_test_shop.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;
using IndexAtOpen = MovementBox::IndexAtOpen;
using Entries = std::vector<std::pair<Key, Value>>;  // in key order

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kJune = 1'780'000'000'000;  // a morning of 2026
constexpr int kMovements = 2000;

bool finish(MovementIndexRebuild& rebuild) {
    return QTest::qWaitFor([&] { return !rebuild.running(); }, 30'000);
}

std::shared_ptr<StockMovementModel> movementOf(const QString& id, const QString& product, const QString& reference,
                                               const QString& type, std::int64_t at) {
    auto movement = std::make_shared<StockMovementModel>();
    movement->id = id;
    movement->productId = product;
    movement->referenceNo = reference;
    movement->type = type;
    movement->createdAt = at;
    // Tenths, which no double holds exactly, so a kept sum that drifted from a fresh one shows.
    movement->quantity = 0.1 * double(at % 7 + 1);
    return movement;
}

// The n-th movement of the shop's months: nine products, two hundred bills, some wastage.
std::shared_ptr<StockMovementModel> nth(int n) {
    return movementOf(QStringLiteral("m%1").arg(n, 4, 10, QChar('0')), QStringLiteral("p%1").arg(n % 9),
                      QStringLiteral("INV-%1").arg(n % 200), n % 11 == 0 ? "wastage" : "sale", kJune + n * (kDay / 13));
}

QStringList sortedIds(const MovementBox::Models& models) {
    QStringList ids;
    for (const auto& model : models) ids << model->id;
    ids.sort();
    return ids;
}

// What every look-up answers, each as a sorted list of ids, and the ledger's days.
struct Answers {
    std::vector<QStringList> products, references;
    std::vector<std::optional<double>> stockSums;  // by product
    QStringList wastage, between;
    MovementBox::DayCounts days;
    bool operator==(const Answers&) const = default;

    static Answers of(MovementBox box) {
        Answers out;
        for (int n = 0; n < 9; ++n) {
            out.products.push_back(sortedIds(box.ofProduct(QStringLiteral("p%1").arg(n))));
            out.stockSums.push_back(box.stockChangeSumOf(QStringLiteral("p%1").arg(n)));
        }
        for (const QString& reference : {QStringLiteral("INV-3"), QStringLiteral("INV-7"), QStringLiteral("INV-new")})
            out.references.push_back(sortedIds(box.ofReference(reference)));
        out.wastage = sortedIds(box.wastage());
        out.between = sortedIds(box.between(kJune + 20 * kDay, std::numeric_limits<std::int64_t>::max()));
        out.days = box.dayCounts();
        return out;
    }
    // The same found by a walk of every movement, and the days counted from them.
    static Answers walked(const MovementBox& box) {
        const MovementBox::Models all = box.values();
        const auto kept = [&](const std::function<bool(const StockMovementModel&)>& keep) {
            MovementBox::Models found;
            for (const auto& model : all)
                if (keep(*model)) found.push_back(model);
            return sortedIds(found);
        };
        Answers out;
        for (int n = 0; n < 9; ++n) {
            const QString product = QStringLiteral("p%1").arg(n);
            out.products.push_back(kept([&](const auto& m) { return m.productId == product; }));
            StockDeltaSum sum;
            for (const auto& m : all)
                if (m->productId == product)
                    sum.add(signedStockDelta(m->type, m->newStock, m->previousStock, m->quantity));
            out.stockSums.push_back(sum.value());
        }
        for (const QString& reference : {QStringLiteral("INV-3"), QStringLiteral("INV-7"), QStringLiteral("INV-new")})
            out.references.push_back(kept([&](const auto& m) { return m.referenceNo == reference; }));
        out.wastage = kept([](const auto& m) { return m.type == "wastage"; });
        out.between = kept([](const auto& m) { return m.createdAt >= kJune + 20 * kDay; });
        std::map<std::uint32_t, std::size_t> days;
        for (const auto& model : all) ++days[MovementBox::dayOf(model->createdAt)];
        out.days.assign(days.begin(), days.end());
        return out;
    }
};

class MovementIndexRebuildTest : public ::testing::Test {
protected:
    MovementIndexRebuildTest() {
        MovementBox box = start(IndexAtOpen::madeNow);
        // The last key first: the movements lie in the file in another order than their keys', and
        // a list lays its entries out in the order its making takes them.
        MovementBox::Entries entries;
        for (int n = kMovements - 1; n >= 0; --n) entries.emplace_back(Key(nth(n)->id.toStdString()), nth(n));
        box.putAll(std::move(entries));
        // As the update that brought the index found the movements.
        indexBox().clear();
    }

    // A start of the program over the folder.
    MovementBox start(IndexAtOpen when) {
        disk.restart();
        disk.engine().registerAdapter<StockMovementModel>(std::make_shared<StockMovementModelAdapter>());
        return MovementBox::open(disk.engine(), when);
    }
    stowbox::LazyBox<Value> indexBox() { return disk.lazyBox(MovementBox::kIndexName); }
    Entries indexEntries() {
        Entries out;
        stowbox::LazyBox<Value> box = indexBox();
        for (const Key& key : box.keys()) out.emplace_back(key, *box.get(key));
        return out;
    }
    // What a making in place gives over the movements as they stand now.
    Entries madeInPlace() {
        indexBox().clear();
        start(IndexAtOpen::madeNow);
        return indexEntries();
    }
    // Records under `keys` that do not read back as movements, as a damaged or foreign frame reads.
    void putUnreadable(MovementBox& box, const std::vector<std::string>& keys) {
        stowbox::BoxBaseImpl::Entries entries;
        for (const std::string& key : keys) entries.emplace_back(Key(key), Value(std::string("not a movement")));
        box.movements().impl()->putAll(std::move(entries));
    }
    // Whether the index's check agrees with the movements: nothing left to mend.
    bool agrees(MovementBox box) { return !box.reconcile(); }

    test::TempStowbox disk;
};

TEST_F(MovementIndexRebuildTest, TheOpenLeavesTheIndexToBeMadeAndTheWorkerMakesWhatAMakingInPlaceMakes) {
    MovementBox box = start(IndexAtOpen::madeAfterWindow);
    ASSERT_TRUE(box.making());
    EXPECT_LE(indexEntries().size(), 1u) << "the open made the index itself";
    MovementIndexRebuild rebuild(box);
    std::optional<int> percentSeen;
    const std::size_t listener = rebuild.percentDone().addListener([&] {
        if (rebuild.percentDone().value()) percentSeen = rebuild.percentDone().value();
    });
    rebuild.start();
    ASSERT_TRUE(rebuild.running());
    ASSERT_TRUE(finish(rebuild));
    rebuild.percentDone().removeListener(listener);
    EXPECT_EQ(percentSeen, 100);
    EXPECT_EQ(rebuild.percentDone().value(), std::nullopt) << "the home screen's line stays";
    EXPECT_FALSE(box.making());
    const Entries made = indexEntries();
    EXPECT_TRUE(agrees(box));
    EXPECT_EQ(made, madeInPlace());
}

// The second walk, which makes the draft, waits for its turn, the first walk's lists handed over
// meanwhile; a stop while it waits leaves the index to be made, and once the turn is given the
// index is made whole.
TEST_F(MovementIndexRebuildTest, TheSecondWalkWaitsItsTurnOnceTheFirstWalksListsAreHandedOver) {
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        MovementBox box = start(IndexAtOpen::madeAfterWindow);
        MakingTurn turn;
        MovementIndexRebuild rebuild(box);
        rebuild.setTurn(turn.ticket());
        std::size_t done = 0;
        std::size_t total = 0;
        QObject::connect(&rebuild, &MovementIndexRebuild::progressed, [&](std::size_t d, std::size_t t) {
            done = d;
            total = t;
        });
        rebuild.start();
        // Each movement is read twice: half way, the first walk has ended and its lists follow.
        const std::shared_ptr<MovementBox::Making> making = box.making();
        ASSERT_TRUE(making);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return making->lists.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }, 30'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return total > 0 && done == total / 2; }, 30'000));
        EXPECT_TRUE(rebuild.running());
        EXPECT_LE(indexEntries().size(), 1u) << "written back before its turn";
        if (!given) continue;  // stopped while it waits
        turn.giveAfter();
        ASSERT_TRUE(finish(rebuild));
        EXPECT_FALSE(box.making());
        EXPECT_TRUE(agrees(box));
        EXPECT_EQ(indexEntries(), madeInPlace());
    }
}

// Written after the snapshot, as a sale, a stock in or a pull writes them: while the worker reads,
// a new movement, one moved to another day and bill, one deleted and one written twice; while the
// slices go back, another new one (wastage), the new one moved again and another deleted.
TEST_F(MovementIndexRebuildTest, MovementsWrittenWhileTheIndexIsMadeAreCountedOnce) {
    MovementBox box = start(IndexAtOpen::madeAfterWindow);
    MovementIndexRebuild rebuild(box);
    rebuild.start();
    const std::int64_t late = kJune + 400 * kDay;
    box.put(Key("late-1"), movementOf("late-1", "p1", "INV-new", "sale", late));
    auto moved = std::make_shared<StockMovementModel>(*nth(5));
    moved->createdAt += 3 * kDay;
    moved->referenceNo = "INV-new";
    box.put(Key("m0005"), moved);
    box.deleteAll({Key("m0007")});
    for (const char* type : {"stockIn", "wastage"}) {
        auto twice = std::make_shared<StockMovementModel>(*nth(9));
        twice->type = type;
        twice->createdAt += kDay;
        box.put(Key("m0009"), twice);
    }
    ASSERT_TRUE(box.making()) << "a write made the index at once";
    EXPECT_FALSE(box.stockChangeSumOf("p1")) << "a sum from an index half made";
    EXPECT_FALSE(box.ofProductFrom("p1", kJune));
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexEntries().size() > 1; }, 30'000));
    ASSERT_TRUE(rebuild.running()) << "written back in one slice: nothing was written meanwhile";
    box.put(Key("late-2"), movementOf("late-2", "p2", "INV-3", "wastage", late + kDay));
    box.put(Key("late-1"), movementOf("late-1", "p1", "INV-new", "sale", late + 2 * kDay));
    box.deleteAll({Key("m0011")});
    ASSERT_TRUE(finish(rebuild));
    EXPECT_TRUE(agrees(box));

    const Answers made = Answers::of(box);
    EXPECT_EQ(made, Answers::walked(box));
    std::size_t counted = 0;
    for (const auto& [day, count] : made.days) counted += count;
    EXPECT_EQ(counted, box.length()) << "a movement counted twice or not at all in the ledger";
    EXPECT_EQ(made.references[2], (QStringList{"late-1", "m0005"}));
    madeInPlace();
    EXPECT_EQ(made, Answers::of(start(IndexAtOpen::madeNow)));
}

// A record that does not read back as a movement is dropped by the making after the window, as by
// one in place, unless a movement was written over it meanwhile.
TEST_F(MovementIndexRebuildTest, RecordsThatDoNotReadBackAreDroppedUnlessWrittenSinceTheWalkBegan) {
    MovementBox box = start(IndexAtOpen::madeNow);
    putUnreadable(box, {"x-gone", "x-written"});
    box = start(IndexAtOpen::madeAfterWindow);
    ASSERT_TRUE(box.making());
    MovementIndexRebuild rebuild(box);
    rebuild.start();
    box.put(Key("x-written"), movementOf("x-written", "p1", "INV-3", "sale", kJune));
    ASSERT_TRUE(finish(rebuild));
    EXPECT_FALSE(box.containsKey(Key("x-gone")));
    EXPECT_TRUE(box.containsKey(Key("x-written")));
    EXPECT_TRUE(agrees(box));
    EXPECT_EQ(Answers::of(box), Answers::walked(box));

    putUnreadable(box, {"x-in-place"});
    box = start(IndexAtOpen::madeNow);
    EXPECT_FALSE(box.containsKey(Key("x-in-place")));
    EXPECT_TRUE(agrees(box));
}

// A stop before the making stands (the program closed, or killed: the mark is on disk from the
// open) leaves the index to be made at the next start, with the movements written meanwhile.
TEST_F(MovementIndexRebuildTest, AStopMidWayLeavesTheIndexToBeMadeAtTheNextStart) {
    enum class Stop { beforeTheWindow, whileTheWorkerReads, whileTheSlicesGoBack };
    for (const Stop stop : {Stop::beforeTheWindow, Stop::whileTheWorkerReads, Stop::whileTheSlicesGoBack}) {
        SCOPED_TRACE(int(stop));
        {
            MovementBox box = start(IndexAtOpen::madeAfterWindow);
            box.put(Key("late"), movementOf("late", "p1", "INV-new", "sale", kJune + 400 * kDay));
            if (stop != Stop::beforeTheWindow) {
                MovementIndexRebuild rebuild(box);
                rebuild.start();
                if (stop == Stop::whileTheSlicesGoBack) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return indexEntries().size() > 1; }, 30'000));
                    ASSERT_TRUE(rebuild.running());
                }
            }
        }
        EXPECT_TRUE(start(IndexAtOpen::madeAfterWindow).making()) << "left agreeing at the stop";
        MovementBox reopened = start(IndexAtOpen::madeNow);
        EXPECT_FALSE(reopened.making());
        EXPECT_EQ(Answers::of(reopened), Answers::walked(reopened));
        reopened.deleteAll({Key("late")});
        indexBox().clear();
    }
}

// The readers a posting counts on (a sale's and the checkout's repair by bill, a return's and a
// purchase's by product, the wastage) and a report's by time answer whole while the worker makes the index,
// from its first walk and the movements written since, a movement changed since counted as it stands now; the
// making goes on and stands as a making in place would.
TEST_F(MovementIndexRebuildTest, AReadThatMustSeeEveryMovementAnswersWholeWhileTheWorkerMakesTheIndex) {
    const struct Reader {
        const char* name;
        std::function<QStringList(MovementBox&)> read;
        std::function<bool(const StockMovementModel&)> belongs;
    } readers[] = {
        {"by bill", [](MovementBox& box) { return sortedIds(box.ofReference("INV-7")); },
         [](const StockMovementModel& m) { return m.referenceNo == "INV-7"; }},
        {"by product", [](MovementBox& box) { return sortedIds(box.ofProduct("p4")); },
         [](const StockMovementModel& m) { return m.productId == "p4"; }},
        {"wastage", [](MovementBox& box) { return sortedIds(box.wastage()); },
         [](const StockMovementModel& m) { return m.type == "wastage"; }},
        {"by time",
         [](MovementBox& box) { return sortedIds(box.between(kJune + 100 * kDay, kJune + 500 * kDay)); },
         [](const StockMovementModel& m) {
             return m.createdAt >= kJune + 100 * kDay && m.createdAt <= kJune + 500 * kDay;
         }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        MovementBox box = start(IndexAtOpen::madeAfterWindow);
        MovementIndexRebuild rebuild(box);
        rebuild.start();
        // New; moved into every list; moved out of every list; gone.
        box.put(Key("late"), movementOf("late", "p4", "INV-7", "wastage", kJune + 400 * kDay));
        box.put(Key("m0004"), movementOf("m0004", "p4", "INV-7", "wastage", kJune + 300 * kDay));
        box.put(Key("m0007"), movementOf("m0007", "p8", "INV-8", "sale", kJune + 7 * (kDay / 13)));
        box.deleteAll({Key("m0407"), Key("m0022")});
        QStringList walked;
        for (const auto& model : box.values())
            if (reader.belongs(*model)) walked << model->id;
        walked.sort();
        EXPECT_EQ(reader.read(box), walked);
        EXPECT_TRUE(walked.contains("late"));
        EXPECT_TRUE(box.making()) << "the read made the index at once";
        ASSERT_TRUE(finish(rebuild));
        EXPECT_TRUE(agrees(box));
        EXPECT_EQ(Answers::of(box), Answers::walked(box));
        MovementBox restored = start(IndexAtOpen::madeNow);
        restored.deleteAll({Key("late")});
        for (const int n : {4, 7, 22, 407}) restored.put(Key(nth(n)->id.toStdString()), nth(n));
        indexBox().clear();
    }
}

// A new bill's recipe posting reads the bill's movements while the worker still walks the ledger:
// they are all among the writes since the walk began, so the read neither waits for the walk nor
// makes the index at once.
TEST_F(MovementIndexRebuildTest, ANewBillsMovementsAreReadFromTheWritesSinceTheWalkBeganWithoutWaitingForIt) {
    auto held =
        std::make_shared<test::HeldWorkerReads>(std::string("/") + MovementBox::kMovementsName + ".stowbox");
    disk.restart(held);
    disk.engine().registerAdapter<StockMovementModel>(std::make_shared<StockMovementModelAdapter>());
    MovementBox box = MovementBox::open(disk.engine(), IndexAtOpen::madeAfterWindow);
    MovementIndexRebuild rebuild(box);
    rebuild.start();
    box.putAll({{Key("new-tea"), movementOf("new-tea", "p4", "INV-new", "sale", kJune + 400 * kDay)},
                {Key("new-sugar"), movementOf("new-sugar", "p5", "INV-new", "sale", kJune + 400 * kDay)},
                {Key("old-bill"), movementOf("old-bill", "p5", "INV-7", "sale", kJune + 400 * kDay)}});
    box.deleteAll({Key("new-sugar")});
    box.put(Key("new-milk"), movementOf("new-milk", "p6", "INV-new", "sale", kJune + 400 * kDay));

    EXPECT_EQ(sortedIds(box.ofNewReference("INV-new")), (QStringList{"new-milk", "new-tea"}));
    EXPECT_TRUE(box.making()) << "the index was made at once";
    held->release();
    ASSERT_TRUE(finish(rebuild));
    EXPECT_EQ(sortedIds(box.ofNewReference("INV-new")), (QStringList{"new-milk", "new-tea"}));
    EXPECT_EQ(Answers::of(box), Answers::walked(box));
}

// The ledger's days (the stock screens) wait, told how far the making has come, and answer whole
// once it stands.
TEST_F(MovementIndexRebuildTest, TheLedgerWaitsForTheMaking) {
    MovementBox box = start(IndexAtOpen::madeAfterWindow);
    try {
        box.dayCounts();
        ADD_FAILURE() << "answered from an index being made";
    } catch (const MovementIndexPending& pending) {
        EXPECT_TRUE(QString::fromUtf8(pending.what()).startsWith("Stock records are being prepared (")) << pending.what();
    }
    EXPECT_TRUE(box.making()) << "a read that can wait made the index at once";
    MovementIndexRebuild rebuild(box);
    rebuild.start();
    ASSERT_TRUE(finish(rebuild));
    EXPECT_EQ(Answers::of(box), Answers::walked(box));
}

// Through the stock writer, as the program's stores reach the movements: the checkout's repair
// reads an old bill's movements whole, the stock screens' ledger says why it waits.
class MovementIndexRebuildShopTest : public ::testing::Test {
protected:
    MovementIndexRebuildShopTest() {
        shop.store(test::StockTestShop::productOf("rice", 50));
        shop.store(test::StockTestShop::productOf("dal", 50));
        for (int n = 0; n < 40; ++n)
            EXPECT_TRUE(shop.repository()
                            .applySale(false, QStringLiteral("B%1").arg(n % 4),
                                       {{.productId = n % 2 ? "rice" : "dal", .quantity = 1}})
                            .has_value());
        stowbox::LazyBox<Value> index = shop.boxes().movements.index();
        index.clear();
        shop.movementIndexAtOpen = IndexAtOpen::madeAfterWindow;
        shop.restart();
    }

    test::StockTestShop shop;
};

TEST_F(MovementIndexRebuildShopTest, TheRepairOfABillReadsItsMovementsWholeAndTheLedgerWaits) {
    ASSERT_TRUE(shop.boxes().movements.making());
    const std::expected<StockLedger, Failure> waiting = shop.repository().ledger();
    ASSERT_FALSE(waiting.has_value());
    EXPECT_TRUE(waiting.error().message.startsWith("Stock records are being prepared (")) << waiting.error().message.toStdString();

    const std::expected<QList<StockMovement>, Failure> ofBill = shop.repository().movementsOfReference("B2");
    ASSERT_TRUE(ofBill.has_value());
    QStringList found;
    for (const StockMovement& movement : *ofBill) found << movement.id;
    found.sort();
    QStringList stored;
    for (const auto& model : shop.boxes().movements.values())
        if (model->referenceNo == "B2") stored << model->id;
    stored.sort();
    EXPECT_EQ(found, stored) << "a repair that misses a movement takes the stock twice";
    EXPECT_GE(stored.size(), 10);
    const std::expected<StockLedger, Failure> ledger = shop.repository().ledger();
    ASSERT_TRUE(ledger.has_value());
    EXPECT_EQ(ledger->size(), shop.boxes().movements.length());
}

}  // namespace
}  // namespace morvane
