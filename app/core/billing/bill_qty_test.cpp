// Quantity texts of saved bill lines: the unit from the line or the catalogue, what is left to
// return, and the bill's total with a unit only when the lines share one.
#include "core/billing/bill_qty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/data/stowbox_database.h"
#include "features/product/data/product_model.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// A line built without a unit argument is the older kind, whose unit comes from the catalogue in
// the tests below.
BillLineItem lineOf(const char* productId, double quantity, const char* unit = "", double returned = 0) {
    BillLineItem line;
    line.productId = QString::fromUtf8(productId);
    line.quantity = quantity;
    line.unit = QString::fromUtf8(unit);
    line.returnedQty = returned;
    return line;
}

// The catalogue of these tests: rice is sold in kg; anything else is not stored.
QString catalogUnit(const QString& productId) {
    // The spaces are deliberate: the expected "1.5 kg" and "2.25 kg" hold only if the catalogue's
    // unit is trimmed before use.
    if (productId == QLatin1String("rice")) return QStringLiteral(" kg ");
    // Stands for a record that fails to read; the exception must end inside BillQty, which then
    // shows the bare quantity.
    if (productId == QLatin1String("broken")) throw std::runtime_error("unreadable record");
    return {};
}

TEST(BillQty, TakesTheUnitFromTheLineThenTheCatalogueAndSurvivesALostItem) {
    // The line's own unit wins although the catalogue has kg for rice; it is trimmed, but its
    // capital letter stays.
    EXPECT_EQ(BillQty::unitOf(lineOf("rice", 1, " Box "), catalogUnit), QStringLiteral("Box"));
    EXPECT_EQ(BillQty::line(lineOf("rice", 1.5), catalogUnit), QStringLiteral("1.5 kg"));
    EXPECT_EQ(BillQty::line(lineOf("deleted", 2), catalogUnit), QStringLiteral("2"));
    EXPECT_EQ(BillQty::line(lineOf("broken", 2), catalogUnit), QStringLiteral("2"));
    // Calling an empty std::function throws std::bad_function_call, so this passes only if a null
    // lookup is tested for or that exception is caught.
    EXPECT_EQ(BillQty::line(lineOf("rice", 2), nullptr), QStringLiteral("2"));
}

TEST(BillQty, ShowsWhatIsLeftToReturnNeverBelowZero) {
    EXPECT_EQ(BillQty::returned(lineOf("x", 2, "kg", 0.5), nullptr), QStringLiteral("0.5 kg"));
    EXPECT_EQ(BillQty::left(lineOf("x", 2, "kg", 0.5), nullptr), QStringLiteral("1.5 kg"));
    // More was returned than sold: 2 - 3 = -1, which is shown as 0.
    EXPECT_EQ(BillQty::left(lineOf("x", 2, "", 3), nullptr), QStringLiteral("0"));
    // Comparisons with NaN are false, so a clamp depends on its argument order: std::max(0.0, x)
    // gives 0 for a NaN x, while std::max(x, 0.0) gives NaN.
    EXPECT_EQ(BillQty::left(lineOf("x", std::nan(""), "", 0), nullptr), QStringLiteral("0"));
}

TEST(BillQty, TotalCarriesAUnitOnlyWhenAllLinesThatHaveOneShareIt) {
    struct Case {
        const char* name;
        QList<BillLineItem> lines;
        const char* total;
    };
    // Units are compared without regard to case, and the shared one is expected as "kg" although
    // the first line says "KG". A line without a unit still adds its quantity (1 + 2 = 3); it only
    // has no say in the choice of unit. Different units are never converted: 1 kg and 500 g give
    // 501 with no unit. A return of 1 from the first line leaves 2 + 3 at 5.
    const Case cases[] = {
        {"one unit in two cases", {lineOf("a", 1.5, "KG"), lineOf("b", 2, "kg")}, "3.5 kg"},
        {"lines without a unit do not count", {lineOf("a", 1, "kg"), lineOf("c", 2)}, "3 kg"},
        {"unit from the catalogue", {lineOf("rice", 1.25), lineOf("b", 1, "kg")}, "2.25 kg"},
        {"two units give the plain sum", {lineOf("a", 1, "kg"), lineOf("b", 500, "g")}, "501"},
        {"returns are not deducted", {lineOf("a", 2, "", 1), lineOf("b", 3)}, "5"},
        {"no lines", {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bill bill;
        bill.items = c.lines;
        EXPECT_EQ(BillQty::total(bill, catalogUnit), QString::fromUtf8(c.total));
    }
}

TEST(BillQty, StoredCatalogUnitReadsTheProductsBox) {
    test::TempShopDatabase database;
    Product rice;
    rice.id = QStringLiteral("rice");
    rice.unit = QStringLiteral("kg");
    // The box key has to equal the product id, because storedCatalogUnit looks the item up by key
    // and not by the id inside the record.
    StowboxDatabase::productBox().put("rice", std::make_shared<ProductModel>(ProductModel::fromEntity(rice)));

    EXPECT_EQ(BillQty::line(lineOf("rice", 0.5), storedCatalogUnit), QStringLiteral("0.5 kg"));
    // QString's == treats a null and an empty string as equal, so either answer passes for a
    // missing item.
    EXPECT_EQ(storedCatalogUnit(QStringLiteral("missing")), QString());
}

}  // namespace
}  // namespace morvane
