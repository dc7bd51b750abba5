/*
 * Runs the save plan against a small catalogue with one stored item and checks matching, the
 * reading of figures, what an update keeps and what a new item starts with. The helpers give rows
 * and stored items different values on purpose, such as GST 12 against 18, so a result shows which
 * side it came from. Nothing is stored; the checks read the returned plan alone.
 */
#include "features/product/domain/menu_scan_save.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// MRP, quantity, brand and barcode stay blank, so a test that needs one sets it itself.
MenuScanDraftRow row(QString name, QString price, QString unit = QStringLiteral("pcs")) {
    MenuScanDraftRow draft;
    draft.name = std::move(name);
    draft.price = std::move(price);
    draft.unit = std::move(unit);
    draft.gstRate = 12;
    return draft;
}

// The unit is left at its default, and the tests that match this item by name count on that being
// the "pcs" of row().
Product stored(QString id, QString name) {
    Product product;
    product.id = std::move(id);
    product.name = std::move(name);
    product.price = 50;
    product.mrp = 60;
    product.stock = 9;
    product.gstRate = 18;
    product.brand = QStringLiteral("Amul");
    product.modifiersJson = QStringLiteral(R"([{"name":"Size","options":[]}])");
    return product;
}

// GoogleTest builds a new fixture for each test, so a change to the catalogue or the id count does
// not reach the next test.
class MenuScanSaveTest : public ::testing::Test {
protected:
    // The plan works on its own copy of the catalogue, so several calls in one test start from the
    // same stored item. New ids run on from call to call: new-1, new-2 and so forth.
    MenuScanSavePlan plan(const QList<MenuScanDraftRow>& rows, MenuScanSaveRules rules = {}) {
        return planMenuScanSave(rows, catalogue, rules, [this] { return QStringLiteral("new-%1").arg(++m_ids); });
    }

    QList<Product> catalogue{stored(QStringLiteral("p1"), QStringLiteral("Paneer Tikka"))};

private:
    int m_ids = 0;
};

TEST_F(MenuScanSaveTest, RowsMatchByBarcodeThenByNameAndUnitAndLaterRowsSeeEarlierOnes) {
    catalogue[0].sku = QStringLiteral("PT-1");
    MenuScanDraftRow bySku = row(QStringLiteral("Tikka Platter"), QStringLiteral("220"));
    // Differs from the SKU in letter case, and the row's name matches nothing, so only the scan
    // code can lead to the stored item.
    bySku.barcode = QStringLiteral("pt-1");
    MenuScanDraftRow otherUnit = row(QStringLiteral("paneer tikka"), QStringLiteral("400"), QStringLiteral("kg"));
    MenuScanDraftRow first = row(QStringLiteral("Lassi"), QStringLiteral("60"));
    first.quantity = QStringLiteral("4");
    MenuScanDraftRow second = row(QStringLiteral("LASSI "), QStringLiteral("65"));
    MenuScanDraftRow unticked = row(QStringLiteral("Kulfi"), QStringLiteral("40"));
    unticked.selected = false;

    // Of the eight rows, four are written. Kulfi is not ticked and is passed over without a
    // reason, while the nameless row, Water at 0 and Soda with an unreadable price are skipped.
    const MenuScanSavePlan result =
        plan({bySku, otherUnit, first, second, unticked, row(QString(), QStringLiteral("10")),
              row(QStringLiteral("Water"), QStringLiteral("0")), row(QStringLiteral("Soda"), QStringLiteral("abc"))});

    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.updated, 2);
    // An assertion that ends the test here, since the lines below index into the writes.
    ASSERT_EQ(result.writes.size(), 4);
    EXPECT_EQ(result.writes[0].product.id, QStringLiteral("p1"));  // the SKU is a scan code
    EXPECT_EQ(result.writes[0].product.name, QStringLiteral("Tikka Platter"));
    EXPECT_TRUE(result.writes[1].isNew);  // same name, another unit
    EXPECT_EQ(result.writes[2].product.stock, 4);  // a new item's opening stock
    EXPECT_FALSE(result.writes[3].isNew);  // the second Lassi updates the first
    EXPECT_EQ(result.writes[3].product.id, result.writes[2].product.id);
    EXPECT_EQ(result.writes[3].product.price, 65);
    EXPECT_EQ(result.writes[3].product.stock, 4);  // a row's quantity is for new items only
}

TEST_F(MenuScanSaveTest, FiguresAreReadAsTypedAndEveryRowNotSavedIsNamedWithWhy) {
    MenuScanDraftRow badMrp = row(QStringLiteral("Ghee"), QStringLiteral("500"));
    // Typed with two letters O in place of zeros, so it is text that looks like a figure.
    badMrp.mrp = QStringLiteral("5OO");
    MenuScanDraftRow badQuantity = row(QStringLiteral("Oil"), QStringLiteral("150"));
    badQuantity.quantity = QStringLiteral("two");
    MenuScanDraftRow thousands = row(QStringLiteral("Thali"), QStringLiteral(" 1,250.50 "));
    // The thousands commas and the blanks around the price must not stop the figures from being
    // read: the price becomes 1250.5, the MRP 1300 and the quantity 1000.
    thousands.mrp = QStringLiteral("1,300");
    thousands.quantity = QStringLiteral("1,000");

    // "1e3" must be refused although it is a number in scientific notation. The two rows at the
    // end have a good price, so their refusal comes from the MRP and the quantity alone.
    const MenuScanSavePlan result =
        plan({thousands, row(QStringLiteral("Soda"), QStringLiteral("abc")), row(QString(), QStringLiteral("10")),
              row(QStringLiteral("Water"), QStringLiteral("0")), row(QStringLiteral("Juice"), QStringLiteral("1e3")),
              badMrp, badQuantity});

    ASSERT_EQ(result.writes.size(), 1);
    EXPECT_EQ(result.added, 1);
    EXPECT_DOUBLE_EQ(result.writes[0].product.price, 1250.5);
    EXPECT_DOUBLE_EQ(result.writes[0].product.mrp, 1300);
    EXPECT_DOUBLE_EQ(result.writes[0].product.stock, 1000);
    QStringList skipped;
    for (const MenuScanSkip& skip : result.skipped) skipped.append(skip.name + QStringLiteral(": ") + skip.reason);
    // Comparing the whole list also checks that the skipped rows keep the order of the rows. The
    // nameless row shows nothing before its colon.
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("Soda: price cannot be read"), QStringLiteral(": no name"),
                                    QStringLiteral("Water: no price"), QStringLiteral("Juice: price cannot be read"),
                                    QStringLiteral("Ghee: MRP cannot be read"),
                                    QStringLiteral("Oil: quantity cannot be read")}));
}

TEST_F(MenuScanSaveTest, AnUpdateKeepsWhatTheScanDidNotRead) {
    MenuScanDraftRow again = row(QStringLiteral("Paneer Tikka"), QStringLiteral("80"));
    struct Case {
        bool gstOnBills;
        QString modifiers;
        double gstRate;
        QString modifiersKept;
    };
    const QString own = catalogue[0].modifiersJson;
    const QString scannedGroups = QStringLiteral(R"([{"name":"Spice","options":[]}])");
    // The rate moves from the item's 18 to the row's 12 only when GST is on the bills. The
    // modifier groups are replaced only when the scan brought some, whatever the GST setting.
    const Case cases[] = {
        {false, QString(), 18, own},  // GST off the bills: the item's own rate stays
        {true, QString(), 12, own},
        {true, scannedGroups, 12, scannedGroups},
    };
    for (const Case& c : cases) {
        again.modifiersJson = c.modifiers;
        // Each case starts again from the stored item, because the plan before it changed only its
        // own copy.
        const MenuScanSavePlan result = plan({again}, {.gstOnBills = c.gstOnBills});
        ASSERT_EQ(result.updated, 1);
        const Product& product = result.writes[0].product;
        EXPECT_EQ(product.gstRate, c.gstRate);
        EXPECT_EQ(product.modifiersJson, c.modifiersKept);
        EXPECT_EQ(product.brand, QStringLiteral("Amul"));  // an empty brand keeps the item's
        EXPECT_EQ(product.mrp, 60);                      // and so does an unread MRP
        // The row has no quantity, and an update would leave the stock alone even if it had one.
        EXPECT_EQ(product.stock, 9);
        EXPECT_EQ(product.price, 80);
    }
}

// The stored item has another name and is given no barcode, so Biscuit is new in each case. The
// barcode of 13 digits is inferred as "ean13", and the typed MRP of 12 is kept instead of the
// price of 10.
TEST_F(MenuScanSaveTest, ANewItemTakesTheShopsDefaultsAndItsBarcodesType) {
    MenuScanDraftRow fresh = row(QStringLiteral("Biscuit"), QStringLiteral("10"));
    fresh.barcode = QStringLiteral("8901234567890");
    fresh.mrp = QStringLiteral("12");
    struct Case {
        MenuScanSaveRules rules;
        QString category;
        double gstRate;
    };
    // The first case is a grocery in menu mode and must give "Menu", which shows that the mode
    // goes before the business type. With GST off the bills the new item gets 0 and not the row's
    // 12. Retail has no default of its own and ends at "General".
    const Case cases[] = {
        {{.menuMode = true, .businessType = BusinessType::grocery, .gstOnBills = true}, QStringLiteral("Menu"), 12},
        {{.menuMode = false, .businessType = BusinessType::grocery, .gstOnBills = false}, QStringLiteral("Grocery"), 0},
        {{.menuMode = false, .businessType = BusinessType::retail, .gstOnBills = true}, QStringLiteral("General"), 12},
    };
    for (const Case& c : cases) {
        const MenuScanSavePlan result = plan({fresh}, c.rules);
        ASSERT_EQ(result.added, 1);
        const Product& product = result.writes[0].product;
        EXPECT_EQ(product.category, c.category);
        EXPECT_EQ(product.gstRate, c.gstRate);
        EXPECT_EQ(product.barcodeType, QStringLiteral("ean13"));
        EXPECT_EQ(product.mrp, 12);
        EXPECT_EQ(product.reorderLevel, 0);
    }
}

}  // namespace
}  // namespace morvane
