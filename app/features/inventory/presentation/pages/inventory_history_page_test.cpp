// The stock history driven as a person uses it, over the real ledger: the search it opens with,
// the pause before typing narrows the list, the kind chips, and the empty ledger.
#include "features/inventory/presentation/pages/inventory_history_page.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/widgets/app_select_chip.h"
#include "features/inventory/presentation/widgets/stock_movement_list_model.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

using T = StockMovementType;

// Each test gets its own shop, so no movement or filter carries over. The page's typing pause runs
// on the shop's timers, which the tests move forward by hand.
class InventoryHistoryPageTest : public ::testing::Test {
protected:
    // A failed assertion leaves only this helper: the failure is recorded and the calling test
    // goes on.
    void post(const char* product, T type, double quantity, const char* supplier = "") {
        ASSERT_TRUE(shop.stock.repository().createMovement(
            {.productId = product, .type = type, .quantity = quantity, .supplier = supplier}));
        shop.stock.clock.advance(60'000);  // the ledger lists newest first
    }
    // Posted oldest first, so the unfiltered page lists soap stockIn, soap stockOut, rice
    // stockOut, rice stockIn. Three rows share a supplier and the newest has another, which lets a
    // supplier text and a kind chip narrow the list differently.
    void stockShop() {
        shop.stock.store(test::StockTestShop::productOf("rice", 10));
        shop.stock.store(test::StockTestShop::productOf("soap", 10));
        post("rice", T::stockIn, 5, "Asha Traders");
        post("rice", T::stockOut, 2, "Asha Traders");
        post("soap", T::stockOut, 1, "Asha Traders");
        post("soap", T::stockIn, 3, "Kiran Agencies");
    }
    // Running the events once also delivers the filter that the page queued in its constructor, so
    // a test starts with the page's own filter already sent.
    std::unique_ptr<InventoryHistoryPage> open(const QString& query = {}) {
        auto page = std::make_unique<InventoryHistoryPage>(InventoryHistoryPage::Setup{
            .startQuery = query, .inventory = shop.inventory, .timers = shop.timers, .navigation = shop.navigation()});
        page->resize(720, 900);
        page->show();
        QCoreApplication::processEvents();  // the first frame
        return page;
    }
    // Product name and kind code of each row shown, in order.
    static QStringList shown(const InventoryHistoryPage& page) {
        QStringList rows;
        for (int i = 0; i < page.rows().rowCount(); ++i)
            rows << page.rows().movement(i).productName + QLatin1Char(' ') + page.rows().movement(i).typeName();
        return rows;
    }
    // The search's pass runs off the screen thread: the rows follow once it ends.
    static bool showsSoon(const InventoryHistoryPage& page, const QStringList& rows) {
        return QTest::qWaitFor([&] { return shown(page) == rows; });
    }
    // Chips are found by the label they show, because the page builds their object names from it.
    static void tapChip(InventoryHistoryPage& page, const char* label) {
        auto* chip = page.findChild<AppSelectChip*>(QStringLiteral("inventory_chip_") + label);
        ASSERT_NE(chip, nullptr) << label;
        QTest::mouseClick(chip, Qt::LeftButton);
    }

    test::StockScreenShop shop;
};

// The query goes in through the setup, as the route does with q. The timers are never advanced
// here, so the rows must narrow without the typing pause.
TEST_F(InventoryHistoryPageTest, ASearchFromTheHubFillsTheFieldAndNarrowsTheListOnTheFirstFrame) {
    stockShop();
    auto page = open("rice");
    EXPECT_EQ(page->findChild<QLineEdit*>("inventory_history_search")->text(), "rice");
    EXPECT_TRUE(showsSoon(*page, {"rice stockOut", "rice stockIn"})) << shown(*page).join(", ").toStdString();
}

TEST_F(InventoryHistoryPageTest, TypingNarrowsTheListOnlyOnceThePauseHasPassed) {
    stockShop();
    auto page = open();
    ASSERT_EQ(page->rows().rowCount(), 4);
    QTest::keyClicks(page->findChild<QLineEdit*>("inventory_history_search"), "kiran");
    // At 199 of the 200 ms all four rows must still be there; the one millisecond after that lets
    // the filter go.
    shop.timers.advance(InventoryHistoryPage::kFilterDelayMs - 1);
    EXPECT_EQ(page->rows().rowCount(), 4);
    shop.timers.advance(1);
    // No product is called "kiran": the one row left matches by its supplier, whatever the letter
    // case.
    EXPECT_TRUE(showsSoon(*page, {"soap stockIn"})) << shown(*page).join(", ").toStdString();
    // Five keys each started a wait, and none may be left over.
    EXPECT_EQ(shop.timers.pendingCount(), 0);
}

// The chip filters at once, while the text needs its pause; the event sent after the pause must
// carry both.
TEST_F(InventoryHistoryPageTest, AKindChipAndASupplierNarrowTogetherAndAllWidensAgain) {
    stockShop();
    auto page = open();
    tapChip(*page, "OUT");
    QTest::keyClicks(page->findChild<QLineEdit*>("inventory_history_search"), "asha");
    shop.timers.advance(InventoryHistoryPage::kFilterDelayMs);
    EXPECT_TRUE(showsSoon(*page, {"soap stockOut", "rice stockOut"})) << shown(*page).join(", ").toStdString();
    EXPECT_TRUE(page->findChild<AppSelectChip*>("inventory_chip_OUT")->isSelected());
    // The text stays in the field, so "All" brings back only rice stockIn. The soap stockIn row
    // has the other supplier and remains hidden.
    tapChip(*page, "All");
    EXPECT_TRUE(showsSoon(*page, {"soap stockOut", "rice stockOut", "rice stockIn"}))
        << shown(*page).join(", ").toStdString();
    EXPECT_FALSE(page->findChild<AppSelectChip*>("inventory_chip_OUT")->isSelected());
}

// The filter is put into the bloc before the page exists, as an earlier visit would leave it. It
// would keep one row of the four, so a count of four shows that the page replaced it.
TEST_F(InventoryHistoryPageTest, AKindHeldFromAnEarlierVisitDoesNotHideRowsBehindTheAllChip) {
    stockShop();
    shop.inventory.add(FilterInventoryMovements{.type = T::stockIn, .query = "kiran"});
    auto page = open();
    EXPECT_TRUE(page->findChild<AppSelectChip*>("inventory_chip_All")->isSelected());
    EXPECT_EQ(page->rows().rowCount(), 4);
}

TEST_F(InventoryHistoryPageTest, AnEmptyLedgerSaysSo) {
    auto page = open();
    auto* body = page->findChild<QStackedWidget*>();
    ASSERT_NE(body, nullptr);
    // Visibility is asked relative to the body, so the answer depends on which stacked page is
    // current and not on the window.
    EXPECT_TRUE(page->findChild<QWidget*>("inventory_history_empty")->isVisibleTo(body));
}

}  // namespace
}  // namespace morvane
