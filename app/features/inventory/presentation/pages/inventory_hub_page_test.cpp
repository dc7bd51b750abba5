// The inventory hub driven as a person uses it, over the real ledger: which cards a role sees,
// the search over the latest movements and on to the history, the reload after a form closes, and
// the expiry watch.
#include "features/inventory/presentation/pages/inventory_hub_page.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "features/inventory/presentation/widgets/inventory_desk_grid.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

using T = StockMovementType;

// Fixture over one shop whose stock starts with 10 of "rice". Tests post movements straight to the
// repository, open a page, and read back the labels and cards a person would see. The page's setup
// holds references into the shop and lambdas that capture the fixture, so a page has to die before
// the fixture; keeping it in a local unique_ptr in the test body ensures that.
class InventoryHubPageTest : public ::testing::Test {
protected:
    InventoryHubPageTest() { shop.stock.store(test::StockTestShop::productOf("rice", 10)); }

    void post(T type, double quantity, const char* note = "") {
        // ASSERT_TRUE returns from this helper only, not from the test, and compiles here because
        // the helper returns void.
        ASSERT_TRUE(shop.stock.repository().createMovement(
            {.productId = "rice", .type = type, .quantity = quantity, .note = note}));
        // Moves the shop's clock on after each post, so two posts in one test are made at
        // different times.
        shop.stock.clock.advance(60'000);
    }
    // Builds the page anew from the fixture's present state, so a test sets denied, batches and
    // lots first and then calls this. The batch and lot callbacks read the members when the page
    // asks, not when the setup is made.
    std::unique_ptr<InventoryHubPage> open() {
        auto page = std::make_unique<InventoryHubPage>(InventoryHubPage::Setup{
            .inventory = shop.inventory,
            .permissions = shop.permissions(),
            .batches = [this] { return batches; },
            .expiringLots = [this](const QDateTime&) { return lots; },
            .productName = [](const QString& id) -> std::optional<QString> {
                // Every id but "rice" counts as a deleted product, which the expiry test relies on
                // with its "gone" lot.
                if (id == "rice") return QStringLiteral("Basmati Rice");
                return std::nullopt;
            },
            .clock = shop.stock.clock,
            .navigation = shop.navigation(),
        });
        page->resize(1200, 900);
        page->show();
        return page;
    }
    // Takes every card in the widget tree, hidden or not, unlike labelsNamed, which keeps visible
    // labels only.
    static QStringList cardTitles(const QWidget& page) {
        QStringList titles;
        for (const InventoryDeskCard* card : page.findChildren<InventoryDeskCard*>()) titles << card->title();
        return titles;
    }
    static QStringList labelsNamed(const QWidget& page, const char* name) {
        QCoreApplication::processEvents();  // rows added to a shown page show on the next turn
        QStringList texts;
        // Many labels share one object name, one per row, so this gathers them all. isVisibleTo
        // ignores whether the page itself is on screen and drops labels hidden inside it.
        for (const QLabel* label : page.findChildren<QLabel*>(QLatin1String(name)))
            if (label->isVisibleTo(&page)) texts << label->text();
        return texts;
    }
    // Counts amount labels, which stand for one movement row each.
    static int recentRows(const QWidget& page) {
        return static_cast<int>(labelsNamed(page, "inventoryMovementAmount").size());
    }
    // Types over the old text as a person would, so the field emits textEdited, which setText does
    // not. An empty text sends no keys and would leave the old search standing.
    static void search(QWidget& page, const QString& text) {
        QLineEdit* field = page.findChild<QLineEdit*>("inventory_search");
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    test::StockScreenShop shop;
    // Off by default, so only the expiry test, which turns it on before opening its second page,
    // sees the watch.
    bool batches = false;
    QList<StockLot> lots;
};

// Denying purchases takes away five cards: 6 are left of the 11 that a full role sees.
TEST_F(InventoryHubPageTest, ARoleWithoutPurchasesSeesSixStockCardsAndNoPurchases) {
    shop.denied = {AppPermission::purchases};
    auto page = open();
    EXPECT_EQ(cardTitles(*page), (QStringList{"Stock In", "Stock Out", "Stock Adjustment", "Sales Return",
                                              "Damage / Waste", "Opening Stock"}));
    EXPECT_FALSE(labelsNamed(*page, "inventoryDeskHeading").contains("Purchases"));

    shop.denied.clear();
    auto full = open();
    EXPECT_EQ(cardTitles(*full).size(), 11);
    EXPECT_TRUE(labelsNamed(*full, "inventoryDeskHeading").contains("Purchases"));
}

TEST_F(InventoryHubPageTest, TheSearchFindsKindLabelsAndSaysWhenNothingMatches) {
    auto page = open();
    EXPECT_EQ(labelsNamed(*page, "inventoryDeskEmpty"), QStringList{"No stock movements yet"});
    // These posts bypass the bloc, so the open page learns of them only through the
    // LoadInventoryMovements event below.
    post(T::stockIn, 2);
    post(T::damage, 1, "rats");
    shop.inventory.add(LoadInventoryMovements{});
    EXPECT_EQ(recentRows(*page), 2);
    // Matches the kind label "Stock In" in another case; the damage row, whose label and note lack
    // the words, drops out.
    search(*page, "STOCK in");
    EXPECT_EQ(labelsNamed(*page, "inventoryMovementAmount"), QStringList{"+2.0"});
    search(*page, "rats");
    EXPECT_EQ(labelsNamed(*page, "inventoryMovementAmount"), QStringList{"-1.0"});
    search(*page, "nothing like it");
    EXPECT_EQ(labelsNamed(*page, "inventoryDeskEmpty"), QStringList{"No stock movements match your search"});
}

TEST_F(InventoryHubPageTest, TheLatestEightShowWithoutASearchAndFortyWithOne) {
    // Fifty movements all carry the note "x", and the odd ids are named Rice, which gives 25 of
    // each product.
    QList<StockMovement> movements;
    for (int i = 0; i < 50; ++i)
        movements << StockMovement{.id = QString::number(i), .productName = i % 2 ? "Rice" : "Dal", .note = "x"};
    const StockLedger ledger = StockLedger::of(movements);
    // Blanks alone count as no search, so the limit is 8. The "x" search matches all 50 and is cut
    // to 40.
    EXPECT_EQ(InventoryHubPage::visibleMovements(ledger, "  ").size(), 8);
    EXPECT_EQ(InventoryHubPage::visibleMovements(ledger, "x").size(), 40);
    // The query is trimmed and its case ignored. The 25 matches stay under the cap, and id 1 comes
    // first because the ledger's order is kept.
    const QList<StockMovement> rice = InventoryHubPage::visibleMovements(ledger, " RICE ");
    EXPECT_EQ(rice.size(), 25);
    EXPECT_EQ(rice.front().id, "1");
}

TEST_F(InventoryHubPageTest, ACardOpensItsFormAndTheLedgerReloadsWhenTheFormCloses) {
    auto page = open();
    QTest::mouseClick(page->findChild<InventoryDeskCard*>("inventory_stock_in"), Qt::LeftButton);
    EXPECT_EQ(shop.visited, QStringList{"push /inventory/stock-in"});
    post(T::stockIn, 4);  // saved on the form
    // The movement is already stored but the page has not reloaded; the pop below, which closes
    // the form, is what brings the row in.
    EXPECT_EQ(recentRows(*page), 0);
    shop.navigation().pop();
    EXPECT_EQ(labelsNamed(*page, "inventoryMovementAmount"), QStringList{"+4.0"});
}

TEST_F(InventoryHubPageTest, EnterOpensTheHistoryWithTheSearchButNotWithBlanks) {
    auto page = open();
    QLineEdit* field = page->findChild<QLineEdit*>("inventory_search");
    search(*page, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(shop.visited.isEmpty());
    // The field still holds three blanks, so the button opens the history without a q parameter.
    QTest::mouseClick(page->findChild<QToolButton*>("inventory_search_history"), Qt::LeftButton);
    // The outer blanks are trimmed and the rest is percent-encoded. Without %26 the "&" would end
    // the q value after "rice ".
    search(*page, " rice & dal ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shop.visited, (QStringList{"push /inventory/history", "push /inventory/history?q=rice%20%26%20dal"}));
}

TEST_F(InventoryHubPageTest, TheExpiryWatchShowsEightLotsAndNamesADeletedProductItem) {
    auto page = open();
    EXPECT_TRUE(labelsNamed(*page, "inventoryDeskHeading").filter("Expiry watch").isEmpty());

    batches = true;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.stock.clock.nowMs());
    // One lot expired two days ago plus nine still to expire make 10, of which the page shows 8.
    // The expired one comes first, and its unknown product is titled "Item".
    lots << test::StockTestShop::lotOf("l0", "gone", 3, "B-0", now.addDays(-2));
    for (int i = 1; i < 10; ++i)
        lots << test::StockTestShop::lotOf(QStringLiteral("l%1").arg(i), "rice", 2, {}, now.addDays(i));
    auto watched = open();
    EXPECT_EQ(labelsNamed(*watched, "inventoryExpiryTitle").size(), 8);
    EXPECT_EQ(labelsNamed(*watched, "inventoryExpiryTitle").front(), "Item");
    EXPECT_EQ(labelsNamed(*watched, "inventoryExpiryDetail").front(),
              "Batch B-0 · Expired " + QLocale(QLocale::English).toString(now.addDays(-2).date(), "dd MMM yyyy") +
                  " · Qty 3.0");
    // The second lot has no batch number, so its detail starts with the expiry instead of "Batch".
    EXPECT_TRUE(labelsNamed(*watched, "inventoryExpiryDetail")[1].startsWith("Expires "));

    lots.clear();
    auto none = open();
    // Uses contains because the empty list of latest movements puts its own label under the same
    // object name.
    EXPECT_TRUE(labelsNamed(*none, "inventoryDeskEmpty").contains("No expired or near-expiry batches."));
}

// The edges follow from 380-wide tiles with 12 between them: two need 380 + 12 + 380 = 772, so 773
// takes a third. Three reach 1164, so 1200 needs four.
TEST(InventoryDeskGrid, TilesStayAtMost380WideWithTheFewestColumns) {
    struct Case {
        int width, columns;
    };
    for (const Case c : {Case{300, 1}, Case{380, 1}, Case{381, 2}, Case{772, 2}, Case{773, 3}, Case{1200, 4}}) {
        // Names the width in a failure message, since all cases share one expectation.
        SCOPED_TRACE(c.width);
        EXPECT_EQ(InventoryDeskGrid::columnsFor(c.width), c.columns);
    }
}

}  // namespace
}  // namespace morvane
