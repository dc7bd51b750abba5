// The low-stock screen driven as a person uses it, over the real product store and ledger: which
// products it lists in which order, the add-stock dialog from refusal to the movement it posts,
// and where its buttons lead.
#include "features/product/presentation/pages/low_stock_page.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "features/product/presentation/widgets/low_stock_add_dialog.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

// By default the reorder level is 5 and the minimum 0, so a stock of 2 counts as low and 6 does
// not.
Product productWith(const QString& id, double stock, std::int64_t reorder = 5, std::int64_t minimum = 0) {
    Product product = test::StockTestShop::productOf(id, stock);
    product.reorderLevel = reorder;
    product.minStock = minimum;
    return product;
}

class LowStockPageTest : public ::testing::Test {
protected:
    // The page keeps references into the shop. Each test holds the page in a local variable, so it
    // is destroyed before the fixture's shop.
    std::unique_ptr<LowStockPage> open() {
        auto page = std::make_unique<LowStockPage>(LowStockPage::Setup{
            .products = shop.products,
            .inventory = shop.inventory,
            .tracksStock = [this] { return tracks; },
            .permissions = shop.permissions(),
            .navigation = shop.navigation(),
        });
        page->resize(900, 800);
        // Dialog lookup goes by visibility, so the page is really shown rather than only built.
        page->show();
        return page;
    }
    // The stack hides the pages that are not current, and a widget inside a hidden page does not
    // count as visible to the page either. The first visible name is returned, or an empty string
    // if none is.
    static QString shownBody(const LowStockPage& page) {
        for (const char* body : {"low_stock_tracking_off", "low_stock_healthy", "low_stock_list"})
            if (page.findChild<QWidget*>(body)->isVisibleTo(&page)) return QString::fromLatin1(body);
        return {};
    }
    static void click(QWidget& page, const QString& name) {
        auto* button = page.findChild<QPushButton*>(name);
        // A fatal assertion only leaves this helper; the calling test goes on after it.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types into the open dialog and presses its Add.
    static void addInDialog(LowStockPage& page, const QString& quantity) {
        LowStockAddDialog* dialog = page.openDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("low_stock_quantity"), quantity);
        QTest::mouseClick(dialog->findChild<QPushButton*>("low_stock_submit"), Qt::LeftButton);
        // No event loop runs in the test, so deferred deletions are carried out by hand and an
        // accepted dialog is really gone before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    test::StockScreenShop shop;
    // Read through the callback at every rebuild, so a test that wants tracking off sets it before
    // opening the page.
    bool tracks = true;
};

// Calls the static selection directly, without a page, and compares ids in order. In the first
// case 6 lies above the level of 5 and drops out, while -2, 0 and 3 come out ascending.
TEST_F(LowStockPageTest, LowAndOutProductsListMostNegativeFirstInactiveOnesIncluded) {
    struct Case {
        const char* name;
        std::vector<Product> products;
        QStringList listed;
    };
    Product inactive = productWith("off", 0);
    inactive.isActive = false;
    const Case rows[] = {
        {"reorder level 5", {productWith("six", 6), productWith("three", 3), productWith("zero", 0), productWith("minus", -2)},
         {"minus", "zero", "three"}},
        {"neither level set: 5 counts", {productWith("five", 5, 0, 0), productWith("more", 5.5, 0, 0)}, {"five"}},
        {"the smaller level when both are set", {productWith("four", 4, 8, 3), productWith("two", 2, 8, 3)}, {"two"}},
        {"inactive products stay", {inactive}, {"off"}},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList listed;
        for (const Product& product : LowStockPage::selectLowStock({.products = row.products}, true))
            listed << product.id;
        EXPECT_EQ(listed, row.listed);
        // The same products give an empty list once stock is not tracked, even those at zero or
        // below.
        EXPECT_TRUE(LowStockPage::selectLowStock({.products = row.products}, false).empty());
    }
}

// There is no settings screen to open yet, so no button offers one.
TEST_F(LowStockPageTest, WithTrackingOffItSaysSoAndOffersNoDeadEnd) {
    tracks = false;
    // At stock 0 this product would be listed if tracking were on, which shows that the tracking
    // note takes precedence over the list.
    shop.storeProduct(productWith("rice", 0));
    auto page = open();
    EXPECT_EQ(shownBody(*page), "low_stock_tracking_off");
    EXPECT_EQ(page->findChild<QPushButton*>("low_stock_open_settings"), nullptr);
}

// Follows the whole path: the dialog posts the movement, the page reloads the products, and the
// state change rebuilds the body.
TEST_F(LowStockPageTest, AddingStockPostsOneRestockMovementClosesAndTheProductLeavesTheList) {
    shop.storeProduct(productWith("rice", 2));
    auto page = open();
    ASSERT_EQ(shownBody(*page), "low_stock_list");
    click(*page, "low_stock_add_rice");
    addInDialog(*page, "10");

    const QList<StockMovement> ledger = shop.stock.movements();
    ASSERT_EQ(ledger.size(), 1);
    EXPECT_EQ(ledger[0].type, StockMovementType::stockIn);
    EXPECT_EQ(ledger[0].quantity, 10);
    EXPECT_EQ(ledger[0].note, "Restock");
    EXPECT_EQ(page->openDialog(), nullptr);
    EXPECT_EQ(shop.lastToast()->message, "Stock added");
    // The stock goes from 2 to 12, above the level of 5, so the only listed product leaves and the
    // healthy message takes over.
    EXPECT_EQ(shownBody(*page), "low_stock_healthy");
}

TEST_F(LowStockPageTest, AQuantityThatIsNoPositiveNumberIsRefusedWithTheDialogKept) {
    shop.storeProduct(productWith("rice", 2));
    auto page = open();
    // Zero, text that is no number and an empty field each have to give the same warning, with the
    // dialog still open afterwards.
    for (const char* typed : {"0", "1.2.3", ""}) {
        SCOPED_TRACE(typed);
        click(*page, "low_stock_add_rice");
        addInDialog(*page, typed);
        EXPECT_EQ(shop.lastToast()->type, ToastType::warning);
        EXPECT_EQ(shop.lastToast()->message, "Quantity to add");
        ASSERT_NE(page->openDialog(), nullptr);
        // Closes the dialog so that the next value starts in a fresh one; the lookup skips the
        // closed one because it is no longer visible.
        page->openDialog()->reject();
    }
    // Checked once after all three rounds: none of the refused values reached the ledger.
    EXPECT_TRUE(shop.stock.movements().isEmpty());
}

TEST_F(LowStockPageTest, AnotherScreensMovementDoesNotCloseTheDialog) {
    shop.storeProduct(productWith("rice", 2));
    shop.storeProduct(productWith("dal", 1));
    auto page = open();
    click(*page, "low_stock_add_rice");
    // The movement goes through the same inventory bloc that the open dialog for rice uses, but it
    // belongs to dal, so the dialog must not take it for its own success.
    shop.inventory.add(CreateInventoryMovement{{.productId = "dal", .type = StockMovementType::stockIn, .quantity = 1}});
    EXPECT_NE(page->openDialog(), nullptr);
}

TEST_F(LowStockPageTest, RightsAreAskedBeforeAddingAndBeforeRestocking) {
    shop.storeProduct(productWith("rice", 2));
    auto page = open();
    // Set after the page was opened, so the test also shows that rights are looked up at the click
    // and not when the page is built.
    shop.denied = {AppPermission::stock};
    click(*page, "low_stock_add_rice");
    EXPECT_EQ(page->openDialog(), nullptr);
    EXPECT_EQ(shop.lastToast()->title, "Access denied");

    // Replaces the earlier set, so the stock right is granted again and only the second of the two
    // restock checks can refuse.
    shop.denied = {AppPermission::purchases};
    click(*page, "low_stock_restock");
    EXPECT_TRUE(shop.visited.isEmpty());
    EXPECT_EQ(shop.lastToast()->title, "Access denied");
    shop.denied.clear();
    // With nothing denied the same button now leads on, and the single recorded visit proves that
    // the refused click pushed nothing.
    click(*page, "low_stock_restock");
    EXPECT_EQ(shop.visited, QStringList{"push /inventory/purchase"});
}

TEST_F(LowStockPageTest, TappingARowOpensTheProductsEditFormWithTheProduct) {
    shop.storeProduct(productWith("rice", 2));
    auto page = open();
    click(*page, "rice");
    EXPECT_EQ(shop.visited, QStringList{"push /products/edit/rice"});
    // The type is asserted first because any_cast throws when the stored value has another type.
    ASSERT_EQ(shop.lastExtra.type(), typeid(Product));
    EXPECT_EQ(std::any_cast<Product>(shop.lastExtra).id, "rice");
}

}  // namespace
}  // namespace morvane
