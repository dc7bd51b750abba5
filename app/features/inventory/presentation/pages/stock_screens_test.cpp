// The stock screens drawn at the desktop's 1440×900 in the app's theme to PNGs under
// stock_screens/ beside the test program, for a person to look at. What is checked here is what a
// wide window must not break: the form keeps its readable width, and the hub's cards stay within
// their widest tile.
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "core/theme/live_app_theme.h"
#include "features/inventory/presentation/pages/inventory_history_page.h"
#include "features/inventory/presentation/pages/inventory_hub_page.h"
#include "features/inventory/presentation/pages/stock_movement_form_page.h"
#include "features/inventory/presentation/widgets/inventory_desk_grid.h"
#include "features/product/presentation/pages/low_stock_page.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

const QSize kDesktop(1440, 900);

// Lays the page out at the desktop size and writes its picture. Pending events are handled before
// the grab so that layout is settled, and the width checks in the test rely on this having run
// first. The ASSERT leaves only this helper, not the calling test.
void saveScreen(QWidget& page, const char* name) {
    page.resize(kDesktop);
    page.show();
    QCoreApplication::processEvents();
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/stock_screens"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(page.grab().save(folder.filePath(QLatin1String(name) + QStringLiteral(".png"))));
}

// Fills a shop with a little history, under the app's theme, for the pages to draw. Soap has no
// stock and rice has several movements, so the low-stock and history pages have something to show.
class StockScreens : public ::testing::Test {
protected:
    StockScreens() {
        Product rice = test::StockTestShop::productOf("rice", 3);
        rice.name = "Basmati Rice 5 kg";
        shop.storeProduct(rice);
        Product soap = test::StockTestShop::productOf("soap", 0);
        soap.name = "Neem Soap";
        shop.storeProduct(soap);
        // The order matters: rice starts at 3, so 9 can't go out until 12 have come in. The stock
        // runs 3 + 12 = 15, then 15 - 9 = 6, before the purchase is added.
        for (const auto& [type, quantity] : {std::pair{StockMovementType::stockIn, 12.0},
                                             std::pair{StockMovementType::stockOut, 9.0},
                                             std::pair{StockMovementType::purchase, 4.0}}) {
            EXPECT_TRUE(shop.stock.repository().createMovement(
                {.productId = "rice", .type = type, .quantity = quantity, .unitCost = 42, .supplier = "Asha Traders",
                 .note = "Counter restock"}));
            // Moves the clock on so that the movements carry different times.
            shop.stock.clock.advance(3'600'000);
        }
        // Both blocs load only after the products and movements are stored, so the pages start
        // from filled lists.
        shop.inventory.add(LoadInventoryMovements{});
        shop.products.add(LoadProducts{});
    }
    // Style sheet, palette and font belong to the whole application, so they are put back for the
    // tests that run after this one.
    ~StockScreens() override {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    // Members are built in the order they are declared, so the palette and font must stay above
    // the theme to be read before it is created.
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();
    LiveAppTheme m_theme{*qApp};
    test::StockScreenShop shop;
};

// Draws the four pages in turn over the same shop, each with its width check, if it has one, after
// its picture. The batch lookups are stubs: no lots are expiring and no product names are found.
TEST_F(StockScreens, HubFormHistoryAndLowStockAtTheDesktopSize) {
    InventoryHubPage hub({.inventory = shop.inventory,
                          .permissions = shop.permissions(),
                          .batches = [] { return true; },
                          .expiringLots = [](const QDateTime&) { return QList<StockLot>{}; },
                          .productName = [](const QString&) { return std::optional<QString>(); },
                          .clock = shop.stock.clock,
                          .navigation = shop.navigation()});
    saveScreen(hub, "inventory_hub");
    // Checked after the page has its desktop width, since the grid picks its columns from the
    // width it is given.
    for (const InventoryDeskCard* card : hub.findChildren<InventoryDeskCard*>())
        EXPECT_LE(card->width(), InventoryDeskGrid::kMaxTileWidth) << card->title().toStdString();

    // The date picker is left empty because this test never presses a date button. Batches are on,
    // and a purchase is an incoming kind.
    StockMovementFormPage form({.type = StockMovementType::purchase,
                                .product = shop.stock.product("rice"),
                                .inventory = shop.inventory,
                                .products = shop.products,
                                .batches = true,
                                .timers = shop.timers,
                                .clock = shop.stock.clock,
                                .pickDate = {},
                                .permissions = shop.permissions(),
                                .navigation = shop.navigation()});
    saveScreen(form, "stock_movement_form");
    // At a window width of 1440 the search field would be far wider than 720 if it simply filled
    // the page.
    EXPECT_LE(form.findChild<QWidget*>("stock_search")->width(), 720);

    InventoryHistoryPage history({.startQuery = {}, .inventory = shop.inventory, .timers = shop.timers,
                                  .navigation = shop.navigation()});
    saveScreen(history, "inventory_history");

    LowStockPage lowStock({.products = shop.products,
                           .inventory = shop.inventory,
                           .tracksStock = [] { return true; },
                           .permissions = shop.permissions(),
                           .navigation = shop.navigation()});
    saveScreen(lowStock, "low_stock");
}

}  // namespace
}  // namespace morvane
