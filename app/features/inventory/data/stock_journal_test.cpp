// A stock change reaches the disk whole or not at all: a write or sync failed at every point of
// a posting, then a restart, never leaves the ledger, the products' stock, their lots and the
// supplier dues disagreeing, and what the call reported is what the restart finds.
#include "features/inventory/data/stock_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "features/inventory/data/lots_by_product.h"
#include "features/inventory/data/stock_change.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

// What the boxes hold, without the random ids of movements and lots.
struct Holdings {
    std::vector<std::tuple<QString, QString, double, double, double>> movements;  // product, kind, qty, before, after
    std::map<QString, std::tuple<double, double, QString>> products;               // stock, purchase price, supplier
    std::vector<std::tuple<QString, QString, double, double>> lots;                // product, batch, qty, cost
    std::vector<std::pair<double, double>> invoices;                               // due, paid
    bool journalLeft = false;
    bool movementsStamped = true;  // every movement has its stamp and queue record

    friend bool operator==(const Holdings&, const Holdings&) = default;
};

void PrintTo(const Holdings& h, std::ostream* out) {
    *out << h.movements.size() << " movements, " << h.lots.size() << " lots, products:";
    for (const auto& [id, p] : h.products) *out << ' ' << id.toStdString() << '=' << std::get<0>(p);
    for (const auto& [due, paid] : h.invoices) *out << " due " << due << " paid " << paid;
    *out << (h.journalLeft ? ", journal left" : "") << (h.movementsStamped ? "" : ", unstamped movement");
}

Holdings holdingsOf(test::StockTestShop& shop) {
    Holdings h;
    const StockBoxes& boxes = shop.boxes();
    for (const auto& model : boxes.movements.values()) {
        h.movements.emplace_back(model->productId, model->type, model->quantity, model->previousStock,
                                 model->newStock);
        h.movementsStamped = h.movementsStamped &&
                             shop.syncMeta().updatedAt(QStringLiteral("stock"), model->id) > 0 &&
                             boxes.syncQueue.containsKey("stock|" + model->id.toStdString());
    }
    std::sort(h.movements.begin(), h.movements.end());
    for (const auto& model : boxes.products.values())
        h.products[model->id] = {model->stock, model->purchasePrice, model->supplierName};
    for (const auto& model : boxes.lots.values())
        h.lots.emplace_back(model->productId, model->batchNo, model->qty, model->unitCost);
    std::sort(h.lots.begin(), h.lots.end());
    for (const auto& model : boxes.purchaseInvoices.values()) h.invoices.emplace_back(model->dueAmount, model->paidAmount);
    h.journalLeft = boxes.settings.containsKey(StockJournal::kKey);
    return h;
}

StockLot lotOf(const char* id, const char* productId, double qty, const char* batch,
               std::optional<QDateTime> expiry) {
    StockLot lot = test::StockTestShop::lotOf(id, productId, qty, batch, std::move(expiry));
    lot.unitCost = 20;
    return lot;
}

// Rice (10: a batch of 4 and an open lot of 6) and dal (5, open), and two open invoices of one supplier.
void seed(test::StockTestShop& shop) {
    shop.store(test::StockTestShop::productOf("rice", 10, 20));
    shop.store(test::StockTestShop::productOf("dal", 5, 30));
    shop.store(lotOf("l-rice-b1", "rice", 4, "B1", shop.inDays(10)));
    shop.store(lotOf("l-rice-open", "rice", 6, "", std::nullopt));
    shop.store(lotOf("l-dal-open", "dal", 5, "", std::nullopt));
    for (const auto& [id, due, dateMs] : {std::tuple{"inv-old", 300.0, 1000}, std::tuple{"inv-new", 400.0, 2000}}) {
        auto invoice = std::make_shared<PurchaseInvoiceModel>();
        invoice->id = id;
        invoice->supplierName = "Asha Traders";
        invoice->dateMs = dateMs;
        invoice->dueAmount = due;
        shop.boxes().purchaseInvoices.put(id, invoice);
    }
}

struct Posting {
    const char* name;
    std::function<bool(InventoryRepositoryImpl&)> run;  // true when it reported success
};

const Posting kPostings[] = {
    {"purchase return against dues",
     [](InventoryRepositoryImpl& repository) {
         return repository
             .createMovement({.productId = "rice",
                              .type = StockMovementType::purchaseReturn,
                              .quantity = 5,
                              .unitCost = 100,
                              .supplier = " asha traders "})
             .has_value();
     }},
    {"purchase of a new batch",
     [](InventoryRepositoryImpl& repository) {
         return repository
             .createMovement({.productId = "dal",
                              .type = StockMovementType::purchase,
                              .quantity = 5,
                              .unitCost = 40,
                              .batchNo = "D7",
                              .expiry = QDateTime::fromMSecsSinceEpoch(test::FakeClock().nowMs()).addDays(90)})
             .has_value();
     }},
    {"sale of two products",
     [](InventoryRepositoryImpl& repository) {
         return repository.applySale(false, "INV-1", {{.productId = "rice", .quantity = 7}, {.productId = "dal", .quantity = 2}})
             .has_value();
     }},
};

struct Fault {
    const char* name;
    Disk::Operation operation;
    Disk::Persistence persistence;
    std::size_t tornBytes;
};

const Fault kFaults[] = {
    {"a write fails", Disk::Operation::Write, Disk::Persistence::Transient, 0},
    {"a write is torn", Disk::Operation::Write, Disk::Persistence::Transient, 5},
    {"the disk stops writing", Disk::Operation::Write, Disk::Persistence::Persistent, 0},
    {"a sync fails", Disk::Operation::Sync, Disk::Persistence::Transient, 0},
    {"the disk stops syncing", Disk::Operation::Sync, Disk::Persistence::Persistent, 0},
};

// The holdings before the posting and after it ran on a sound disk, then restarted.
std::pair<Holdings, Holdings> soundRun(const Posting& posting) {
    test::StockTestShop shop;
    seed(shop);
    const Holdings before = holdingsOf(shop);
    EXPECT_TRUE(posting.run(shop.repository()));
    shop.restart();
    shop.repository().prepareAtStart();
    return {before, holdingsOf(shop)};
}

TEST(StockJournal, AFailureAtAnyWriteOrSyncLeavesTheWholeChangeOrNoneOfItAfterARestart) {
    for (const Posting& posting : kPostings) {
        SCOPED_TRACE(posting.name);
        const auto [before, after] = soundRun(posting);
        ASSERT_NE(before, after);
        EXPECT_FALSE(after.journalLeft);
        for (const Fault& fault : kFaults) {
            SCOPED_TRACE(fault.name);
            bool fired = true;
            for (std::size_t nth = 1; fired; ++nth) {
                SCOPED_TRACE(testing::Message() << "failing operation " << nth);
                test::StockTestShop shop;
                seed(shop);
                auto disk = std::make_shared<Disk>();
                shop.restart(disk);
                disk->failNth(fault.operation, nth, fault.persistence, fault.tornBytes);
                const bool reportedSuccess = posting.run(shop.repository());
                fired = disk->faultsFired() > 0;

                shop.restart();
                shop.repository().prepareAtStart();
                EXPECT_EQ(holdingsOf(shop), reportedSuccess ? after : before);
            }
        }
    }
}

TEST(StockJournal, AChangeThatCouldNotBeUndoneIsSettledBeforeTheRetrySoTheRetryCountsOnce) {
    test::StockTestShop shop;
    seed(shop);
    auto disk = std::make_shared<Disk>();
    shop.restart(disk);
    const CreateStockMovementParams stockOut{.productId = "rice", .type = StockMovementType::stockOut, .quantity = 3};
    // The product's write fails and so does every write after it, the undo's included.
    disk->failNth(Disk::Operation::Write, 3, Disk::Persistence::Persistent);
    EXPECT_FALSE(shop.repository().createMovement(stockOut).has_value());
    EXPECT_TRUE(shop.boxes().settings.containsKey(StockJournal::kKey));

    disk->clearFaults();
    const auto retried = shop.repository().createMovement(stockOut);
    ASSERT_TRUE(retried.has_value()) << retried.error().message.toStdString();
    EXPECT_EQ(retried->previousStock, 10);
    EXPECT_EQ(shop.movements().size(), 1);
    EXPECT_EQ(shop.product("rice").stock, 7);

    shop.restart();
    shop.repository().prepareAtStart();
    EXPECT_EQ(shop.movements().size(), 1);
    EXPECT_EQ(shop.product("rice").stock, 7);
}

std::map<QString, StockLotModel> storedLots(test::StockTestShop& shop) {
    std::map<QString, StockLotModel> lots;
    for (const auto& model : shop.boxes().lots.values()) lots.emplace(model->id, *model);
    return lots;
}

// The undo record names a lot whose quantity alone changed by that quantity: an undo that took
// the rest from the record, or a lot taken for such where more of it changed, would put back a
// lot the change never saw.
TEST(StockJournal, AChangeCutShortBeforeItsPointOfCommitGetsEveryLotItTouchedBackWhole) {
    test::StockTestShop shop;
    shop.store(test::StockTestShop::productOf("rice", 20, 18));
    StockLot batch = lotOf("l-b2", "rice", 4, "B2", shop.inDays(20));
    batch.mrp = 55;
    batch.sellingPrice = 50;
    batch.supplierName = "Asha Traders";
    batch.mfg = shop.inDays(-30);
    for (const StockLot& lot : {lotOf("l-open", "rice", 6, "", std::nullopt), batch,
                                lotOf("l-b1", "rice", 4, "B1", shop.inDays(10)), lotOf("l-b3", "rice", 6, "B3", shop.inDays(40))})
        shop.store(lot);
    const std::map<QString, StockLotModel> lotsBefore = storedLots(shop);
    const Product riceBefore = shop.product("rice");

    {
        LotsByProduct index(shop.boxes().lots);
        StockChange change(shop.boxes(), index, shop.clock.nowMs());
        QList<StockLot> lots;
        for (StockLot lot : change.lotsFor("rice")) {
            if (lot.id == "l-open") lot.qty = 3;  // its quantity alone
            if (lot.id == "l-b2") {
                lot.mrp = 60;
                lot.supplierName = "Other Traders";
            }
            if (lot.id != "l-b1") lots.append(lot);  // taken out
        }
        lots.append(lotOf("l-new", "rice", 2, "B9", shop.inDays(90)));
        change.putLots("rice", lots);
        Product rice = *change.product("rice");
        rice.stock = 15;
        rice.purchasePrice = 22;
        rice.supplierName = "Other Traders";
        change.putProduct(rice);

        StockJournal journal(shop.boxes(), shop.syncMeta());
        // The records are written and made durable, and the point of commit never comes.
        journal.commit(change, StockJournal::PointOfCommit::afterCallersFlush);
        shop.boxes().lots.flush();
        shop.boxes().products.flush();
    }
    ASSERT_NE(storedLots(shop), lotsBefore);

    shop.restart();
    shop.repository().prepareAtStart();
    EXPECT_EQ(storedLots(shop), lotsBefore);
    EXPECT_EQ(shop.product("rice"), riceBefore);
    EXPECT_FALSE(shop.boxes().settings.containsKey(StockJournal::kKey));
}

// Earlier versions noted every lot of each product the change touched; such a record left at an
// update is undone at the first start of the new version.
TEST(StockJournal, AnUndoRecordOfAnEarlierVersionMakesTheProductsLotsItsListAgain) {
    test::StockTestShop shop;
    shop.store(test::StockTestShop::productOf("dal", 5, 30));
    shop.store(lotOf("l-dal-open", "dal", 2, "", std::nullopt));
    shop.store(lotOf("l-dal-new", "dal", 3, "D7", shop.inDays(90)));
    shop.boxes().settings.put(
        StockJournal::kKey,
        stowbox::Value(R"({"state":"undo","movements":[],"products":[],"lots":[{"productId":"dal","lots":[)"
                       R"({"id":"l-dal-open","productId":"dal","batchNo":"","expiryMs":null,"qty":5.0,"unitCost":20.0,)"
                       R"("source":"OPEN","createdAtMs":1,"mfgMs":null,"sellingPrice":0.0,"mrp":0.0,"supplierName":"",)"
                       R"("ownPrices":true}]}],"invoices":[]})"));

    shop.repository().prepareAtStart();
    const std::map<QString, StockLotModel> lots = storedLots(shop);
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_EQ(lots.begin()->second, StockLotModel::fromEntity(lotOf("l-dal-open", "dal", 5, "", std::nullopt)));
}

TEST(StockJournal, AJournalThatCannotBeReadStopsTheStartAndStays) {
    test::StockTestShop shop;
    shop.boxes().settings.put(StockJournal::kKey, stowbox::Value("{not json"));
    StockJournal journal(shop.boxes(), shop.syncMeta());
    EXPECT_THROW(journal.recover(), std::runtime_error);
    EXPECT_TRUE(shop.boxes().settings.containsKey(StockJournal::kKey));
}

}  // namespace
}  // namespace morvane
