// A whole sale through the stock writer: checked, deducted earliest expiry first with the lot
// taken reported per product, and put back; custom items, recipe items and simple ingredients.
#include "features/inventory/data/inventory_repository_impl.h"

#include <gtest/gtest.h>

#include "core/utils/number_text.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// The fixture builds a new shop for each test: tea with 5 in stock at a purchase price of 8, flour
// with 10, and roti with 100. Numbers in the tests below start from these unless a test stores the
// product again.
class SaleStockTest : public ::testing::Test {
protected:
    SaleStockTest() {
        shop.store(test::StockTestShop::productOf("tea", 5, 8));
        shop.store(test::StockTestShop::productOf("flour", 10, 40));
        Product roti = test::StockTestShop::productOf("roti", 100, 3);
        // One roti uses 0.2 flour, so the 10 flour in stock cover 50 roti although 100 roti are on
        // hand.
        roti.recipeJson = Product::encodeRecipe({{"flour", 0.2}, {"roti", 1}});  // its own use is ignored
        shop.store(roti);
    }

    QDateTime inDays(int days) const { return shop.inDays(days); }

    // A negative `expiresInDays` gives a lot that has already expired, and an `mrp` left out stays
    // 0.
    StockLot lot(const char* id, const char* productId, double qty, int expiresInDays, const char* batch,
                 double mrp = 0) const {
        StockLot made = test::StockTestShop::lotOf(id, productId, qty, batch, inDays(expiresInDays));
        made.mrp = mrp;
        return made;
    }

    static SaleStockLine line(const char* productId, double qty, const char* preferredLot = "") {
        return {.productId = productId, .quantity = qty, .preferredLotId = preferredLot};
    }

    // The movements in text order: those of one change share their time.
    QStringList ledger() const { return ledgerOf(shop); }
    // Each row reads type, product, quantity, bill reference, note. Sorting also puts every "sale
    // " row before every "saleVoid" row, since a space sorts before a letter; a later test relies
    // on this to cut off the rows of the sale.
    static QStringList ledgerOf(const test::StockTestShop& of) {
        QStringList lines;
        for (const StockMovement& each : of.movements())
            lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(each.typeName(), each.productId, shortestNumberText(each.quantity),
                                  each.referenceNo, each.note));
        lines.sort();
        return lines;
    }

    test::StockTestShop shop;
};

// validateSale and applySale must refuse with the same message, so a cashier sees one reason
// whichever check meets the shortage.
TEST_F(SaleStockTest, ANeedAboveTheStockIsRefusedByBothChecksAndWritesNothing) {
    struct Case {
        const char* name;
        QList<SaleStockLine> lines;
        const char* message;
    };
    // The first case needs 3 + 3 = 6 tea against 5, though either line alone would fit, so needs
    // must be summed per product. The last needs 60 × 0.2 = 12 flour against 10, while the roti
    // themselves would suffice.
    const Case cases[] = {
        {"two lines of one product", {line("tea", 3), line("tea", 3)}, "Only 5.0 left for tea"},
        {"a product gone from the catalogue", {line("ghee", 1)}, "Product not found for sale"},
        {"an ingredient short", {line("roti", 60)}, "Only 10.0 pcs left for flour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto validated = shop.repository().validateSale(false, c.lines);
        ASSERT_FALSE(validated.has_value());
        EXPECT_EQ(validated.error().message, c.message);
        const auto applied = shop.repository().applySale(false, "B-1", c.lines);
        ASSERT_FALSE(applied.has_value());
        EXPECT_EQ(applied.error().message, c.message);
    }
    // Checked once after the loop, so a row left by any of the three refused sales would show
    // here.
    EXPECT_TRUE(ledger().isEmpty());
    // A refused sale must not get as far as the recipe subsystem.
    EXPECT_TRUE(shop.recipes.alignCalls.isEmpty());
}

// Follows the undo record in the settings box through the three ends of a prepared sale: given up,
// applied, and refused at preparation.
TEST_F(SaleStockTest, APreparedSaleWaitsUnwrittenAndIsAppliedOnceOrGivenUpWithoutATrace) {
    const auto journalStands = [this] { return shop.boxes().settings.containsKey(StockJournal::kKey); };
    {
        // The inner scope matters: `prepared` is destroyed at its closing brace without being
        // applied, and that alone must remove the undo record.
        auto prepared = shop.repository().prepareSale(false, "B-1", "b-1", {line("tea", 2)});
        ASSERT_TRUE(prepared.has_value());
        EXPECT_TRUE(journalStands()) << "the undo record waits for the caller's flush";
        // Preparing only notes what would be undone; stock and movements stay as they were until
        // the sale is applied.
        EXPECT_EQ(shop.product("tea").stock, 5);
        EXPECT_TRUE(ledger().isEmpty());
    }
    EXPECT_FALSE(journalStands()) << "a sale given up left its undo record";
    EXPECT_EQ(shop.product("tea").stock, 5);

    // Takes 2 of 5 tea, leaving 3, and 5 × 0.2 = 1 flour, leaving 9.
    auto prepared = shop.repository().prepareSale(false, "B-2", "b-2", {line("tea", 2), line("roti", 5)});
    ASSERT_TRUE(prepared.has_value());
    // This is the caller's flush the prepared sale waits for: the undo record is flushed before
    // any record of the sale is written.
    shop.boxes().settings.flush();
    QStringList told;
    // The prepared sale is moved in, so the caller hands it over and cannot apply it a second time
    // by accident.
    const auto applied = shop.repository().applyPreparedSale(
        std::move(*prepared), {.onLineApplied = [&](const SaleStockLine& sold) { told.append(sold.productId); }});
    ASSERT_TRUE(applied.has_value());
    EXPECT_EQ(shop.product("tea").stock, 3);
    EXPECT_DOUBLE_EQ(shop.product("flour").stock, 9);
    // The callback reports the bill's lines in their order; flour, taken only as an ingredient, is
    // not reported.
    EXPECT_EQ(told, (QStringList{"tea", "roti"}));
    EXPECT_EQ(ledger(), (QStringList{"sale flour 1.0 B-2 Ingredient for roti", "sale roti 5.0 B-2 POS sale",
                                     "sale tea 2.0 B-2 POS sale"}));
    // Once the sale is committed its undo record must be gone, or the next recovery would reverse
    // a finished sale.
    EXPECT_FALSE(journalStands());

    // Only 3 tea are left after B-2, so 4 are refused, and a refusal must leave no undo record
    // either.
    const auto refused = shop.repository().prepareSale(false, "B-3", "b-3", {line("tea", 4)});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Only 3.0 left for tea");
    EXPECT_FALSE(journalStands());
}

TEST_F(SaleStockTest, ASaleBeyondTheUnexpiredLotsIsRefusedNamingTheExpiredStock) {
    // Stock is set to 6 to match the two lots below, 4 expired and 2 not. The 3 asked for fit the
    // total but not the 2 unexpired, so the refusal comes from the lots and not from the product's
    // stock.
    shop.store(test::StockTestShop::productOf("flour", 6, 40));
    shop.store(lot("old", "flour", 4, -1, "F0"));
    shop.store(lot("new", "flour", 2, 5, "F1"));
    const auto applied = shop.repository().applySale(false, "B-1", {line("flour", 3)});
    ASSERT_FALSE(applied.has_value());
    EXPECT_EQ(applied.error().message,
              "Only 2.0 unexpired left for flour (4.0 expired). Write off expired stock or pick a batch.");
    EXPECT_TRUE(ledger().isEmpty());
}

TEST_F(SaleStockTest, ASaleTakesThePreferredLotThenUnexpiredLotsEarliestFirstAndReportsTheBatches) {
    // Stock of 8 matches the lots: 4 in MAY, 2 in JUNE and 2 expired in OLD.
    shop.store(test::StockTestShop::productOf("tea", 8, 8));
    shop.store(lot("a", "tea", 4, 10, "MAY", 55));
    shop.store(lot("b", "tea", 2, 40, "JUNE"));
    shop.store(lot("x", "tea", 2, -1, "OLD"));
    QList<SaleStockLine> told;
    // The 5 tea take both of the preferred lot b (JUNE) although it expires later, then 3 of the 4
    // in MAY. The custom item has no stock to deduct.
    const auto applied = shop.repository().applySale(
        false, "B-7", {line("tea", 5, "b"), line("custom-1", 2)},
        {.onLineApplied = [&](const SaleStockLine& each) { told.append(each); }});
    // The streamed text is evaluated only when the assertion fails, so error() is never called on
    // a result that holds a value.
    ASSERT_TRUE(applied.has_value()) << applied.error().message.toStdString();
    // Two lines were sold but only tea took from lots, so the custom item has no entry.
    ASSERT_EQ(applied->size(), 1);
    const ConsumedLotSnap snap = applied->at("tea");
    // The batches are named in the order they were taken, the preferred one first. The expiry is
    // JUNE's, while the MRP of 55 is MAY's, as the JUNE lot was stored with 0.
    EXPECT_EQ(snap.batchLabel, "JUNE, MAY");
    EXPECT_EQ(snap.expiry, inDays(40));
    EXPECT_EQ(snap.mrp, 55);
    // 8 − 5 = 3, which equals the 1 left in MAY plus the 2 in OLD.
    EXPECT_EQ(shop.product("tea").stock, 3);
    std::map<QString, double> lotsLeft;
    for (const StockLot& each : shop.lots("tea")) lotsLeft[each.batchNo] = each.qty;
    // JUNE is missing from the map because a lot emptied by the sale is no longer among the
    // product's lots.
    EXPECT_EQ(lotsLeft, (std::map<QString, double>{{"MAY", 1}, {"OLD", 2}}));  // expired stock is never sold
    EXPECT_EQ(ledger(), QStringList({"sale tea 5.0 B-7 POS sale"}));
    // The callback skips the custom item as well, and it gets the line as the caller passed it.
    EXPECT_EQ(told, QList<SaleStockLine>({line("tea", 5, "b")}));
    ASSERT_EQ(shop.recipes.alignCalls.size(), 1);
    EXPECT_EQ(shop.recipes.alignCalls[0].billReference, "B-7");
    // One request covers the whole sale, not one for each line or lot.
    EXPECT_EQ(shop.syncRequests, 1);
}

TEST_F(SaleStockTest, OversellTakesStockBelowZeroAndRecipeItemsAreNeverCheckedThemselves) {
    // Marking tea as a recipe item lets it sell from a stock of 0 without oversell, leaving 0 − 3
    // = −3.
    shop.recipes.recipeItems.insert("tea");
    shop.store(test::StockTestShop::productOf("tea", 0, 8));
    shop.store(test::StockTestShop::productOf("milk", 1, 8));
    ASSERT_TRUE(shop.repository().validateSale(false, {line("tea", 3)}).has_value());
    ASSERT_TRUE(shop.repository().applySale(false, "B-2", {line("tea", 3)}).has_value());
    EXPECT_EQ(shop.product("tea").stock, -3);
    // With oversell allowed, milk goes from 1 to −2, and ghee, which is not in the catalogue, no
    // longer stops the sale as it does in the first test.
    ASSERT_TRUE(shop.repository().applySale(true, "B-3", {line("milk", 3), line("ghee", 1)}).has_value());
    EXPECT_EQ(shop.product("milk").stock, -2);
    EXPECT_TRUE(shop.lots("milk").isEmpty());  // its open lot of 1 went first
    // Index 1 is the second applySale: the validateSale above made no align call, and B-2 made the
    // first.
    EXPECT_TRUE(shop.recipes.alignCalls[1].allowOversell);
}

// Tea has 5 in stock for a line of 1, so the refusal can come only from the shortage the recipe
// subsystem reports.
TEST_F(SaleStockTest, TheRecipePostersShortageStopsTheSaleEvenWithOversell) {
    shop.recipes.shortage = QStringLiteral("Paneer: need 2.0 kg, stock 1.5");
    for (const bool oversell : {false, true}) {
        const auto validated = shop.repository().validateSale(oversell, {line("tea", 1)});
        ASSERT_FALSE(validated.has_value());
        EXPECT_EQ(validated.error().message, "Paneer: need 2.0 kg, stock 1.5");
    }
}

TEST_F(SaleStockTest, ACheckWhileEditingCountsTheStockTheOldLinesGiveBack) {
    // With 1 tea in stock, 3 are refused until the old line's 2 are counted back: 1 + 2 = 3 just
    // covers the need.
    shop.store(test::StockTestShop::productOf("tea", 1, 8));
    ASSERT_FALSE(shop.repository().validateSale(false, {line("tea", 3)}).has_value());
    // Ingredients are given back too: 55 roti need 11 flour, and the 10 in stock plus 5 × 0.2 = 1
    // from the old line just reach it.
    const auto validated = shop.repository().validateSale(false, {line("tea", 3), line("roti", 55)},
                                                          {.restoring = {line("tea", 2), line("roti", 5)}});
    EXPECT_TRUE(validated.has_value()) << validated.error().message.toStdString();
}

TEST_F(SaleStockTest, SimpleIngredientsLeaveWithTheItemAndComeBackWithIt) {
    ASSERT_TRUE(shop.repository().applySale(false, "B-4", {line("roti", 5)}).has_value());
    // Compared as doubles within rounding, since 0.2 has no exact binary form.
    EXPECT_DOUBLE_EQ(shop.product("flour").stock, 9);
    EXPECT_EQ(ledger(), QStringList({"sale flour 1.0 B-4 Ingredient for roti", "sale roti 5.0 B-4 POS sale"}));

    ASSERT_TRUE(shop.repository().restoreSale("B-4", {line("roti", 5)}).has_value());
    EXPECT_DOUBLE_EQ(shop.product("flour").stock, 10);
    EXPECT_EQ(shop.product("roti").stock, 100);
    // The first two sorted rows are those of the sale, so mid(2) leaves just what the restore
    // added.
    EXPECT_EQ(ledger().mid(2), QStringList({"saleVoid flour 1.0 B-4 Ingredient restored for roti",
                                           "saleVoid roti 5.0 B-4 Voided bill \u2014 stock restored"}));

    // What the recipe subsystem posted for the bill, it puts back itself.
    shop.recipes.posted[{"B-5", "roti"}] = 5;
    // The recipe subsystem is noted as having posted all 5 roti of B-5, so the restore leaves
    // flour at 10 instead of raising it to 11.
    ASSERT_TRUE(shop.repository().restoreSale("B-5", {line("roti", 5)}).has_value());
    EXPECT_DOUBLE_EQ(shop.product("flour").stock, 10);
}

// A dish whose line note picks a sale recipe leaves its ingredients to the recipe poster, whether
// or not the product lists ingredients of its own; only a product without such a recipe posts them.
TEST_F(SaleStockTest, AProductsOwnIngredientsLeaveWithItOnlyWhereNoSaleRecipeIsPickedForTheLine) {
    struct Case {
        const char* name;
        const char* productId;
        bool saleRecipeForLarge;
        QStringList sold;      // the ledger after the sale of one "Large"
        double flourAfterSale;
        QStringList restored;  // the ledger's rows the void of that sale added
    };
    // The first two cases sell the same roti and differ only in the sale recipe: without it 0.2
    // flour leaves, 10 − 0.2 = 9.8; with it flour stays at 10. The third sells dal from a stock of
    // 0 without oversell.
    const Case cases[] = {
        {"ingredients of its own, no recipe", "roti", false,
         {"sale flour 0.2 B-1 Ingredient for roti", "sale roti 1.0 B-1 POS sale"}, 9.8,
         {"saleVoid flour 0.2 B-1 Ingredient restored for roti", "saleVoid roti 1.0 B-1 Voided bill \u2014 stock restored"}},
        {"ingredients of its own and a recipe for the note", "roti", true, {"sale roti 1.0 B-1 POS sale"}, 10,
         {"saleVoid roti 1.0 B-1 Voided bill \u2014 stock restored"}},
        {"no ingredients, a recipe for the note, none in stock", "dal", true, {"sale dal 1.0 B-1 POS sale"}, 10,
         {"saleVoid dal 1.0 B-1 Voided bill \u2014 stock restored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shop for each case, so that its ledger and flour stock start clean and the bill
        // number B-1 can be reused.
        test::StockTestShop fresh;
        fresh.store(test::StockTestShop::productOf("flour", 10, 40));
        Product roti = test::StockTestShop::productOf("roti", 100, 3);
        roti.recipeJson = Product::encodeRecipe({{"flour", 0.2}});
        fresh.store(roti);
        fresh.store(test::StockTestShop::productOf("dal", 0, 30));
        // The recipe is registered under product and note together, and "Large" must match the
        // note of the line below for it to be picked.
        if (c.saleRecipeForLarge) fresh.recipes.saleRecipes.insert({c.productId, "Large"});
        const QList<SaleStockLine> lines{{.productId = c.productId, .quantity = 1, .note = "Large"}};

        const auto validated = fresh.repository().validateSale(false, lines);
        ASSERT_TRUE(validated.has_value()) << validated.error().message.toStdString();
        const auto applied = fresh.repository().applySale(false, "B-1", lines);
        ASSERT_TRUE(applied.has_value()) << applied.error().message.toStdString();
        EXPECT_EQ(ledgerOf(fresh), c.sold);
        EXPECT_DOUBLE_EQ(fresh.product("flour").stock, c.flourAfterSale);

        ASSERT_TRUE(fresh.repository().restoreSale("B-1", lines).has_value());
        // Taking out one copy of each sale row leaves the rows the void added, so a changed or
        // repeated sale row would show up as an extra.
        QStringList added = ledgerOf(fresh);
        for (const QString& row : c.sold) added.removeOne(row);
        EXPECT_EQ(added, c.restored);
        // Flour ends at 10 in all cases, whether the sale took 0.2 and gave it back or never
        // touched it.
        EXPECT_DOUBLE_EQ(fresh.product("flour").stock, 10);
    }
}

TEST_F(SaleStockTest, ARestoreBringsBatchesBackAtTheProductsCostAndSkipsEmptyLines) {
    // This line carries the batch details a sold line remembers, from which the restore must
    // rebuild the lot.
    SaleStockLine batched = line("tea", 2);
    batched.batchNo = "T9";
    batched.expiryMs = inDays(60).toMSecsSinceEpoch();
    batched.mrp = 50;
    batched.supplierName = "Asha";
    QList<SaleStockLine> told;
    const auto restored = shop.repository().restoreSale(
        "B-6", {batched, line("tea", 0), line("custom-2", 1), line("flour", 1)},
        {.note = "Edited bill \u2014 previous sale reversed",
         .onLineRestored = [&](const SaleStockLine& each) { told.append(each); }});
    ASSERT_TRUE(restored.has_value());
    // The line with quantity 0 and the custom item are passed over without an error and without a
    // callback.
    EXPECT_EQ(told, QList<SaleStockLine>({batched, line("flour", 1)}));
    EXPECT_EQ(shop.product("tea").stock, 7);
    const QList<StockLot> lots = shop.lots("tea");
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0].source, "RETURN");
    EXPECT_EQ(lots[0].batchNo, "T9");
    EXPECT_EQ(lots[0].expiry, inDays(60));
    EXPECT_EQ(lots[0].mrp, 50);
    // The line gives no cost. The lot takes tea's purchase price of 8, while the movement below
    // keeps 0.
    EXPECT_EQ(lots[0].unitCost, 8);  // the product's purchase price, not 0
    EXPECT_EQ(shop.movements()[0].unitCost, 0);
    // Flour came back without a batch, so its quantity stands in an "OPEN" lot and not a "RETURN"
    // one.
    EXPECT_EQ(shop.lots("flour")[0].source, "OPEN");
    ASSERT_EQ(shop.recipes.alignCalls.size(), 1);
    // The caller passed no oversell flag; a restore asks for the alignment with oversell allowed
    // by itself.
    EXPECT_TRUE(shop.recipes.alignCalls[0].allowOversell);
}

// What the recipe poster answers for the movements its post wrote.
std::expected<void, Failure> doneOf(const std::expected<QList<StockMovement>, Failure>& written) {
    // Only success or the failure is passed on; the list of written movements is dropped.
    if (!written) return std::unexpected(written.error());
    return {};
}

TEST_F(SaleStockTest, TheRecipePostersMovementsGoThroughTheWriterAsOneChangeAndItsFailureEndsTheSale) {
    // Stands in for the recipe poster: it posts 2 and then 12 flour as one change with oversell
    // off.
    shop.recipes.onAlign = [](const PostStockMovements& post) {
        // The second is refused after the first was staged: the change posts neither.
        return doneOf(post({{.productId = "flour",
                             .type = StockMovementType::sale,
                             .quantity = 2,
                             .referenceNo = "B-8",
                             .note = "Ingredient recipe|ctx:1"},
                            {.productId = "flour",
                             .type = StockMovementType::sale,
                             .quantity = 12,
                             .referenceNo = "B-8",
                             .note = "Ingredient recipe|ctx:1"}},
                           false));
    };
    const auto applied = shop.repository().applySale(false, "B-8", {line("tea", 1)});
    ASSERT_FALSE(applied.has_value());
    // 8.0 and not 10.0 shows that the second movement was checked against the first one's staged
    // result, 10 − 2.
    EXPECT_EQ(applied.error().message, "Not enough stock. Available: 8.0");
    EXPECT_EQ(shop.product("flour").stock, 10);
    // The sale's own change was committed before the poster ran, so the poster's failure does not
    // take it back.
    EXPECT_EQ(shop.product("tea").stock, 4);  // the line itself stays sold
    EXPECT_EQ(ledger(), QStringList({"sale tea 1.0 B-8 POS sale"}));

    // The hook set above is still in place, so the repair meets the same refusal.
    EXPECT_FALSE(shop.repository().repairRecipeConsumption("B-8", {line("tea", 1)}).has_value());
    // Now 12 flour are posted with oversell on, taking the stock from 10 to −2.
    shop.recipes.onAlign = [](const PostStockMovements& post) {
        return doneOf(post({{.productId = "flour", .type = StockMovementType::sale, .quantity = 12}}, true));
    };
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B-8", {line("tea", 1)}).has_value());
    EXPECT_EQ(shop.product("flour").stock, -2);
}

}  // namespace
}  // namespace morvane
