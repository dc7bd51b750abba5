/*
 * Checks the label functions on hand-made carts and sessions, without a shop or a widget. Cart
 * lines go through cartQuantity and cartTotal first, and the results feed the text functions, as a
 * screen would chain them. The session functions are checked separately, with tickets that differ
 * only in what failed to print.
 */
#include "features/restaurant/presentation/order/table_order_labels.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Uses the product id as its name too, since the labels under test look only at ids, quantities,
// prices and notes.
CartItem line(const QString& productId, double quantity, double price, const QString& note = {},
              const QString& unit = QStringLiteral("pcs")) {
    Product product;
    product.id = productId;
    product.name = productId;
    product.price = price;
    product.unit = unit;
    return CartItem::fromProduct(product, note, quantity);
}

// Both lists are taken by value and moved in, so a test can pass braces and leave out the part it
// does not need.
TableSession sessionWith(QList<TableOrderLine> lines, QList<KotTicket> kots = {}) {
    TableSession session;
    session.id = QStringLiteral("s1");
    session.lines = std::move(lines);
    session.kots = std::move(kots);
    return session;
}

TEST(TableOrderLabelsTest, ShowsCountsTotalsAndKotWordingInBothLayouts) {
    struct Case {
        QList<CartItem> lines;
        // Given by hand and not derived from lines, so the new count can differ from the quantity
        // in the cart.
        double newItems;
        QString bar, barTotal, barKot, heading, footer, paneKot;
    };
    // The last row covers a weighed item: 0.5 at 300 makes 150.00, and 0.5 new units appear on the
    // KOT buttons but not in the summary or the footer. In the third row, 2 × 20 + 45.5 gives
    // 85.50.
    const QList<Case> cases = {
        {{}, 0, "No items yet", "\u20b90.00", "KOT", "0 items", "No items yet", "KOT"},
        {{line("tea", 1, 20)}, 1, "1 item \u00b7 1 new", "\u20b920.00 \u00b7 tap to change", "KOT (1)", "1 items",
         "1 new \u00b7 \u20b920.00", "Send KOT (1)"},
        {{line("tea", 2, 20), line("dosa", 1, 45.5)}, 0, "3 items", "\u20b985.50 \u00b7 tap to change", "KOT",
         "3 items", "\u20b985.50", "KOT"},
        {{line("paneer", 0.5, 300, {}, "kg")}, 0.5, "0.5 items", "\u20b9150.00 \u00b7 tap to change", "KOT (0.5)",
         "0.5 items", "\u20b9150.00", "Send KOT (0.5)"},
    };
    for (const Case& c : cases) {
        const double quantity = TableOrderLabels::cartQuantity(c.lines);
        const double total = TableOrderLabels::cartTotal(c.lines);
        EXPECT_EQ(TableOrderLabels::barSummary(quantity, c.newItems), c.bar);
        EXPECT_EQ(TableOrderLabels::barTotal(quantity, total), c.barTotal);
        EXPECT_EQ(TableOrderLabels::barKotLabel(c.newItems), c.barKot);
        EXPECT_EQ(TableOrderLabels::paneHeading(quantity), c.heading);
        EXPECT_EQ(TableOrderLabels::paneFooter(quantity, total, c.newItems), c.footer);
        EXPECT_EQ(TableOrderLabels::paneKotLabel(c.newItems), c.paneKot);
    }
}

TEST(TableOrderLabelsTest, BadgeRoundsHalvesAwayAndCardShowsTheLaterNote) {
    EXPECT_EQ(TableOrderLabels::badgeQuantity(0.4), 0);
    EXPECT_EQ(TableOrderLabels::badgeQuantity(0.5), 1);
    EXPECT_EQ(TableOrderLabels::badgeQuantity(2.5), 3);

    // The last dal line has no note, so the search goes back to "  Jain ", trims it and stops
    // before "Less spicy".
    const QList<CartItem> lines = {line("dal", 1, 90, "Less spicy"), line("tea", 1, 20, "No sugar"),
                                   line("dal", 2, 90, "  Jain "), line("dal", 1, 90)};
    EXPECT_EQ(TableOrderLabels::cardNote(lines, QStringLiteral("dal")), QStringLiteral("Jain"));
    EXPECT_EQ(TableOrderLabels::cardNote(lines, QStringLiteral("rice")), QString());
}

TEST(TableOrderLabelsTest, NewItemsAndFailedPrintsComeFromTheSession) {
    EXPECT_EQ(TableOrderLabels::newItemCount(nullptr), 0);
    EXPECT_FALSE(TableOrderLabels::hasFailedKot(nullptr));
    EXPECT_FALSE(TableOrderLabels::lastFailedKot(nullptr).has_value());

    // Tea has 3 - 1 = 2 units unsent and dal 2 - 2 = 0, which makes 2.
    const TableSession sent = sessionWith({{.productId = "tea", .quantity = 3, .kotSentQty = 1},
                                           {.productId = "dal", .quantity = 2, .kotSentQty = 2}});
    EXPECT_EQ(TableOrderLabels::newItemCount(&sent), 2);

    KotTicket printed{.id = "k1", .kotNumber = 1, .printStatus = KotPrintStatus::printed};
    // Its own status stays printed and only one printer job fails. This is the case where
    // hasFailedKot is true and lastFailedKot finds nothing.
    KotTicket jobFailed = printed;
    jobFailed.id = "k2";
    jobFailed.kotNumber = 2;
    jobFailed.printerJobs = {KotPrinterJob{.printStatus = KotPrintStatus::failed}};
    KotTicket failed{.id = "k3", .kotNumber = 3, .printStatus = KotPrintStatus::failed};

    const TableSession allPrinted = sessionWith({}, {printed});
    EXPECT_FALSE(TableOrderLabels::hasFailedKot(&allPrinted));
    const TableSession oneJobFailed = sessionWith({}, {printed, jobFailed});
    EXPECT_TRUE(TableOrderLabels::hasFailedKot(&oneJobFailed));
    EXPECT_FALSE(TableOrderLabels::lastFailedKot(&oneJobFailed).has_value());
    // A printed ticket lies between two failed ones, so the result must be the last failed ticket
    // and not the first.
    const TableSession twoFailed = sessionWith({}, {failed, printed, KotTicket{.id = "k4", .kotNumber = 4,
                                                                                  .printStatus = KotPrintStatus::failed}});
    EXPECT_EQ(TableOrderLabels::lastFailedKot(&twoFailed)->id, QStringLiteral("k4"));
}

}  // namespace
}  // namespace morvane
