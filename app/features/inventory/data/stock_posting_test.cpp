// One stock movement through the stock writer: its effect on stock, purchase price, lots and
// supplier dues by kind, its refusals, the notices of stock crossing a line, and its stamps.
#include "features/inventory/data/stock_posting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/activity/activity_entry.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// Supplies one shop and helpers for its lots. Tests that run through a table build a fresh shop
// for each case where a case changes stock, so that no case starts from what an earlier one left.
class StockPostingTest : public ::testing::Test {
protected:
    // Every shop of these tests starts at the same time, so the dates hold in a fresh one as well.
    StockLot lot(const char* id, double qty, std::optional<int> expiresInDays, const char* batch = "") const {
        // No number of days means a lot without an expiry, and a negative number gives one that
        // has already expired.
        const std::optional<QDateTime> expiry =
            expiresInDays ? std::optional(shop.inDays(*expiresInDays)) : std::nullopt;
        return test::StockTestShop::lotOf(id, "rice", qty, batch, expiry);
    }

    // By batch, or by id for an unbatched lot; a lot made by the writer, with its new id, is "open".
    static std::map<QString, double> lotQtys(const test::StockTestShop& shop) {
        // The shop is passed in, since the table tests ask about their fresh shop and not the
        // fixture's. Emptied lots are gone from the shop and so have no entry in the map.
        std::map<QString, double> qtys;
        for (const StockLot& each : shop.lots("rice")) {
            // An id of 36 characters is taken as one made by the writer; the ids given in these
            // tests are far shorter. This lets a table name a lot whose id cannot be known
            // beforehand.
            const QString name = !each.batchNo.isEmpty() ? each.batchNo
                                 : each.id.size() == 36  ? QStringLiteral("open")
                                                         : each.id;
            // Lots that share a name are added up, so the map tells how much is held under it, not
            // in how many lots.
            qtys[name] += each.qty;
        }
        return qtys;
    }

    test::StockTestShop shop;
};

TEST_F(StockPostingTest, EachKindMovesStockPurchasePriceAndSupplierAsItShould) {
    // The figures after params are the expected ones: quantity and unit cost as recorded, in
    // pieces, then the product's stock, price and supplier afterwards.
    struct Case {
        const char* name;
        Product product;
        CreateStockMovementParams params;
        double quantity, unitCost, newStock, purchasePrice;
        const char* supplierName;
    };
    // Starts with no stock and no price, so the cost per piece becomes the price without any
    // averaging: 240 / 12 = 20.
    Product packed = test::StockTestShop::productOf("rice", 0, 0);
    packed.purchaseUnit = "box";
    packed.unitsPerPurchase = 12;
    Product supplied = test::StockTestShop::productOf("rice", 5, 9);
    supplied.supplierName = "Old Supplier";
    // In the first case 5 at 9 and 10 at 12 make 165 for 15 pieces, hence 11. The count asks for a
    // quantity of 99 but records 3, the distance from 7 to 4. The last case expects the tiny
    // remainder of the float subtraction to be kept as it is, not rounded to zero.
    const Case cases[] = {
        {"a purchase averages the price", supplied,
         {.type = StockMovementType::purchase, .quantity = 10, .unitCost = 12, .supplier = " New Supplier "},
         10, 12, 15, 11, "New Supplier"},
        {"a purchase in packs counts pieces", packed,
         {.type = StockMovementType::purchase, .quantity = 2, .unitCost = 240}, 24, 20, 24, 20, ""},
        {"a purchase without cost keeps price and supplier", supplied,
         {.type = StockMovementType::purchase, .quantity = 10, .supplier = "New Supplier"}, 10, 0, 15, 9,
         "Old Supplier"},
        {"a stock in onto nothing takes its cost", test::StockTestShop::productOf("rice", 0, 9),
         {.type = StockMovementType::stockIn, .quantity = 3, .unitCost = 12}, 3, 12, 3, 12, ""},
        {"a stock in onto a negative stock takes its cost", test::StockTestShop::productOf("rice", -2, 9),
         {.type = StockMovementType::stockIn, .quantity = 3, .unitCost = 12}, 3, 12, 1, 12, ""},
        {"opening stock keeps the price", supplied,
         {.type = StockMovementType::opening, .quantity = 4, .unitCost = 50}, 4, 50, 9, 9, "Old Supplier"},
        {"a stock out", supplied, {.type = StockMovementType::stockOut, .quantity = 2}, 2, 0, 3, 9, "Old Supplier"},
        {"a void comes back", supplied, {.type = StockMovementType::saleVoid, .quantity = 2}, 2, 0, 7, 9,
         "Old Supplier"},
        {"a count sets the stock", test::StockTestShop::productOf("rice", 7, 9),
         {.type = StockMovementType::adjustment, .quantity = 99, .newStock = 4}, 3, 0, 4, 9, ""},
        {"a count that changes nothing still leaves its line", test::StockTestShop::productOf("rice", 0, 9),
         {.type = StockMovementType::adjustment, .newStock = 0}, 0, 0, 0, 9, ""},
        {"a sale of exactly the stock after float drift", test::StockTestShop::productOf("rice", 0.7 + 0.1, 9),
         {.type = StockMovementType::stockOut, .quantity = 0.8}, 0.8, 0, 0.7 + 0.1 - 0.8, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StockTestShop fresh;
        fresh.store(c.product);
        CreateStockMovementParams params = c.params;
        // The cases leave out the product id because they all move the same product.
        params.productId = "rice";
        const auto movement = fresh.repository().createMovement(params);
        ASSERT_TRUE(movement.has_value()) << movement.error().message.toStdString();
        EXPECT_DOUBLE_EQ(movement->quantity, c.quantity);
        EXPECT_DOUBLE_EQ(movement->unitCost, c.unitCost);
        // The earlier stock is compared with the case's own product, which the writer cannot have
        // altered.
        EXPECT_DOUBLE_EQ(movement->previousStock, c.product.stock);
        EXPECT_DOUBLE_EQ(movement->newStock, c.newStock);
        const Product stored = fresh.product("rice");
        EXPECT_DOUBLE_EQ(stored.stock, c.newStock);
        EXPECT_DOUBLE_EQ(stored.purchasePrice, c.purchasePrice);
        EXPECT_EQ(stored.supplierName, c.supplierName);
        // The returned movement must equal the stored one, and there must be exactly one.
        EXPECT_EQ(fresh.movements(), QList<StockMovement>{*movement});
    }
}

TEST_F(StockPostingTest, ARefusedMovementWritesNothing) {
    struct Case {
        const char* name;
        QString productId;
        CreateStockMovementParams params;
        const char* message;
    };
    // The excess of 0.000001 is small but beyond the tolerance allowed for float drift. The counts
    // fail on their missing or negative target, before any quantity is looked at.
    const Case cases[] = {
        {"unknown product", "ghee", {.type = StockMovementType::stockIn, .quantity = 1}, "Product not found"},
        {"more than the stock", "rice", {.type = StockMovementType::stockOut, .quantity = 3},
         "Not enough stock. Available: 2.0"},
        {"a write-off beyond a tolerance", "rice", {.type = StockMovementType::damage, .quantity = 2.000001},
         "Not enough stock. Available: 2.0"},
        {"no quantity", "rice", {.type = StockMovementType::stockIn, .quantity = 0}, "Quantity must be greater than 0"},
        {"a negative quantity out", "rice", {.type = StockMovementType::wastage, .quantity = -1},
         "Quantity must be greater than 0"},
        {"a quantity that is no number", "rice", {.type = StockMovementType::stockIn, .quantity = std::nan("")},
         "Quantity must be greater than 0"},
        {"a count without a value", "rice", {.type = StockMovementType::adjustment}, "Enter a valid stock value"},
        {"a negative count", "rice", {.type = StockMovementType::adjustment, .newStock = -1},
         "Enter a valid stock value"},
    };
    // One shop serves all the cases, as a refusal must leave it unchanged. The checks after the
    // loop then cover every case together.
    shop.store(test::StockTestShop::productOf("rice", 2, 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateStockMovementParams params = c.params;
        params.productId = c.productId;
        const auto result = shop.repository().createMovement(params);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, c.message);
    }
    EXPECT_TRUE(shop.movements().isEmpty());
    EXPECT_EQ(shop.product("rice").stock, 2);
    EXPECT_TRUE(shop.lots("rice").isEmpty());
    // A refusal must not ask for a sync either, as there is nothing new to send.
    EXPECT_EQ(shop.syncRequests, 0);
}

TEST_F(StockPostingTest, LotsMoveByKindEarliestExpiryFirstAndWriteOffsTakeExpiredStockFirst) {
    // The product's stock is given apart from its lots, so that a case can have stock which no lot
    // accounts for.
    struct Case {
        const char* name;
        double stock;
        QList<StockLot> lots;
        CreateStockMovementParams params;
        std::map<QString, double> lotsAfter;  // by batch, or by id for unbatched lots
    };
    // The count from 7 to 4 takes 3 from B, which expires first. Wastage of 2 uses up the expired
    // E and takes 1 from F. The sale of 4 empties the preferred B although A expires sooner, then
    // takes 1 from A. A batch number of blanks counts as none, so that stock joins the open lot.
    const Case cases[] = {
        {"a count down takes lots earliest expiry first", 7, {lot("a", 3, 20, "A"), lot("b", 4, 5, "B")},
         {.type = StockMovementType::adjustment, .newStock = 4}, {{"A", 3}, {"B", 1}}},
        {"wastage takes the expired lot first", 6, {lot("e", 1, -1, "E"), lot("f", 5, 30, "F")},
         {.type = StockMovementType::wastage, .quantity = 2}, {{"F", 4}}},
        {"a sale takes the preferred lot first", 6, {lot("a", 3, 5, "A"), lot("b", 3, 20, "B")},
         {.type = StockMovementType::stockOut, .quantity = 4, .lotId = "b"}, {{"A", 2}}},
        {"stock that had no lot becomes the open lot before it is taken", 10, {},
         {.type = StockMovementType::stockOut, .quantity = 4}, {{"open", 6}}},
        {"an unbatched stock in tops up the open lot", 3, {lot("open", 3, std::nullopt)},
         {.type = StockMovementType::stockIn, .quantity = 2, .batchNo = "  "}, {{"open", 5}}},
        {"a batch comes in as a lot of its own", 3, {lot("open", 3, std::nullopt)},
         {.type = StockMovementType::purchase, .quantity = 2, .batchNo = "P9"}, {{"open", 3}, {"P9", 2}}},
        {"a count up tops up the open lot", 3, {lot("open", 3, std::nullopt)},
         {.type = StockMovementType::adjustment, .newStock = 5}, {{"open", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StockTestShop fresh;
        fresh.store(test::StockTestShop::productOf("rice", c.stock, 9));
        // Lots are stored directly and not through a movement, which leaves the product's stock as
        // the case states it.
        for (const StockLot& each : c.lots) fresh.store(each);
        CreateStockMovementParams params = c.params;
        params.productId = "rice";
        ASSERT_TRUE(fresh.repository().createMovement(params).has_value());
        // Comparing whole maps also catches a lot that should have gone or one that should not
        // have been made.
        EXPECT_EQ(lotQtys(fresh), c.lotsAfter);
    }
}

// A purchase line and an opening stock hand the item's price and MRP on to the lot they fill; a
// lot holding that copy went on charging it after the item's price was edited. A batch keeps only
// figures that differ from its item's.
TEST_F(StockPostingTest, ABatchKeepsOnlyThePriceAndMrpThatAreItsOwn) {
    // An empty ownPrice or ownMrp means that the lot has no figure of its own and the item's
    // applies.
    struct Case {
        const char* name;
        StockMovementType type;
        const char* batch;
        double sellingPrice, mrp;
        std::optional<double> ownPrice, ownMrp;
    };
    // Price and MRP are judged apart: 95 under an MRP of 120 keeps the 95 and drops the MRP.
    // Without a batch number or expiry, neither 80 nor 90 is kept, although both differ from the
    // item's.
    const Case cases[] = {
        {"a purchase at the item's 100 and MRP 120", StockMovementType::purchase, "P1", 100, 120, {}, {}},
        {"a purchase batch priced 90 under MRP 110", StockMovementType::purchase, "P2", 90, 110, 90, 110},
        {"a batch priced apart, MRP as the item's", StockMovementType::stockIn, "S1", 95, 120, 95, {}},
        {"an opening stock with a batch", StockMovementType::opening, "O1", 100, 120, {}, {}},
        {"unbatched stock at a price apart", StockMovementType::stockIn, "", 80, 90, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StockTestShop fresh;
        // With no stock beforehand, the movement's lot is the one lot to look at.
        Product rice = test::StockTestShop::productOf("rice", 0, 9);
        rice.mrp = 120;
        fresh.store(rice);
        ASSERT_TRUE(fresh.repository()
                        .createMovement({.productId = "rice",
                                         .type = c.type,
                                         .quantity = 4,
                                         .unitCost = 9,
                                         .batchNo = c.batch,
                                         .sellingPrice = c.sellingPrice,
                                         .mrp = c.mrp})
                        .has_value());
        ASSERT_EQ(fresh.lots("rice").size(), 1);
        const StockLot stored = fresh.lots("rice")[0];
        // The flag is set even where both figures are empty, so it does not say that the lot has a
        // price of its own.
        EXPECT_TRUE(stored.ownPrices);
        EXPECT_EQ(stored.ownSellingPrice(), c.ownPrice);
        EXPECT_EQ(stored.ownMrp(), c.ownMrp);
        EXPECT_DOUBLE_EQ(stored.sellingPrice, c.ownPrice.value_or(0)) << "a copy of the item's is not kept";
    }
}

TEST_F(StockPostingTest, APurchaseReturnLowersTheSuppliersDuesOldestInvoiceFirst) {
    // Two pieces to a pack, so the test also shows that the return is valued after conversion and
    // not by packs times cost per piece.
    Product packed = test::StockTestShop::productOf("rice", 100, 9);
    packed.purchaseUnit = "pack";
    packed.unitsPerPurchase = 2;
    shop.store(packed);
    // Writes straight into the box, past the repository, so the invoices start without a sync
    // stamp. The checks at the end depend on that.
    const auto invoice = [&](const char* id, const char* supplier, double due, std::int64_t dateMs) {
        auto model = std::make_shared<PurchaseInvoiceModel>();
        model->id = id;
        model->supplierName = supplier;
        model->dueAmount = due;
        model->paidAmount = 50;
        model->dateMs = dateMs;
        shop.boxes().purchaseInvoices.put(id, model);
    };
    // The newer invoice is stored first, so the order has to come from the dates. The earliest
    // date belongs to another supplier, which shows that the supplier is matched before age
    // counts.
    invoice("newer", "Asha Traders", 400, 2000);
    invoice("older", " ASHA traders", 300, 1000);
    invoice("other", "Bala Stores", 500, 500);

    // 5 packs at 100 a pack: 10 pieces at 50 each, 500 in all.
    ASSERT_TRUE(shop.repository()
                    .createMovement({.productId = "rice",
                                     .type = StockMovementType::purchaseReturn,
                                     .quantity = 5,
                                     .unitCost = 100,
                                     .supplier = "asha traders "})
                    .has_value());
    const auto dues = [&](const char* id) {
        const auto model = shop.boxes().purchaseInvoices.get(id);
        return std::pair{model->dueAmount, model->paidAmount};
    };
    // Of the 500, 300 clears the older invoice and the other 200 comes off the newer one. The paid
    // amounts rise from 50 by the same sums, to 350 and 250.
    EXPECT_EQ(dues("older"), std::pair(0.0, 350.0));
    EXPECT_EQ(dues("newer"), std::pair(200.0, 250.0));
    EXPECT_EQ(dues("other"), std::pair(500.0, 50.0));
    EXPECT_EQ(shop.product("rice").stock, 90);
    EXPECT_GT(shop.syncMeta().updatedAt("purchase", "older"), 0);
    // An invoice of another supplier is not written again, so it has nothing to sync.
    EXPECT_EQ(shop.syncMeta().updatedAt("purchase", "other"), 0);
}

// As a customer's return clears the sale's due before anything is paid back: goods sent back first
// come off what the shop owes the supplier, and the supplier refunds the rest.
TEST_F(StockPostingTest, APurchaseReturnBeyondTheSuppliersDuesIsRefundedByThem) {
    // Each case sends back 8 pieces at 50, worth 400, and differs in what was owed and who is
    // named.
    struct Case {
        const char* name;
        const char* supplier;
        double due;       // owed to the supplier before
        double refunded;  // of the 400 sent back
    };
    // A due of 700 absorbs all 400, and a due of 300 leaves 100 to refund. With no supplier named
    // the refund is 0 even though an invoice is open, since it cannot be matched to the return.
    const Case cases[] = {
        {"all of it off the due", "Asha Traders", 700, 0},
        {"the due cleared, the rest paid back", "Asha Traders", 300, 100},
        {"nothing owed", "Asha Traders", 0, 400},
        {"no supplier named: nobody to pay it", "", 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StockTestShop fresh;
        fresh.store(test::StockTestShop::productOf("rice", 100, 9));
        auto open = std::make_shared<PurchaseInvoiceModel>();
        open->id = "inv";
        open->supplierName = "Asha Traders";
        open->dueAmount = c.due;
        fresh.boxes().purchaseInvoices.put("inv", open);
        const auto movement = fresh.repository().createMovement(
            {.productId = "rice", .type = StockMovementType::purchaseReturn, .quantity = 8, .unitCost = 50,
             .supplier = c.supplier});
        ASSERT_TRUE(movement.has_value());
        EXPECT_EQ(movement->supplierRefund, c.refunded);
        // Read back through the repository as well, so the refund is known to be stored and not
        // just returned.
        EXPECT_EQ(fresh.repository().getMovements("rice")->front().supplierRefund, c.refunded);
    }
}

TEST_F(StockPostingTest, StockCrossingItsLinesRaisesOneNoticeAndOneEntry) {
    // A null title stands for a movement that must raise nothing.
    struct Case {
        const char* name;
        double from, to;
        const char* title;  // none: no notice
        const char* body;
    };
    // With a level of 5, going from 6 to 5 crosses the line and from 5 to 4 does not, as the stock
    // was already there. Reaching 0 is a second line with its own notice, even from below the
    // first. Whole numbers show without decimals, others with two.
    const Case cases[] = {
        {"falling to the level", 6, 5, "Low stock", "rice is down to 5"},
        {"falling further below it", 5, 4, nullptr, nullptr},
        {"a fraction at the level", 6, 2.5, "Low stock", "rice is down to 2.50"},
        {"the last unit", 1, 0, "Out of stock", "rice is out of stock"},
        {"rising", 4, 8, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StockTestShop fresh;
        fresh.store(test::StockTestShop::productOf("rice", c.from, 9));  // reorder level 5
        // The kind follows from the direction and the quantity is the distance, so a case needs
        // just its two stock figures.
        const bool down = c.to < c.from;
        ASSERT_TRUE(fresh.repository()
                        .createMovement({.productId = "rice",
                                         .type = down ? StockMovementType::damage : StockMovementType::stockIn,
                                         .quantity = std::abs(c.to - c.from)})
                        .has_value());
        const QList<ActivityEntry> entries = fresh.activityLog().load();
        // Without a crossing there is no notice to inspect, so the rest of the loop does not
        // apply.
        if (!c.title) {
            EXPECT_TRUE(fresh.notices.isEmpty());
            continue;
        }
        ASSERT_EQ(fresh.notices.size(), 1);
        EXPECT_EQ(fresh.notices[0].title, c.title);
        EXPECT_EQ(fresh.notices[0].body, c.body);
        EXPECT_EQ(fresh.notices[0].route, "/products/low-stock");
        EXPECT_TRUE(fresh.notices[0].id.startsWith(QStringLiteral("stock-rice-")));
        ASSERT_EQ(entries.size(), 2);  // newest first: the movement's own, then the notice's
        EXPECT_EQ(entries[1].summary, c.body);
        // The notice's entry keeps the stock from before the movement, not the level that was
        // crossed.
        EXPECT_EQ(entries[1].before, shortestNumberText(c.from));
    }
}

TEST_F(StockPostingTest, TheNoticeReadsInTheScreensLanguageWhileTheActivityLogKeepsItsEnglish) {
    // title and body are what the screen shows; logged is the same event as the activity log keeps
    // it.
    struct Case {
        AppLang::Value lang;
        double to;
        const char* title;
        const char* body;
        const char* logged;
    };
    const Case cases[] = {
        {AppLang::hi, 2.5, "कम स्टॉक", "rice अब सिर्फ़ 2.50 बचा है", "rice is down to 2.50"},
        {AppLang::hi, 0, "स्टॉक खत्म", "rice का स्टॉक ख़त्म", "rice is out of stock"},
        {AppLang::mr, 2.5, "कमी स्टॉक", "rice आता फक्त 2.50 उरले आहे", "rice is down to 2.50"},
        {AppLang::mr, 0, "स्टॉक संपला", "rice चा स्टॉक संपला", "rice is out of stock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AppLang(c.lang).code().toStdString()) + " to " + std::to_string(c.to));
        // Set before the movement is made, because the notice's text is produced while the
        // movement is handled.
        AppLanguageSettings::listenable().setValue(c.lang);
        test::StockTestShop fresh;
        fresh.store(test::StockTestShop::productOf("rice", 6, 9));  // reorder level 5
        ASSERT_TRUE(fresh.repository()
                        .createMovement({.productId = "rice", .type = StockMovementType::damage, .quantity = 6 - c.to})
                        .has_value());
        // Stock falls from 6 to 2.5 or 0, either way past the level of 5 in one step, and even a
        // fall through both lines gives a single notice.
        ASSERT_EQ(fresh.notices.size(), 1);
        EXPECT_EQ(fresh.notices[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(fresh.notices[0].body, QString::fromUtf8(c.body));
        const QList<ActivityEntry> entries = fresh.activityLog().load();
        ASSERT_EQ(entries.size(), 2);
        // The older of the two entries is the notice's. It must be in English while the notice
        // itself is not.
        EXPECT_EQ(entries[1].summary, QString::fromUtf8(c.logged));
    }
    // The setting is shared by the whole process, and the other tests compare English messages.
    AppLanguageSettings::listenable().setValue(AppLang::en);
}

TEST_F(StockPostingTest, WithStockTrackingOffNoNoticeIsRaised) {
    shop.tracksStock = false;
    // Going from 1 to 0 would raise the out of stock notice if tracking were on, so the silence
    // comes from the setting.
    shop.store(test::StockTestShop::productOf("rice", 1, 9));
    ASSERT_TRUE(shop.repository().createMovement({.productId = "rice", .type = StockMovementType::stockOut, .quantity = 1}));
    EXPECT_TRUE(shop.notices.isEmpty());
    // The movement's own entry is still logged; what is absent is the second one that comes with a
    // notice.
    ASSERT_EQ(shop.activityLog().load().size(), 1);
    EXPECT_EQ(shop.activityLog().load()[0].action, "stockOut");
}

TEST_F(StockPostingTest, AMovementIsLoggedStampedAndQueuedWithItsProductAndLots) {
    shop.store(test::StockTestShop::productOf("rice", 0, 0));
    // Moves the clock to a known time after the product is stored, so a stamp equal to it must
    // come from the movement.
    shop.clock.setNowMs(1'750'000'000'000);
    const auto movement =
        shop.repository().createMovement({.productId = "rice",
                                          .type = StockMovementType::purchase,
                                          .quantity = 4,
                                          .unitCost = 25,
                                          .referenceNo = " PI-7 ",
                                          .note = " first lot ",
                                          .batchNo = "B1"});
    ASSERT_TRUE(movement.has_value());
    // Outer blanks are trimmed before storing, for the reference and the note alike.
    EXPECT_EQ(movement->referenceNo, "PI-7");
    EXPECT_EQ(movement->note, "first lot");
    EXPECT_EQ(movement->createdAt.toMSecsSinceEpoch(), 1'750'000'000'000);
    // The movement, product and lot change together and ask for one sync, not one each.
    EXPECT_EQ(shop.syncRequests, 1);

    const QList<StockLot> lots = shop.lots("rice");
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0].source, "PURCHASE");
    EXPECT_EQ(lots[0].unitCost, 25);
    // One movement touches three kinds of record, and each must carry its own stamp and queue
    // entry. The lot's id is made by the writer, so it is read from the stored lot.
    for (const auto& [entity, id] : {std::pair{"stock", movement->id}, std::pair{"product", QStringLiteral("rice")},
                                     std::pair{"stock_lot", lots[0].id}}) {
        SCOPED_TRACE(entity);
        EXPECT_EQ(shop.syncMeta().updatedAt(entity, id), 1'750'000'000'000);
        // Queue keys join the kind of record and its id with a bar, as in "product|rice".
        EXPECT_TRUE(shop.boxes().syncQueue.containsKey((QString(entity) + u'|' + id).toStdString()));
    }

    const ActivityEntry entry = shop.activityLog().load().at(0);
    EXPECT_EQ(entry.action, "purchase");
    EXPECT_EQ(entry.module, "stock");
    EXPECT_EQ(entry.summary, "Purchase Entry \u00b7 rice");
    EXPECT_EQ(entry.entityId, movement->id);
    // Before and after are the product's stock as text, and a whole number keeps one decimal
    // there.
    EXPECT_EQ(entry.before, "0.0");
    EXPECT_EQ(entry.after, "4.0");
}

TEST_F(StockPostingTest, ALotEmptiedByAMovementIsStampedSoOtherCountersLearnItIsGone) {
    // Stock and lot are both 3, so taking 3 empties the lot exactly.
    shop.store(test::StockTestShop::productOf("rice", 3, 9));
    shop.store(lot("only", 3, 10, "A"));
    ASSERT_TRUE(shop.repository().createMovement({.productId = "rice", .type = StockMovementType::stockOut, .quantity = 3}));
    EXPECT_TRUE(shop.lots("rice").isEmpty());
    // The stamp has to outlive the lot: the record itself is gone, and the stamp and queue entry
    // are what is left to pass on.
    EXPECT_GT(shop.syncMeta().updatedAt("stock_lot", "only"), 0);
    EXPECT_TRUE(shop.boxes().syncQueue.containsKey("stock_lot|only"));
}

TEST_F(StockPostingTest, OnlyTheLotsAMovementChangesAreStampedAndQueued) {
    // The product's other lot is not written again, so it has nothing new to push.
    shop.store(test::StockTestShop::productOf("rice", 7, 9));
    // The lot with 3 expires first and can cover the single piece, so the other lot has no part in
    // the movement.
    shop.store(lot("soon", 3, 5, "A"));
    shop.store(lot("later", 4, 30, "B"));
    ASSERT_TRUE(shop.repository().createMovement({.productId = "rice", .type = StockMovementType::stockOut, .quantity = 1}));
    ASSERT_EQ(lotQtys(shop), (std::map<QString, double>{{"A", 2}, {"B", 4}}));
    EXPECT_GT(shop.syncMeta().updatedAt("stock_lot", "soon"), 0);
    EXPECT_TRUE(shop.boxes().syncQueue.containsKey("stock_lot|soon"));
    // Storing a lot through the test shop gives it no stamp, so zero here means that the movement
    // did not write it.
    EXPECT_EQ(shop.syncMeta().updatedAt("stock_lot", "later"), 0);
    EXPECT_FALSE(shop.boxes().syncQueue.containsKey("stock_lot|later"));
}

TEST_F(StockPostingTest, OnlyALotThatLeftTheBoxIsMarkedDeletedAtItsOwnStamp) {
    shop.store(test::StockTestShop::productOf("rice", 5, 9));
    shop.store(lot("first", 2, 5, "A"));
    shop.store(lot("second", 3, 10, "B"));
    // Takes both pieces of the lot that expires first and one from the next, so one lot disappears
    // and the other is merely reduced.
    ASSERT_TRUE(shop.repository().createMovement({.productId = "rice", .type = StockMovementType::stockOut, .quantity = 3}));
    ASSERT_EQ(lotQtys(shop), (std::map<QString, double>{{"B", 2}}));
    const std::int64_t stamp = shop.syncMeta().updatedAt("stock_lot", "first");
    ASSERT_GT(stamp, 0);
    // Comparing the whole map shows that the reduced lot is not marked. The deletion carries the
    // same time as the lot's own stamp, so the two cannot disagree about when it went.
    EXPECT_EQ(shop.syncMeta().deletedRecords("stock_lot"), (std::map<QString, std::int64_t>{{"first", stamp}}));
}

TEST_F(StockPostingTest, TheLedgerListsNewestFirstAndOneProductsMovementsOnRequest) {
    shop.store(test::StockTestShop::productOf("rice", 10, 9));
    shop.store(test::StockTestShop::productOf("dal", 10, 9));
    for (const char* id : {"rice", "dal", "rice"}) {
        // Each movement gets a time of its own; with equal times the order of the list would prove
        // nothing.
        shop.clock.advance(1000);
        ASSERT_TRUE(shop.repository().createMovement({.productId = id, .type = StockMovementType::stockOut, .quantity = 1}));
    }
    const QList<StockMovement> all = shop.movements();
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].createdAt > all[1].createdAt && all[1].createdAt > all[2].createdAt);
    const QList<StockMovement> rice = shop.repository().getMovements("rice").value();
    ASSERT_EQ(rice.size(), 2);
    // Rice goes from 10 to 9 and then 8, so the newest first is 8. The movement of dal between
    // them must not show up here.
    EXPECT_EQ(rice[0].newStock, 8);
    EXPECT_EQ(rice[1].newStock, 9);

    // The look-up by product follows later writes, and forgets what a wipe removed.
    shop.clock.advance(1000);
    ASSERT_TRUE(shop.repository().createMovement({.productId = "rice", .type = StockMovementType::stockOut, .quantity = 1}));
    // The earlier call may have left a look-up behind, so this one has to include the movement
    // made since.
    EXPECT_EQ(shop.repository().getMovements("rice").value().at(0).newStock, 7);
    // Clears the box directly and not through the repository, so the look-up has to notice a
    // change it was not told of by its own writes.
    shop.boxes().movements.clear();
    EXPECT_TRUE(shop.repository().getMovements("rice").value().isEmpty());
}

}  // namespace
}  // namespace morvane
