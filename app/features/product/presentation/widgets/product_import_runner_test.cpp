// A product CSV stored through the product store and the stock writer, as the import screen runs
// it: what is added and updated, the stock each change books, and the line the user reads.
#include "features/product/presentation/widgets/product_import_runner.h"

#include <gtest/gtest.h>

#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

// Starts with a single stored product, rice, at stock 10, price 50 and a known barcode, and no
// stock movements. The tests reach it by that barcode, or clash with it on purpose.
class ProductImportRunnerTest : public ::testing::Test {
protected:
    ProductImportRunnerTest() {
        Product rice = test::StockTestShop::productOf("rice", 10, 40);
        rice.name = "Rice";
        rice.barcode = "8901234567890";
        rice.price = 50;
        shop.storeProduct(rice);
    }
    // Reads rice from the shop again at each call, so a second import is compared with the stock
    // the first one left.
    ProductImportRunner::Outcome run(const QString& text) {
        std::vector<Product> catalogue;
        for (const QString& id : {QStringLiteral("rice")}) catalogue.push_back(shop.stock.product(id));
        return ProductImportRunner({shop.addProductUseCase(), shop.updateProductUseCase(), shop.stock.repository()})
            .run(text, catalogue);
    }
    // Searches the loaded list state, so the tests call reload() after an import before they look
    // for a product here.
    std::optional<Product> byName(const QString& name) const {
        for (const Product& product : shop.products.state().products)
            if (product.name == name) return product;
        return std::nullopt;
    }
    QList<StockMovement> movementsOf(const QString& id) const {
        QList<StockMovement> of;
        for (const StockMovement& movement : shop.stock.movements())
            if (movement.productId == id) of << movement;
        return of;
    }
    void reload() { shop.products.add(LoadProducts{true}); }

    test::StockScreenShop shop;
};

// Covers the three stock outcomes of a clean file: Dal's 12 becomes one opening movement, Salt's
// blank cell books nothing, and Rice's blank cell keeps 10 while its price goes to 55.
TEST_F(ProductImportRunnerTest, TwoNewItemsAndAPriceUpdateBookTheOpeningStockThroughTheLedger) {
    const auto outcome = run(QStringLiteral("Item Name,Barcode,Selling Price,Stock\n"
                                            "Dal,,90,12\n"
                                            "Salt,,20,\n"
                                            "Rice,8901234567890,55,\n"));
    // Compares the whole outcome, so the empty report is checked along with the message and the
    // wrote flag.
    EXPECT_EQ(outcome, (ProductImportRunner::Outcome{ToastType::success, "Import done · +2 · updated 1", true, {}}));
    reload();
    const Product dal = *byName("Dal");
    EXPECT_EQ(dal.stock, 12);
    const QList<StockMovement> opening = movementsOf(dal.id);
    // Stops the test if the count is wrong, since the next lines read opening[0].
    ASSERT_EQ(opening.size(), 1);
    EXPECT_EQ(opening[0].type, StockMovementType::opening);
    EXPECT_EQ(opening[0].note, "Opening stock from CSV import");
    EXPECT_TRUE(movementsOf(byName("Salt")->id).isEmpty());
    EXPECT_EQ(shop.stock.product("rice").price, 55);
    EXPECT_EQ(shop.stock.product("rice").stock, 10) << "a blank stock cell keeps the stock";
}

// The cases build on each other and must stay in this order: the first takes the stock from 10 to
// 4, and the second is then just 0.00005 away from 4, below the 0.0001 tolerance.
TEST_F(ProductImportRunnerTest, ACountedStockIsAnAdjustmentAndATinyDifferenceIsNone) {
    const struct {
        const char* stock;
        double after;
        int movements;
    } cases[] = {{"4", 4, 1}, {"4.00005", 4.00005, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        EXPECT_EQ(run(QStringLiteral("Barcode,Stock\n8901234567890,%1\n").arg(QLatin1String(c.stock))).type,
                  ToastType::success);
        // In the second case the figure reaches the product through the update alone, without a
        // movement.
        EXPECT_DOUBLE_EQ(shop.stock.product("rice").stock, c.after);
    }
    const QList<StockMovement> counts = movementsOf("rice");
    // One movement after both imports shows that the tiny difference booked none.
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0].type, StockMovementType::adjustment);
    EXPECT_EQ(counts[0].note, "Stock set from CSV import");
    EXPECT_EQ(counts[0].newStock, 4);
}

// A negative stock in the file once went onto the product with no movement, so the product's
// stock and its ledger disagreed. It goes to the ledger as a count now, which refuses it.
TEST_F(ProductImportRunnerTest, ANegativeStockIsOfferedToTheLedgerAndNeverStoredOnTheProductAlone) {
    // Rice is an update to -3 and Ghee a new item at -2, so both paths that post a count are
    // covered. Each product write succeeds and each count is refused, which gives +1, updated 1
    // and 2 failed.
    const auto outcome = run(QStringLiteral("Item Name,Barcode,Stock\nRice,8901234567890,-3\nGhee,,-2\n"));
    EXPECT_EQ(outcome.type, ToastType::warning);
    EXPECT_EQ(outcome.message, "Import done · +1 · updated 1 · 2 failed\nEnter a valid stock value");
    reload();
    EXPECT_EQ(shop.stock.product("rice").stock, 10);
    // Ghee itself is saved, because a new product goes in at 0 before its count is offered to the
    // ledger.
    EXPECT_EQ(byName("Ghee")->stock, 0);
    EXPECT_TRUE(shop.stock.movements().isEmpty());
}

// Rice Bag's SKU equals the barcode of the stored rice, so the add is refused while Sugar, on the
// next row, still goes in.
TEST_F(ProductImportRunnerTest, ASkuThatClashesWithABarcodeFailsAloneAndTheRestIsStored) {
    const auto outcome = run(QStringLiteral("Item Name,SKU,Selling Price,Stock\n"
                                            "Rice Bag,8901234567890,70,5\n"
                                            "Sugar,SUG-1,45,\n"));
    EXPECT_EQ(outcome.type, ToastType::warning);
    // The +2 counts both rows the parser took as new, including the one refused on saving.
    EXPECT_EQ(outcome.message, "Import done · +2 · updated 0 · 1 failed\nA product with this SKU already exists.");
    // Row numbers include the header line, so the first data row is row 2.
    EXPECT_EQ(outcome.report, (QStringList{"Not saved:", "Row 2: A product with this SKU already exists."}));
    reload();
    EXPECT_FALSE(byName("Rice Bag"));
    EXPECT_TRUE(byName("Sugar"));
    // The failed add skips the posting step, so the 5 in the file is not booked for a product that
    // does not exist.
    EXPECT_TRUE(shop.stock.movements().isEmpty()) << "no opening stock for the refused item";
}

// Covers three ways to have nothing to write: blank text returns before parsing, a lone header
// yields no changes, and a row without any key is skipped with a warning.
TEST_F(ProductImportRunnerTest, BlankTextAndAFileWithoutItemsWriteNothing) {
    EXPECT_EQ(run(QStringLiteral("  \n")),
              (ProductImportRunner::Outcome{ToastType::warning, "Paste CSV content first", false, {}}));
    EXPECT_EQ(run(QStringLiteral("Item Name,Barcode,Selling Price\n")),
              (ProductImportRunner::Outcome{ToastType::warning, "No items found in this file", false, {}}));
    // Rows without a name or code are skipped, and said so beside the toast.
    const auto keyless = run(QStringLiteral("Item Name,Barcode,Selling Price\n,,12\n"));
    // One skipped row matches one warning, so the toast keeps the general text and the row is
    // named in the report.
    EXPECT_EQ(keyless.message, "No items found in this file");
    EXPECT_EQ(keyless.report, (QStringList{"Check these rows:", "Row 2: no name, barcode, SKU or short code; skipped"}));
}

// Refused and changed rows went unnamed: the toast told only the first, an empty name became an
// item "Item", and a row whose barcode an earlier row had was merged into that item.
TEST_F(ProductImportRunnerTest, EveryRowNotTakenAsWrittenIsNamedWithItsRowAndWhy) {
    // Row 2 is clean. Row 3 repeats its barcode and row 4 has no name, so the parser refuses both.
    // Row 5 has a SKU equal to the stored rice's barcode and is refused on saving. Row 6 is saved
    // with a warning, as "5 1/2" is not read as a stock figure. That makes +3 from rows 2, 5 and
    // 6, and 3 failed from rows 3, 4 and 5.
    const auto outcome = run(QStringLiteral("Item Name,Barcode,SKU,Selling Price,Stock\n"
                                            "Parle-G 100g,8901719101038,,25,40\n"
                                            "Marie Gold,8901719101038,,10,5\n"
                                            ",8901063010017,,99,\n"
                                            "Rice Bag,,8901234567890,70,\n"
                                            "Sugar,,,1e5,5 1/2\n"));
    EXPECT_EQ(outcome.type, ToastType::warning);
    // The toast quotes row 3 because the parser's failures come ahead of those met while saving.
    EXPECT_EQ(outcome.message, "Import done · +3 · updated 0 · 3 failed\n"
                               R"(Row 3: barcode 8901719101038 is "Parle-G 100g" of row 2; not imported)");
    EXPECT_EQ(outcome.report, (QStringList{
                                  "Not saved:",
                                  R"(Row 3: barcode 8901719101038 is "Parle-G 100g" of row 2; not imported)",
                                  "Row 4: no name; not imported",
                                  "Row 5: A product with this SKU already exists.",
                                  "Check these rows:",
                                  "Row 6: could not read stock",
                              }));
    reload();
    const auto parle = byName("Parle-G 100g");
    const auto sugar = byName("Sugar");
    // Both must exist before the lines below dereference them.
    ASSERT_TRUE(parle && sugar);
    EXPECT_EQ(parle->price, 25);
    EXPECT_EQ(parle->stock, 40);
    EXPECT_FALSE(byName("Marie Gold"));
    // The price cell 1e5 is read in exponent form as 100000, although the stock cell of the same
    // row could not be read.
    EXPECT_EQ(sugar->price, 100000);
}

}  // namespace
}  // namespace morvane
