// The recipe index made again after an update, off the screen thread: the same as a making in
// place, every document written meanwhile counted once, a sale posted meanwhile posted once, and
// a stop mid-way leaving it to be made at the next start.
#include "features/recipe/data/recipe_index_rebuild.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <future>
#include <map>
#include <utility>
#include <vector>

#include "core/data/making_turn.h"
#include "features/product/data/product_model_adapter.h"
#include "features/recipe/presentation/recipe_reports.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = RecipeStore::Json;
using stowbox::Key;
using stowbox::Value;
using Entries = std::vector<std::pair<Key, Value>>;  // in key order
constexpr std::int64_t kDay = 86'400'000;

bool finish(RecipeIndexRebuild& rebuild) {
    return QTest::qWaitFor([&] { return !rebuild.running(); }, 30'000);
}

class RecipeIndexRebuildTest : public ::testing::Test {
protected:
    RecipeIndexRebuildTest() {
        auto store = open(RecipeStore::IndexAtOpen::madeNow);
        store->save(recipe("r-chai", "chai"), RecipeAuditAction::recipeCreated);
        store->saveBatch({.id = "b1", .batchNo = "b1", .recipeId = "r-chai", .preparationProductId = "gravy",
                          .remainingQty = 10, .yieldUnit = "kg", .productionDateMs = clock.nowMs()});
        // Sales over many days and bills, enough for the index to go back in several slices.
        for (int n = 0; n < 700; ++n) {
            clock.advance(kDay / 7);
            store->putConsumption(sale(QStringLiteral("s%1").arg(n), QStringLiteral("B%1").arg(n % 350), 1 + n % 3));
        }
        // As an update that keeps the index anew leaves it.
        indexBox().clear();
    }

    std::unique_ptr<RecipeStore> open(RecipeStore::IndexAtOpen when) {
        return std::make_unique<RecipeStore>(disk.lazyBox("recipe_docs"), indexBox(), disk.box("settings"), products,
                                             clock, [] { return std::optional<AuthUser>(); }, when);
    }
    stowbox::LazyBox<Value> indexBox() { return disk.lazyBox(RecipeDocIndex::kBoxName); }
    static RecipeDoc recipe(const char* id, const char* menuItem) {
        return {.id = id, .name = id, .menuItemId = menuItem, .status = RecipeStatus::active,
                .versions = {{.id = "v1", .status = RecipeStatus::active}}};
    }
    static Json sale(const QString& id, const QString& bill, double qty) {
        return {{"id", id.toStdString()}, {"sourceType", "SALE"}, {"sourceId", bill.toStdString()},
                {"menuItemId", "chai"}, {"menuQty", 1.0}, {"recipeId", "r-chai"},
                {"clientTransactionId", "ct-" + id.toStdString()},
                {"items", Json::array({{{"ingredientId", "gravy"}, {"qty", qty}, {"unit", "kg"}, {"cost", qty}}})}};
    }
    Entries indexEntries() {
        Entries out;
        stowbox::LazyBox<Value> box = indexBox();
        for (const Key& key : box.keys()) out.emplace_back(key, *box.get(key));
        return out;
    }
    // What a making in place gives over the documents as they stand now.
    Entries madeInPlace() {
        indexBox().clear();
        open(RecipeStore::IndexAtOpen::madeNow);
        return indexEntries();
    }
    bool agrees() {
        return RecipeDocIndex(indexBox()).agreesWith(BillIdPrint::ofKeys(*disk.lazyBox("recipe_docs").impl()));
    }

    test::FakeClock clock{1'741'300'000'000};
    test::TempStowbox disk;
    bool registered = [this] {
        disk.engine().registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
        return true;
    }();
    stowbox::Box<ProductModel> products = disk.box<ProductModel>("products");
};

TEST_F(RecipeIndexRebuildTest, TheOpenLeavesTheIndexToBeMadeAndTheWorkerMakesWhatAMakingInPlaceMakes) {
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    ASSERT_TRUE(store->indexMaking());
    EXPECT_FALSE(agrees()) << "the open made the index itself";
    RecipeIndexRebuild rebuild(*store);
    rebuild.start();
    ASSERT_TRUE(rebuild.running());
    ASSERT_TRUE(finish(rebuild));
    EXPECT_FALSE(store->indexMaking());
    ASSERT_TRUE(agrees());
    const Entries made = indexEntries();
    EXPECT_EQ(made, madeInPlace());
    EXPECT_EQ(store->recipes().size(), 1);
    EXPECT_EQ(store->consumptionForBill("B7").size(), 2);
}

// What the readers of the index answer: each bill's documents, the totals, the changes since
// the first day, the recipe's references.
struct Answers {
    std::map<QString, QStringList> bills;
    QList<RecipeDocIndex::ConsumedTotal> consumed;
    QStringList changed;
    bool referenced = false;
    bool operator==(const Answers&) const = default;

    static QStringList ids(const QList<Json>& docs) {
        QStringList out;
        for (const Json& doc : docs) out << QString::fromStdString(doc.value("id", ""));
        out.sort();
        return out;
    }
    static Answers of(const RecipeStore& store, std::int64_t since) {
        Answers out;
        for (int n = 0; n < 350; ++n) {
            const QString bill = QStringLiteral("B%1").arg(n);
            out.bills[bill] = ids(store.consumptionForBill(bill));
        }
        out.bills["B-new"] = ids(store.consumptionForBill("B-new"));
        out.consumed = store.consumedTotals();
        out.changed = ids(store.changedSince(since));
        out.referenced = store.referenced("r-chai");
        return out;
    }
};

// Taken after the snapshot, as a pull writes them without a read of the index: while the worker
// reads, a new sale, a stored sale moved to another bill and one only stamped; while the slices
// go back, another sale and the moved one moved again.
TEST_F(RecipeIndexRebuildTest, DocumentsWrittenWhileTheIndexIsMadeAreCountedOnce) {
    const std::int64_t since = clock.nowMs() - 30 * kDay;
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    RecipeIndexRebuild rebuild(*store);
    rebuild.start();
    const auto pulled = [&](const char* id, const char* bill, double qty) {
        clock.advance(1000);
        Json doc = sale(id, bill, qty);
        doc["kind"] = "consumption";
        doc["updatedAtMs"] = clock.nowMs();
        store->replaceFromSync(doc);
    };
    pulled("late", "B-new", 4);
    pulled("s10", "B-new", 7);
    store->markSynced({"s11"});
    ASSERT_TRUE(store->indexMaking()) << "a write made the index at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexEntries().size() > 1; }, 30'000));
    ASSERT_TRUE(rebuild.running()) << "written back in one slice: nothing was written meanwhile";
    pulled("later", "B-new", 5);
    pulled("s10", "B3", 8);
    ASSERT_TRUE(finish(rebuild));
    ASSERT_TRUE(agrees());

    const Answers made = Answers::of(*store, since);
    EXPECT_EQ(made.bills.at("B-new"), (QStringList{"late", "later"}));
    EXPECT_EQ(made.bills.at("B3"), (QStringList{"s10", "s3", "s353"}));
    madeInPlace();
    EXPECT_EQ(made, Answers::of(*open(RecipeStore::IndexAtOpen::madeNow), since));
}

TEST_F(RecipeIndexRebuildTest, AStopMidWayLeavesTheIndexToBeMadeAtTheNextOpen) {
    {
        auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
        RecipeIndexRebuild rebuild(*store);
        rebuild.start();
        Json doc = sale("late", "B-new", 4);
        doc["kind"] = "consumption";
        store->replaceFromSync(doc);
        // The worker's result comes back, and a slice is written, before the stop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return indexEntries().size() > 1; }, 30'000));
        ASSERT_TRUE(rebuild.running());
    }
    EXPECT_FALSE(agrees());
    EXPECT_TRUE(open(RecipeStore::IndexAtOpen::madeAfterWindow)->indexMaking()) << "left agreeing at the stop";
    auto reopened = open(RecipeStore::IndexAtOpen::madeNow);
    EXPECT_TRUE(agrees());
    EXPECT_EQ(reopened->consumptionForBill("B-new").size(), 1);
}

// The second walk, which makes the draft, waits for its turn: a sale reads from the first walk
// meanwhile, a stop while it waits leaves the index to be made, and once the turn is given the
// index is made whole.
TEST_F(RecipeIndexRebuildTest, TheSecondWalkWaitsItsTurnWhileASaleReadsFromTheFirst) {
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        MakingTurn turn;
        RecipeIndexRebuild rebuild(*store);
        rebuild.setTurn(turn.ticket());
        std::size_t done = 0;
        std::size_t total = 0;
        QObject::connect(&rebuild, &RecipeIndexRebuild::progressed, [&](std::size_t d, std::size_t t) {
            done = d;
            total = t;
        });
        rebuild.start();
        // Each document is read twice: half way, the first walk has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return total > 0 && done == total / 2; }, 30'000));
        EXPECT_EQ(store->consumptionForBill("B7").size(), 2);
        EXPECT_TRUE(rebuild.running());
        EXPECT_TRUE(indexEntries().size() <= 1) << "written back before its turn";
        if (!given) continue;  // stopped while it waits
        turn.giveAfter();
        ASSERT_TRUE(finish(rebuild));
        EXPECT_FALSE(store->indexMaking());
    }
    EXPECT_TRUE(agrees());
    EXPECT_EQ(indexEntries(), madeInPlace());
}

// A read of the index while the worker reads makes it at once; the worker's making is then dropped.
TEST_F(RecipeIndexRebuildTest, AReadWhileTheIndexIsMadeGetsTheWholeAnswer) {
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    RecipeIndexRebuild rebuild(*store);
    rebuild.start();
    store->putConsumption(sale("late", "B7", 4));
    EXPECT_EQ(store->consumptionForBill("B7").size(), 3);
    EXPECT_TRUE(store->referenced("r-chai"));
    EXPECT_FALSE(store->indexMaking());
    ASSERT_TRUE(finish(rebuild));
    EXPECT_TRUE(agrees());
    EXPECT_EQ(indexEntries(), madeInPlace());
}

// What a sale reads while the index is made, the recipes, the batches and its bill's consumption,
// comes from the worker's first walk and the documents written since: the making goes on.
TEST_F(RecipeIndexRebuildTest, ASaleWhileTheIndexIsMadeReadsFromTheWorkersFirstWalkAndTheWritesSince) {
    const std::int64_t since = clock.nowMs() - 30 * kDay;
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    RecipeIndexRebuild rebuild(*store);
    rebuild.start();
    store->putConsumption(sale("late", "B7", 4));
    Json moved = sale("s10", "B-new", 7);  // of B10 in what the worker reads
    moved["kind"] = "consumption";
    moved["updatedAtMs"] = clock.nowMs() + 1;
    store->replaceFromSync(moved);

    EXPECT_EQ(store->recipes().size(), 1);
    ASSERT_EQ(store->batches().size(), 1);
    EXPECT_LT(store->batches().front().remainingQty, 10) << "the new sale drew nothing from the batch";
    EXPECT_EQ(Answers::ids(store->consumptionForBill("B7")), (QStringList{"late", "s357", "s7"}));
    EXPECT_EQ(Answers::ids(store->consumptionForBill("B10")), (QStringList{"s360"}));
    EXPECT_EQ(Answers::ids(store->consumptionForBill("B-new")), (QStringList{"s10"}));
    EXPECT_TRUE(store->consumptionByClientId("B7", "ct-late"));
    const QStringList changed = Answers::ids(store->changedSince(since));
    EXPECT_TRUE(changed.contains("late") && changed.contains("s10") && changed.contains("s699"));
    EXPECT_TRUE(store->indexMaking()) << "a read made the index at once";

    ASSERT_TRUE(finish(rebuild));
    EXPECT_TRUE(agrees());
    const QStringList b7 = Answers::ids(store->consumptionForBill("B7"));
    EXPECT_EQ(Answers::ids(store->changedSince(since)), changed);
    EXPECT_EQ(indexEntries(), madeInPlace());
    EXPECT_EQ(b7, (QStringList{"late", "s357", "s7"}));
}

TEST_F(RecipeIndexRebuildTest,
       TheConsumptionReportWhileTheIndexIsMadeSaysHowFarItHasComeRatherThanReadEveryDocument) {
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    RecipeIndexRebuild rebuild(*store);
    rebuild.start();
    const QList<RecipeReportRow> rows =
        recipeConsumptionReport({.store = *store, .recipes = store->recipes(), .products = {}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.front().title.startsWith("Recipe records are being prepared ("))
        << rows.front().title.toStdString();
    EXPECT_TRUE(store->indexMaking()) << "the report made the index at once";
    ASSERT_TRUE(finish(rebuild));
    const QList<RecipeReportRow> made =
        recipeConsumptionReport({.store = *store, .recipes = store->recipes(), .products = {}});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.front().title, "gravy") << "the ingredient's total once the index stands";
}

TEST_F(RecipeIndexRebuildTest, APushOfChangesWaitsForTheMaking) {
    auto store = open(RecipeStore::IndexAtOpen::madeAfterWindow);
    EXPECT_THROW(store->payloadSince(clock.nowMs() - kDay), RecipeIndexPending);
    RecipeIndexRebuild rebuild(*store);
    rebuild.start();
    ASSERT_TRUE(finish(rebuild));
    std::size_t changed = 0;
    for (const Json& doc : store->allDocs()) changed += doc.value("updatedAtMs", std::int64_t(0)) > clock.nowMs() - kDay;
    EXPECT_EQ(store->payloadSince(clock.nowMs() - kDay).size(), changed);
    EXPECT_GT(changed, 0u);
}

// The stock writer's posting of a sale, during the making, against the sales the worker has not
// read yet: an old bill's sale is not posted again, a new bill's is posted once.
class RecipeIndexRebuildSaleTest : public ::testing::Test {
protected:
    RecipeIndexRebuildSaleTest() {
        Product sugar = test::StockTestShop::productOf("sugar", 10, 40);
        sugar.unit = "kg";
        shop.store(sugar);
        shop.store(test::StockTestShop::productOf("P7", 100, 0));
        kitchen.addRecipe("r-chai", "P7", {{.ingredientId = "sugar", .quantity = 100, .unit = "g"}});
        EXPECT_TRUE(shop.repository().applySale(false, "B1", {{.productId = "P7", .quantity = 2}}).has_value());
        disk->lazyBox(RecipeDocIndex::kBoxName).clear();
        kitchen.indexAtOpen = RecipeStore::IndexAtOpen::madeAfterWindow;
        shop.restart();
    }
    int documents(const char* bill) { return int(kitchen.store().consumptionForBill(bill).size()); }

    test::FakeClock clock{1'741'300'000'000};
    test::RecipeTestKitchen kitchen{clock};
    test::TempStowbox* disk = nullptr;  // the shop's, as its last start opened it
    test::StockTestShop shop{[this](test::TempStowbox& opened, test::StockTestShop& stock) {
        disk = &opened;
        kitchen.open(opened, stock);
    }};
};

TEST_F(RecipeIndexRebuildSaleTest, ASalePostedWhileTheIndexIsMadeIsPostedOnce) {
    ASSERT_TRUE(kitchen.store().indexMaking());
    RecipeIndexRebuild rebuild(kitchen.store());
    rebuild.start();
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B1", {{.productId = "P7", .quantity = 2}}).has_value());
    ASSERT_TRUE(shop.repository().applySale(false, "B2", {{.productId = "P7", .quantity = 1}}).has_value());
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B2", {{.productId = "P7", .quantity = 1}}).has_value());
    ASSERT_TRUE(finish(rebuild));
    EXPECT_EQ(documents("B1"), 1) << "the old bill's sale posted again";
    EXPECT_EQ(documents("B2"), 1);
    EXPECT_NEAR(shop.product("sugar").stock, 10 - 0.3, 1e-9);
    shop.restart();
    EXPECT_FALSE(kitchen.store().indexMaking());
    EXPECT_EQ(documents("B2"), 1);
}

}  // namespace
}  // namespace morvane
