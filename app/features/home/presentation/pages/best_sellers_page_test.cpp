// The best sellers over real stored bills and products: what is ranked, how a row reads the
// catalogue as it is now, and where a row leads.
#include "features/home/presentation/pages/best_sellers_page.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "features/home/presentation/widgets/best_seller_row.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "tests/support/screen_png.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

// The default price of 10 lets a test read revenue off the quantity: 4 sold make 40.
BillLineItem line(const QString& productId, const QString& name, double quantity, double price = 10) {
    return {.productId = productId, .name = name, .price = price, .quantity = quantity};
}

// Two shops stand behind a page: shop holds the products and records navigation, orderShop holds
// the bills. They meet only through the product id on a bill line, so a line whose id was not
// stored in shop acts as a deleted item.
class BestSellersPageTest : public ::testing::Test {
protected:
    void storeBill(const QString& id, QList<BillLineItem> lines, bool voided = false) {
        Bill bill = orderShop.sale(id, id.toUpper(), lines);
        bill.isVoided = voided;
        orderShop.store(bill);
    }
    // Each call adds LoadOrders and builds a new page over what is stored by then, so a test can
    // store another bill and open again. The caller owns the page.
    std::unique_ptr<BestSellersPage> open() {
        orders.add(LoadOrders{});
        auto page = std::make_unique<BestSellersPage>(BestSellersPageServices{
            .orders = orders,
            .products = shop.products,
            .soldItems = [this] { return orderShop.repository().soldItems().value(); },
            .navigation = shop.navigation()});
        page->resize(1280, 800);
        page->show();
        return page;
    }
    // A rebuild hides its old rows and leaves their deletion to the event loop, so findChildren()
    // can still return them. The visibility check keeps those out of the result.
    static QList<BestSellerRow*> rows(const QWidget& page) {
        QList<BestSellerRow*> shown;
        for (BestSellerRow* row : page.findChildren<BestSellerRow*>())
            if (row->isVisibleTo(&page)) shown.append(row);
        return shown;
    }

    test::StockScreenShop shop;
    test::OrderTestShop orderShop;
    // Declared after orderShop because its initialiser takes the repository and clock from there;
    // members are destroyed in reverse, so the bloc also goes first.
    OrderBloc orders{orderShop.repository(), orderShop.stock().clock};
};

// The page is opened once with nothing stored and once with a single voided bill, which must not
// count as a sale.
TEST_F(BestSellersPageTest, WithoutABillThatCountsThePageIsEmpty) {
    EXPECT_TRUE(open()->showsEmptyState());
    storeBill("v1", {line("p1", "Tea", 2)}, true);
    EXPECT_TRUE(open()->showsEmptyState());
}

// Quantities 1 to 55 add up to 1540. The five rows that are cut hold 1 to 5, so a total over the
// visible rows alone would read 1525.
TEST_F(BestSellersPageTest, FiftyRowsShowWhileTheTotalCountsEveryRow) {
    QList<BillLineItem> lines;
    for (int i = 1; i <= 55; ++i) lines.append(line(QStringLiteral("p%1").arg(i), QStringLiteral("Item %1").arg(i), i));
    storeBill("b1", lines);
    auto page = open();
    EXPECT_FALSE(page->showsEmptyState());
    ASSERT_EQ(rows(*page).size(), 50);
    EXPECT_EQ(rows(*page).front()->data().name, "Item 55");
    EXPECT_EQ(page->findChild<BestSellersHeader*>()->pillText(), QString("1540 sold"));
}

// Three kinds of line: p1 is in the catalogue under a newer name, "gone" has an id no product has,
// and the last has no id. Quantities 4, 2 and 1 fix their order.
TEST_F(BestSellersPageTest, RowsReadTheCatalogueAsItIsNowAndOnlyItsItemsOpen) {
    Product renamed = test::StockTestShop::productOf("p1", 10);
    renamed.name = QStringLiteral("चाय पत्ती 500 g");
    shop.storeProduct(renamed);
    storeBill("b1", {line("p1", "Tea old name", 4), line("gone", "Deleted item", 2), line({}, "Custom cake", 1)});
    auto page = open();
    const QList<BestSellerRow*> shown = rows(*page);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0]->data().name, renamed.name);
    EXPECT_EQ(shown[1]->data().name, "Deleted item");
    EXPECT_EQ(shown[2]->data().name, "Custom cake");
    EXPECT_FALSE(shown[1]->canTap());
    EXPECT_FALSE(shown[2]->canTap());
    // The row without a tap is clicked first, while the record of visits is still empty; the later
    // comparison then expects exactly one entry.
    QTest::mouseClick(shown[2], Qt::LeftButton);
    EXPECT_TRUE(shop.visited.isEmpty());
    QTest::mouseClick(shown[0], Qt::LeftButton);
    EXPECT_EQ(shop.visited, QStringList{"push /products/edit/p1"});
    EXPECT_EQ(std::any_cast<Product>(shop.lastExtra).id, "p1");
}

// The lines are stored out of order and rank as A 4, C 2.5, D 2.0004, B 2. D therefore stands
// above B although its quantity is shown as 2, and B, at index 3, fills 2 / 4 = 0.5 of its bar.
TEST_F(BestSellersPageTest, BarsMedalsAndQuantitiesReadAsTheyShould) {
    storeBill("b1", {line("a", "A", 4), line("b", "B", 2), line("c", "C", 2.5), line("d", "D", 2.0004)});
    auto page = open();
    const QList<BestSellerRow*> shown = rows(*page);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0]->barFill(), 1.0);
    EXPECT_EQ(shown[1]->soldText(), "2.5 sold");
    EXPECT_EQ(shown[2]->soldText(), "2 sold");  // 2.0004 of a counted item
    EXPECT_NEAR(shown[3]->barFill(), 0.5, 1e-9);
    const QColor medals[] = {BestSellersPage::medalColor(1), BestSellersPage::medalColor(2),
                             BestSellersPage::medalColor(3), BestSellersPage::medalColor(4)};
    EXPECT_EQ(medals[0], QColor("#F5B942"));
    EXPECT_EQ(medals[1], QColor("#94A3B8"));
    EXPECT_EQ(medals[2], QColor("#D97757"));
    EXPECT_EQ(medals[3], QColor("#64748B"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i]->data().medalColor, medals[i]);
    EXPECT_TRUE(shown[0]->data().isTop);
    // Four at the default price of 10.
    EXPECT_EQ(shown[0]->revenueText(), "₹40");
}

// A line of zero quantity still gives a ranked row, so the list and its header are there; it is
// the pill's text that must be absent.
TEST_F(BestSellersPageTest, OnlyLinesOfNoQuantityShowNoTotalPill) {
    storeBill("b1", {line("a", "A", 0)});
    auto page = open();
    EXPECT_EQ(page->findChild<BestSellersHeader*>()->pillText(), std::nullopt);
}

// Nothing is asserted here: each size gets its own page, handed to saveScreenPng(). Only p1 is in
// the catalogue, so the first row takes its name from there and the others use the names on the
// bill.
TEST_F(BestSellersPageTest, ScreensAtBothDesktopSizes) {
    test::AppThemeScope theme;
    Product tea = test::StockTestShop::productOf("p1", 10);
    tea.name = QStringLiteral("चाय पत्ती 500 g");
    shop.storeProduct(tea);
    storeBill("b1", {line("p1", "Tea", 42, 120), line("p2", "Parle-G biscuits 250 g", 30, 25),
                     line("p3", "Amul butter 100 g", 18, 56), line("p4", "Toor dal 1 kg", 9, 165),
                     line({}, "Custom gift wrap", 4, 20), line("p5", "Loose sugar", 2.5, 44)});
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        auto page = open();
        test::saveScreenPng(*page, QStringLiteral("home_screens"), QString::fromLatin1(label) + "_best_sellers", size);
    }
}

}  // namespace
}  // namespace morvane
