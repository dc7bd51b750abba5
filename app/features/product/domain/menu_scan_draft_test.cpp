/*
 * Checks how a scanned item becomes a text row and which repeats are left out when items are
 * appended. The repeat test calls the append several times on one list, so each step depends on
 * the rows left by the one before.
 */
#include "features/product/domain/menu_scan_draft.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

MenuScanItem scanned(QString name, double price) {
    MenuScanItem item;
    item.name = std::move(name);
    item.price = price;
    return item;
}

TEST(MenuScanDraftTest, ARowTakesTheScannedItemWithItsPricesAsTwoDecimalTexts) {
    struct Case {
        double mrp;
        bool hasQty;
        double stock;
        QString unit;
        QString mrpText;
        QString quantityText;
        QString unitShown;
    };
    // An MRP of 0 or 0.005 falls back to the price of 120. The quantity is blank in two ways: the
    // third case has a stock of 7 but says none was read, the last read a stock of 0. An empty
    // unit becomes "pcs".
    const Case cases[] = {
        {150, true, 12, QStringLiteral("kg"), QStringLiteral("150.00"), QStringLiteral("12"), QStringLiteral("kg")},
        {0, true, 2.5, QString(), QStringLiteral("120.00"), QStringLiteral("2.5"), QStringLiteral("pcs")},
        {0.005, false, 7, QStringLiteral("pcs"), QStringLiteral("120.00"), QString(), QStringLiteral("pcs")},
        {0, true, 0, QStringLiteral("pcs"), QStringLiteral("120.00"), QString(), QStringLiteral("pcs")},
    };
    for (const Case& c : cases) {
        MenuScanItem item = scanned(QStringLiteral("Masala Dosa"), 120);
        item.mrp = c.mrp;
        item.hasQty = c.hasQty;
        item.stock = c.stock;
        item.unit = c.unit;
        const MenuScanDraftRow row = MenuScanDraftRow::fromItem(item);
        EXPECT_EQ(row.price, QStringLiteral("120.00"));
        EXPECT_EQ(row.mrp, c.mrpText);
        EXPECT_EQ(row.quantity, c.quantityText);
        EXPECT_EQ(row.unit, c.unitShown);
    }
}

// The first call leaves the keys "chai|20.00" and "chai|25.00", as " CHAI " is trimmed and
// lower-cased to the first of them.
TEST(MenuScanDraftTest, RepeatsOfTheScreenOrOfTheReplyAreDropped) {
    QList<MenuScanDraftRow> rows;
    EXPECT_EQ(appendScannedItems(rows, {scanned(QStringLiteral("Chai"), 20), scanned(QStringLiteral(" CHAI "), 20),
                                        scanned(QStringLiteral("Chai"), 25)}),
              2);  // one name in two letter cases at one price is one row; another price is another
    EXPECT_EQ(appendScannedItems(rows, {scanned(QStringLiteral("chai"), 20)}), 0);  // the same page again

    // The row's key is now "chai|20", while the scanned item still gives "chai|20.00", so the item
    // is appended as a third row.
    rows[0].price = QStringLiteral("20");  // retyped without decimals: no longer the scanned item's key
    EXPECT_EQ(appendScannedItems(rows, {scanned(QStringLiteral("Chai"), 20)}), 1);
    EXPECT_EQ(rows.size(), 3);
}

}  // namespace
}  // namespace morvane
