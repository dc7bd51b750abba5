// The ingredients of a bill posted and reversed through the real stock writer on a temporary
// database: exactly once, however often the alignment runs or wherever it stopped.
#include "features/recipe/data/recipe_sales.h"

#include <gtest/gtest.h>

#include "core/utils/number_text.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/recipe/domain/recipe_json_fields.h"
#include "tests/support/recipe_test_kitchen.h"

namespace morvane {
namespace {

namespace rj = recipe_json;

// Fixture with a real stock writer, two sellable products and three ingredients. Only P7 starts
// with a recipe; bun is plain stock until a test gives it one. A test either sells through the
// repository, which moves the dish and aligns its ingredients together, or writes the dish's
// movement by hand and calls `alignFailingAt`, so that the alignment alone can be stopped and
// retried. Results are read back from three places that must agree: product stock, ingredient
// movements and consumption documents.
class RecipeSalesTest : public ::testing::Test {
protected:
    RecipeSalesTest() {
        // Ingredients are stocked in kg and litre while the recipe below measures in g and l, so
        // the expected figures also depend on unit conversion: one P7 takes 50 g, which is 0.05 of
        // the 1 kg of sugar, plus 0.2 of the 10 litres of milk and 2 of the 50 cardamom.
        shop.store(ingredient("sugar", 1, "kg", 40));
        shop.store(ingredient("milk", 10, "litre", 50));
        shop.store(ingredient("cardamom", 50, "pcs", 2));
        shop.store(test::StockTestShop::productOf("P7", 100, 0));
        shop.store(test::StockTestShop::productOf("bun", 20, 5));
        kitchen.addRecipe("r-chai", "P7",
                          {{.ingredientId = "sugar", .quantity = 50, .unit = "g"},
                           {.ingredientId = "milk", .quantity = 0.2, .unit = "l"},
                           {.ingredientId = "cardamom", .quantity = 2, .unit = "pcs"}});
    }

    static Product ingredient(const char* id, double stock, const char* unit, double cost) {
        Product made = test::StockTestShop::productOf(id, stock, cost);
        made.unit = unit;
        return made;
    }
    static SaleStockLine line(const char* productId, double qty, const char* note = "") {
        return {.productId = productId, .quantity = qty, .note = note};
    }
    double stock(const char* id) const { return shop.product(id).stock; }

    // The bill's ingredient movements, sorted: "sale sugar 0.1 SALE:B1:P7:0.000:2.0".
    QStringList ingredientLedger(const char* bill) {
        // Only notes starting with "Ingredient" are kept, because the dish's own sale is a
        // movement under the same bill reference and would otherwise be counted with them.
        QStringList out;
        const QList<StockMovement> movements = shop.repository().movementsOfReference(bill).value();
        for (const StockMovement& m : movements)
            if (m.note.startsWith(QLatin1String("Ingredient")))
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(m.typeName(), m.productId, shortestNumberText(m.quantity), contextOfNote(m.note));
        // Sorted so that expectations don't depend on the order in which the ingredients were
        // written.
        out.sort();
        return out;
    }
    // The bill's consumption documents: "SALE 2.0 SALE:B1:P7:0.000:2.000".
    QStringList documents(const char* bill) const {
        QStringList out;
        for (const RecipeStore::Json& doc : store->consumptionForBill(bill))
            out << QStringLiteral("%1 %2 %3")
                       .arg(rj::text(doc, "sourceType"), shortestNumberText(rj::real(doc, "menuQty")),
                            rj::text(doc, "clientTransactionId"));
        // Plain text order decides the positions tests rely on: "SALE " comes before
        // "SALE_REVERSAL", and a context comes before the same context with "#2" added.
        out.sort();
        return out;
    }
    // Aligns the bill through the stock writer's own movement step, stopping at the k-th movement:
    // those before it are on disk, as a stop in the middle of a posting's change would leave them.
    std::expected<void, Failure> alignFailingAt(int k, const char* bill, const QList<SaleStockLine>& lines) {
        // Counts from 1 over the whole `align` call, not per posted change. So k = 0 never matches
        // and runs the alignment through, as does a k beyond the last movement; the retries below
        // pass 0 for that reason.
        int movements = 0;
        const PostStockMovements post = [&](const QList<CreateStockMovementParams>& params,
                                            bool) -> std::expected<QList<StockMovement>, Failure> {
            QList<StockMovement> written;
            for (const CreateStockMovementParams& each : params) {
                if (++movements == k) return std::unexpected(CacheFailure("Disk full"));
                // Each movement is written on its own, so the ones before the k-th stay on disk
                // when the step reports its failure. Handing the whole list over in one call would
                // leave nothing half done to recover from.
                auto made = shop.repository().createMovement(each);
                if (!made) return std::unexpected(made.error());
                written.append(*made);
            }
            return written;
        };
        const ReadBillMovements read = [this](const QString& ref) {
            // Lets a test tell whether `align` looked at the bill's movements at all.
            ++movementReads;
            return shop.repository().movementsOfReference(ref).value();
        };
        return sales->align(true, post, read, bill, lines);
    }
    // Compares with a tolerance, since the stocks are doubles reached by repeated adding and
    // subtracting of amounts such as 0.05 that have no exact binary form.
    void expectStock(double sugar, double milk, double cardamom) {
        EXPECT_NEAR(stock("sugar"), sugar, 1e-9);
        EXPECT_NEAR(stock("milk"), milk, 1e-9);
        EXPECT_NEAR(stock("cardamom"), cardamom, 1e-9);
    }

    // Declaration order matters here: the kitchen takes the clock, the shop's callback opens the
    // kitchen, and the pointers below are taken from the kitchen once the shop is built. Members
    // are initialised in this order, whatever order a constructor would list them in.
    test::FakeClock clock{1'741'300'000'000};
    test::RecipeTestKitchen kitchen{clock};
    test::StockTestShop shop{[this](test::TempStowbox& disk, test::StockTestShop& stock) { kitchen.open(disk, stock); }};
    RecipeStore* store = &kitchen.store();
    RecipeSettings* settings = &kitchen.settings();
    RecipeSales* sales = &kitchen.sales();
    int movementReads = 0;  // by alignFailingAt
};

TEST_F(RecipeSalesTest, ABillPostsItsIngredientsOnceMorePostsTheDifferenceAndItsVoidPutsEverythingBack) {
    // Two P7 need 0.1 kg of sugar, 0.4 litre of milk and 4 cardamom, leaving 0.9, 9.6 and 46. The
    // bun has no recipe, so it adds neither a document nor an ingredient movement.
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 2), line("bun", 1)}).has_value());
    EXPECT_EQ(documents("B1"), QStringList{"SALE 2.0 SALE:B1:P7:0.000:2.000"});
    EXPECT_EQ(ingredientLedger("B1"), (QStringList{"sale cardamom 4.0 SALE:B1:P7:0.000:2.000",
                                                   "sale milk 0.4 SALE:B1:P7:0.000:2.000",
                                                   "sale sugar 0.1 SALE:B1:P7:0.000:2.000"}));
    expectStock(0.9, 9.6, 46);
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B1", {line("P7", 2)}).has_value());
    EXPECT_EQ(documents("B1").size(), 1) << "a re-run posted again";
    EXPECT_EQ(ingredientLedger("B1").size(), 3);

    // A further sale of one raises the bill from 2 to 3, and the context records that step as
    // 2.000:3.000. Only the one extra dish is taken: sugar goes from 0.9 to 0.85, not down by
    // three dishes' worth.
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 1)}).has_value());
    EXPECT_EQ(documents("B1"), (QStringList{"SALE 1.0 SALE:B1:P7:2.000:3.000", "SALE 2.0 SALE:B1:P7:0.000:2.000"}));
    expectStock(0.85, 9.4, 44);

    // The 3 given back were posted by two documents, of 2 and of 1, so the void has to reverse
    // both for the posted quantity to reach 0.
    ASSERT_TRUE(shop.repository().restoreSale("B1", {line("P7", 3)}).has_value());
    EXPECT_NEAR(store->postedMenuQty("B1", "P7"), 0, 1e-9);
    expectStock(1, 10, 50);
    const QStringList settled = documents("B1");
    // With nothing left to reverse, another alignment must add no document and return no stock a
    // second time.
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B1", {}).has_value());
    EXPECT_EQ(documents("B1"), settled);
    expectStock(1, 10, 50);
}

// The stored documents keep their keys in one order, whatever builds them: the server and older
// counters read them as written.
TEST_F(RecipeSalesTest, ASalesDocumentAndItsAuditEntryKeepTheirKeysInTheirStoredOrder) {
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 2)}).has_value());
    // Joins the keys in the order the document iterates them, so a field added, dropped or moved
    // changes the string and fails the comparison.
    const auto keysOf = [](const RecipeStore::Json& doc) {
        QStringList keys;
        for (const auto& [key, value] : doc.items()) keys << QString::fromStdString(key);
        return keys.join(u',');
    };
    const QList<RecipeStore::Json> sold = store->consumptionForBill("B1");
    ASSERT_EQ(sold.size(), 1);
    EXPECT_EQ(
        keysOf(sold[0]),
        "id,sourceType,sourceId,clientTransactionId,menuItemId,menuItemName,note,menuQty,recipeId,"
        "recipeVersionId,items,snapshot,warnings,createdAtMs,kind,updatedAtMs,syncStatus,deviceId,outletId,"
        "userName,batchMoves");
    const RecipeStore::Json* entry = nullptr;
    // Held in a named list because `entry` points into it and is read after the loop; iterating
    // the call's result directly would leave the pointer dangling.
    const QList<RecipeStore::Json> all = store->allDocs();
    for (const RecipeStore::Json& doc : all)
        if (rj::text(doc, "kind") == QLatin1String("audit") &&
            rj::text(doc, "entityId") == rj::text(sold[0], "id"))
            entry = &doc;
    // Stops the test here when no audit entry refers to the sale, before the pointer is
    // dereferenced.
    ASSERT_TRUE(entry);
    EXPECT_EQ(keysOf(*entry),
              "kind,id,action,entityId,detail,userName,createdAtMs,updatedAtMs,syncStatus,outletId");
}

TEST_F(RecipeSalesTest, LinesOfOneItemPostUnderTheirOwnNotesAndWhatTheyDoNotHoldUnderNone) {
    struct Case {
        const char* bill;
        // For B2 this makes 3 dishes moved in all: the line accounts for 1 under "hot", and the
        // remaining 2 are posted under an empty note, shown as "=2.0".
        double soldBefore;  // already moved under the bill, with no line for it
        QList<SaleStockLine> lines;
        QStringList notes;
    };
    const Case cases[] = {
        {"B1", 0, {line("P7", 2, "Large"), line("P7", 1)}, {"=1.0", "Large=2.0"}},
        {"B2", 2, {line("P7", 1, "hot")}, {"=2.0", "hot=1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bill);
        if (c.soldBefore > 0) {
            // Moves the dish only. Its ingredients stay untouched until the next alignment
            // compares what the bill moved with what was posted.
            ASSERT_TRUE(shop.repository().createMovement({.productId = "P7", .type = StockMovementType::sale,
                                                          .quantity = c.soldBefore, .referenceNo = c.bill,
                                                          .note = "POS sale"})
                            .has_value());
        }
        ASSERT_TRUE(shop.repository().applySale(false, c.bill, c.lines).has_value());
        QStringList notes;
        for (const RecipeStore::Json& doc : store->consumptionForBill(c.bill))
            notes << rj::text(doc, "note") + u'=' + shortestNumberText(rj::real(doc, "menuQty"));
        notes.sort();
        EXPECT_EQ(notes, c.notes);
    }
}

TEST_F(RecipeSalesTest, APostingStoppedAtAnyMovementIsCompletedByTheRetryTakingEachIngredientOnce) {
    const char* bills[] = {"K1", "K2", "K3", "K4"};
    // One P7 makes three ingredient movements, so k = 1 to 3 stops before each of them in turn,
    // and k = 4 is the run that is never stopped.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const char* bill = bills[k - 1];
        ASSERT_TRUE(shop.repository().createMovement({.productId = "P7", .type = StockMovementType::sale,
                                                      .quantity = 1, .referenceNo = bill, .note = "POS sale"})
                        .has_value());
        // Read afresh for each bill, because every round really uses up ingredients and the next
        // one starts from less.
        const double sugar = stock("sugar"), milk = stock("milk"), cardamom = stock("cardamom");
        const auto stopped = alignFailingAt(k, bill, {line("P7", 1)});
        if (k <= 3) {
            ASSERT_FALSE(stopped.has_value());
            EXPECT_EQ(stopped.error().message, "Disk full");
            EXPECT_TRUE(documents(bill).isEmpty()) << "a document before its movements";
            // The retry finds k - 1 movements already there under the same context and must add
            // only the others. A retry that started over would leave more than 3 in the ledger and
            // take some ingredients twice.
            ASSERT_TRUE(alignFailingAt(0, bill, {line("P7", 1)}).has_value());
        } else {
            ASSERT_TRUE(stopped.has_value());
        }
        EXPECT_EQ(documents(bill).size(), 1);
        EXPECT_EQ(ingredientLedger(bill).size(), 3) << ingredientLedger(bill).join(", ").toStdString();
        expectStock(sugar - 0.05, milk - 0.2, cardamom - 2);
    }
}

// Two dishes share the sugar: their ingredients go in one change, so a stop anywhere in it leaves
// movements of either dish without a document, and the retry must finish each under its own context.
TEST_F(RecipeSalesTest,
       ABillOfTwoDishesStoppedAtAnyMovementOfItsOneChangeIsCompletedTakingEachIngredientOnce) {
    // From here bun is a dish too. One of each makes 3 + 2 = 5 ingredient movements, so the loop
    // stops at each of the five and lets the sixth round run through.
    kitchen.addRecipe("r-halwa", "bun",
                      {{.ingredientId = "sugar", .quantity = 100, .unit = "g"},
                       {.ingredientId = "milk", .quantity = 0.5, .unit = "l"}});
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const QString bill = QStringLiteral("T%1").arg(k);
        // Keeps the UTF-8 bytes alive for the `const char*` parameters below; `constData()` on a
        // temporary would point to freed memory once its statement ended.
        const QByteArray ref = bill.toUtf8();
        for (const char* dish : {"P7", "bun"})
            ASSERT_TRUE(shop.repository()
                            .createMovement({.productId = dish,
                                             .type = StockMovementType::sale,
                                             .quantity = 1,
                                             .referenceNo = bill,
                                             .note = "POS sale"})
                            .has_value());
        const double sugar = stock("sugar"), milk = stock("milk"), cardamom = stock("cardamom");
        const QList<SaleStockLine> lines{line("P7", 1), line("bun", 1)};
        const auto stopped = alignFailingAt(k, ref.constData(), lines);
        if (k <= 5) {
            ASSERT_FALSE(stopped.has_value());
            EXPECT_TRUE(documents(ref.constData()).isEmpty()) << "a document before its dish's movements";
            ASSERT_TRUE(alignFailingAt(0, ref.constData(), lines).has_value());
        } else {
            ASSERT_TRUE(stopped.has_value());
        }
        // Each dish gets its own document and context although they were posted together. P7 is
        // listed first because capitals sort before small letters.
        EXPECT_EQ(documents(ref.constData()), (QStringList{"SALE 1.0 SALE:" + bill + ":P7:0.000:1.000",
                                                           "SALE 1.0 SALE:" + bill + ":bun:0.000:1.000"}));
        EXPECT_EQ(ingredientLedger(ref.constData()).size(), 5)
            << ingredientLedger(ref.constData()).join(", ").toStdString();
        // Sugar is 0.05 for the P7 plus 0.1 for the bun, milk 0.2 plus 0.5. Six bills use 0.9 of
        // the 1 kg of sugar, so the stock lasts through the loop.
        expectStock(sugar - 0.15, milk - 0.7, cardamom - 2);
    }
}

// The dishes' sales are worked out before any is written: the ingredients of every dish go to the
// stock writer as one change, and no document is written before it stands.
TEST_F(RecipeSalesTest, TheDishesOfABillPostTheirIngredientsInOneChangeBeforeAnyDocument) {
    kitchen.addRecipe("r-halwa", "bun", {{.ingredientId = "sugar", .quantity = 100, .unit = "g"}});
    for (const char* dish : {"P7", "bun"})
        ASSERT_TRUE(shop.repository()
                        .createMovement({.productId = dish,
                                         .type = StockMovementType::sale,
                                         .quantity = 2,
                                         .referenceNo = "B1",
                                         .note = "POS sale"})
                        .has_value());
    QList<int> changeSizes;
    QList<int> documentsBefore;
    // Notes, at the moment each change arrives, how many movements it holds and how many documents
    // already exist. The order of the two writes can't be seen from the final state.
    const PostStockMovements post = [&](const QList<CreateStockMovementParams>& params,
                                        bool) -> std::expected<QList<StockMovement>, Failure> {
        changeSizes.append(int(params.size()));
        documentsBefore.append(int(documents("B1").size()));
        QList<StockMovement> written;
        for (const CreateStockMovementParams& each : params)
            written.append(*shop.repository().createMovement(each));
        return written;
    };
    const ReadBillMovements read = [this](const QString& ref) {
        return shop.repository().movementsOfReference(ref).value();
    };
    ASSERT_TRUE(sales->align(true, post, read, "B1", {line("P7", 2), line("bun", 2)}).has_value());
    // One entry means one change, and 4 is its size: three ingredients for P7 and one for bun,
    // whose recipe here is sugar alone.
    EXPECT_EQ(changeSizes, QList<int>{4});
    EXPECT_EQ(documentsBefore, QList<int>{0});
    EXPECT_EQ(documents("B1"),
              (QStringList{"SALE 2.0 SALE:B1:P7:0.000:2.000", "SALE 2.0 SALE:B1:bun:0.000:2.000"}));
    // Sugar loses 2 × 0.05 for P7 and 2 × 0.1 for bun, 0.3 in all.
    expectStock(0.7, 9.6, 46);
}

TEST_F(RecipeSalesTest, AReversalStoppedAtAnyMovementIsCompletedByTheRetryPuttingEachIngredientBackOnce) {
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const QString bill = QStringLiteral("V%1").arg(k);
        ASSERT_TRUE(shop.repository().applySale(false, bill, {line("P7", 2)}).has_value());
        // Voids the dish without touching its ingredients, so the bill has sold 0 while 2 are
        // still posted. That gap is what the alignments below must reverse.
        ASSERT_TRUE(shop.repository().createMovement({.productId = "P7", .type = StockMovementType::saleVoid,
                                                      .quantity = 2, .referenceNo = bill, .note = "Bill voided"})
                        .has_value());
        const QByteArray ref = bill.toUtf8();
        // The lines are empty, yet there is something to reverse: the quantity to align to comes
        // from the bill's movements, not from the lines passed in.
        ASSERT_FALSE(alignFailingAt(k, ref.constData(), {}).has_value());
        ASSERT_TRUE(alignFailingAt(0, ref.constData(), {}).has_value());
        // A second retry, after the reversal has finished, must change nothing. Each round
        // therefore ends at the full starting stock, which is why fixed figures can be expected.
        ASSERT_TRUE(alignFailingAt(0, ref.constData(), {}).has_value());
        expectStock(1, 10, 50);
        // The reversal's context ends in the id of the sale document it undoes, so that id is
        // looked up first to build the expected text.
        const std::optional<RecipeStore::Json> sale =
            store->consumptionByClientId(bill, "SALE:" + bill + ":P7:0.000:2.000");
        ASSERT_TRUE(sale);
        EXPECT_EQ(documents(ref.constData()).join(", "),
                  "SALE 2.0 SALE:" + bill + ":P7:0.000:2.000, SALE_REVERSAL 2.0 REV:" + bill + ":P7:2.000:0.000:" +
                      rj::text(*sale, "id"));
    }
}

TEST_F(RecipeSalesTest, AnEditedBillSoldAgainAfterAFullReversalTakesItsIngredientsOutAgain) {
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 2)}).has_value());
    ASSERT_TRUE(shop.repository().restoreSale("B1", {line("P7", 2)}).has_value());
    // This sale again goes from 0 to 2, the same step as the first, whose context already has a
    // document. Taken as a repeat, it would leave the ingredients on the shelf; "#2" keeps the two
    // sales apart.
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 2)}).has_value());
    expectStock(0.9, 9.6, 46);
    // The repair must recognise the second generation as posted and not open a third.
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B1", {line("P7", 2)}).has_value());
    expectStock(0.9, 9.6, 46);
    const QStringList docs = documents("B1");
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0], "SALE 2.0 SALE:B1:P7:0.000:2.000");
    EXPECT_EQ(docs[1], "SALE 2.0 SALE:B1:P7:0.000:2.000#2");
    EXPECT_TRUE(docs[2].startsWith("SALE_REVERSAL 2.0 REV:B1:P7:2.000:0.000:"));
    // Only the second sale is still open, so the void returns 2 dishes' worth and not 4.
    ASSERT_TRUE(shop.repository().restoreSale("B1", {line("P7", 2)}).has_value());
    expectStock(1, 10, 50);
}

TEST_F(RecipeSalesTest, ABillTheServerRenumberedPutsBackOnItsVoidWhatWasPostedUnderItsFirstNumber) {
    ASSERT_TRUE(shop.repository().applySale(false, "INV-1", {line("P7", 2)}, {.billId = "b1"}).has_value());
    // Another bill's movement under the same first number stays where it is.
    ASSERT_TRUE(shop.repository().createMovement({.productId = "bun", .type = StockMovementType::sale, .quantity = 1,
                                                  .referenceNo = "INV-1", .billId = "b2", .note = "POS sale"})
                    .has_value());
    // The movements and the documents are renamed by separate calls, and both are needed: an
    // alignment under the new number compares the one with the other.
    shop.repository().renameBill("b1", "INV-1", "INV/0042");
    store->renameBill("INV-1", "INV/0042");
    EXPECT_EQ(ingredientLedger("INV-1"), QStringList{});
    // What remains is the bun of bill b2. The rename goes by bill id as well as by number, so a
    // shared first number does not drag it along.
    EXPECT_EQ(shop.repository().movementsOfReference("INV-1").value().size(), 1);
    EXPECT_EQ(documents("INV/0042"), QStringList{"SALE 2.0 SALE:INV/0042:P7:0.000:2.000"});

    // The sale now has to be found under the new number; otherwise nothing would look posted and
    // the void would leave the ingredients out.
    ASSERT_TRUE(shop.repository().restoreSale("INV/0042", {line("P7", 2)}, {.billId = "b1"}).has_value());
    expectStock(1, 10, 50);
    ASSERT_TRUE(shop.repository().applySale(false, "INV/0042", {line("P7", 1)}, {.billId = "b1"}).has_value());
    expectStock(0.95, 9.8, 48);
}

TEST_F(RecipeSalesTest, UnderTheBlockPolicyASaleShortOfAnIngredientStopsAndCompletesOnceStockArrives) {
    settings->setPolicy(RecipeShortPolicy::blockSale);
    // Two P7 need 0.4 litre of milk, so 0.3 is short while sugar and cardamom would suffice.
    shop.store(ingredient("milk", 0.3, "litre", 50));
    const auto refused = shop.repository().applySale(false, "B1", {line("P7", 2)});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Not enough stock. Available: 0.3");
    EXPECT_TRUE(documents("B1").isEmpty());
    shop.store(ingredient("milk", 5, "litre", 50));
    // The bill is completed by the repair alone, without selling the dish again, and posts under
    // the context the refused sale would have had.
    ASSERT_TRUE(shop.repository().repairRecipeConsumption("B1", {line("P7", 2)}).has_value());
    EXPECT_EQ(documents("B1"), QStringList{"SALE 2.0 SALE:B1:P7:0.000:2.000"});
    EXPECT_NEAR(stock("sugar"), 0.9, 1e-9);
    EXPECT_NEAR(stock("milk"), 4.6, 1e-9);
}

// A posting is one change: refused for want of milk, it takes no sugar either.
TEST_F(RecipeSalesTest, ASaleRefusedForOneIngredientTakesNoneOfTheOthersAndLaterSellsWhole) {
    settings->setPolicy(RecipeShortPolicy::blockSale);
    shop.store(ingredient("milk", 0.3, "litre", 50));
    ASSERT_FALSE(shop.repository().applySale(false, "B1", {line("P7", 2)}).has_value());
    expectStock(1, 0.3, 50);
    // Giving back a sale whose ingredients never left must not add any: the return is measured by
    // what was taken, not by the quantity on the line.
    ASSERT_TRUE(shop.repository().restoreSale("B1", {line("P7", 2)}).has_value());
    expectStock(1, 0.3, 50);
    EXPECT_TRUE(documents("B1").isEmpty());

    shop.store(ingredient("milk", 5, "litre", 50));
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 2)}).has_value());
    expectStock(0.9, 4.6, 46);
}

// A stop inside a posting's change leaves some of its movements; the sale then given up gets back
// what they took, and sold again it takes everything out once.
TEST_F(RecipeSalesTest, ASaleGivenUpAfterItsPostingStoppedHalfWayPutsBackWhatThePostingHadTaken) {
    ASSERT_TRUE(shop.repository().createMovement({.productId = "P7", .type = StockMovementType::sale,
                                                  .quantity = 2, .referenceNo = "B1", .note = "POS sale"})
                    .has_value());
    // Stops at the second movement, so one ingredient is out of stock with no document to show for
    // it.
    ASSERT_FALSE(alignFailingAt(2, "B1", {line("P7", 2)}).has_value());
    ASSERT_EQ(ingredientLedger("B1").size(), 1);
    // No document names this posting, so what it took can be known only from its movement. A void
    // that went by documents alone would lose that ingredient.
    ASSERT_TRUE(shop.repository().restoreSale("B1", {line("P7", 2)}).has_value());
    expectStock(1, 10, 50);
    EXPECT_TRUE(documents("B1").isEmpty());

    // The new sale covers the same step from 0 to 2. The stopped posting's movement has been
    // returned and must not count as already taken, or that ingredient would be left out.
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("P7", 2)}).has_value());
    expectStock(0.9, 9.6, 46);
}

TEST_F(RecipeSalesTest, OnlyABillWithNoRecipeLineAndNoPostingIsAlignedWithoutReadingItsMovements) {
    ASSERT_TRUE(shop.repository().applySale(false, "B1", {line("bun", 1)}).has_value());
    ASSERT_TRUE(shop.repository().applySale(false, "B2", {line("P7", 2), line("bun", 1)}).has_value());
    // B2 edited down to its bun: the dish's sale is voided and its ingredients must come back.
    ASSERT_TRUE(shop.repository().createMovement({.productId = "P7", .type = StockMovementType::saleVoid,
                                                  .quantity = 2, .referenceNo = "B2", .note = "Bill edited"})
                    .has_value());
    struct Case {
        const char* bill;
        QList<SaleStockLine> lines;
        bool reads;
    };
    // The second B1 case has a recipe line, which is enough to make it read, but no P7 was ever
    // moved under B1, so nothing is posted. B2 has no recipe line left and must still read,
    // because its earlier posting has to be undone.
    const Case cases[] = {
        {"B1", {line("bun", 1)}, false},
        {"B1", {line("bun", 1), line("P7", 1)}, true},
        {"B2", {line("bun", 1)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        // The counter adds up over calls, so each case starts it from zero.
        movementReads = 0;
        ASSERT_TRUE(alignFailingAt(0, c.bill, c.lines).has_value());
        EXPECT_EQ(movementReads > 0, c.reads) << c.bill;
    }
    EXPECT_NEAR(store->postedMenuQty("B2", "P7"), 0, 1e-9);
    // Full stock shows both outcomes: B2's ingredients came back, and B1's P7 line took none
    // without a movement behind it.
    expectStock(1, 10, 50);
}

TEST_F(RecipeSalesTest, TheShortageCheckAddsEachIngredientUpOverTheBillUnderTheBlockPolicyOnly) {
    struct Case {
        const char* name;
        RecipeShortPolicy policy;
        QList<SaleStockLine> lines;
        bool override_;
        std::optional<QString> answer;
    };
    // Ten P7 need 0.5 kg of the 1 kg of sugar. Twelve need 0.6 and pass alone, but two such lines
    // need 1.2; their 4.8 litres of milk and 48 cardamom still fit, so sugar is the one reported.
    // Thirty would need 1.5 kg, which only the policy or the override lets through. The 90 buns
    // exceed their own stock of 20 and still give no message, since this check looks at recipe
    // ingredients only.
    const Case cases[] = {
        {"within stock", RecipeShortPolicy::blockSale, {line("P7", 10)}, false, std::nullopt},
        {"two lines that pass alone", RecipeShortPolicy::blockSale, {line("P7", 12), line("P7", 12, "hot")}, false,
         QStringLiteral("sugar: need 1.2 kg, stock 1.0")},
        {"warn only", RecipeShortPolicy::warnOnly, {line("P7", 30)}, false, std::nullopt},
        {"availability override", RecipeShortPolicy::blockSale, {line("P7", 30)}, true, std::nullopt},
        {"custom item and plain product", RecipeShortPolicy::blockSale, {line("custom-1", 90), line("bun", 90)}, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setPolicy(c.policy);
        // The recipe is saved again for every case, also to clear the flag, because the store
        // would otherwise carry the override of one case into the next.
        RecipeDoc chai = *store->recipe("r-chai");
        chai.availabilityOverride = c.override_;
        store->save(chai, RecipeAuditAction::recipeUpdated);
        EXPECT_EQ(sales->shortageMessage(c.lines), c.answer);
    }
}

}  // namespace
}  // namespace morvane
