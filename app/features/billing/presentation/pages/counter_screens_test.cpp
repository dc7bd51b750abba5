// The counter screens drawn as a cashier sees them, with a real catalogue (one name in Hindi)
// and a bill under way, at 1440×900, 1280×800 and the narrow 800×1000, in the app's theme, to
// PNGs under counter_screens/ beside the test program. What is checked is what a window size
// must not break: the bill's buttons stay on screen and the tiles stay within the width.
#include <QAbstractButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/billing/presentation/pages/favourite_items_page.h"
#include "features/billing/presentation/pages/home_page.h"
#include "features/billing/presentation/pages/scanner_page.h"
#include "features/billing/presentation/widgets/pos_product_tile.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/counter_screen_rig.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Both tests write to one folder, so the size label and the running number in each name are what
// keep the pictures apart.
void saveScreen(QWidget& widget, const QString& name) {
    test::saveShownScreenPng(widget, QStringLiteral("counter_screens"), name);
}

// Stocks twelve products, seven of them favourites, so that the favourites view and the full list
// differ. The spread is deliberate test data: a Hindi name, a long English one, a price with paise
// (92.5), and Toor Dal at zero stock.
void fillCatalogue(test::CounterScreenRig& rig) {
    struct Item {
        const char* id;
        const char* name;
        double price;
        double stock;
        const char* category;
        bool favourite;
    };
    const Item items[] = {
        {"chai", "चाय पत्ती 250 g", 120, 40, "Tea", true},        {"atta", "Aashirvaad Atta 5 kg", 265, 12, "Staples", true},
        {"rice", "Basmati Rice", 92.5, 30, "Staples", false},      {"dal", "Toor Dal", 148, 0, "Staples", false},
        {"sugar", "Sugar", 44, 25, "Staples", true},               {"oil", "Fortune Sunflower Oil 1 L", 155, 8, "Oil", true},
        {"soap", "Lux Soap 4 x 100 g", 180, 6, "Personal care", false}, {"biscuit", "Parle-G", 10, 120, "Snacks", true},
        {"salt", "Tata Salt", 28, 50, "Staples", false},           {"milk", "Amul Taaza 500 ml", 27, 24, "Dairy", true},
        {"ghee", "Amul Ghee 1 L", 640, 4, "Dairy", false},         {"masala", "MDH Garam Masala", 86, 15, "Spices", true},
    };
    // Ids are plain ASCII and can go through Latin-1, but names must be read as UTF-8 or the Hindi
    // one would come out garbled. The lambda borrows the loop's item, so it is valid only within
    // its own iteration.
    for (const Item& item : items)
        rig.stock(QString::fromLatin1(item.id), item.stock, item.price, QString::fromUtf8(item.name), [&item](Product& p) {
            p.category = QString::fromUtf8(item.category);
            p.isFavourite = item.favourite;
        });
    rig.switches.stock = {.tracksStock = true, .allowOversell = false, .showStockOnBill = true};
}

// Looks its products up by id, so fillCatalogue must have run on the same rig first. Each quantity
// stays below the stock given there (4 of 24 for milk), because overselling is switched off.
void fillBill(test::CounterScreenRig& rig) {
    // Only the first entry spells out std::pair; the braced ones after it take their type from it.
    for (const auto& [id, qty] : {std::pair{"chai", 2.0}, {"atta", 1.0}, {"milk", 4.0}, {"biscuit", 6.0}})
        rig.checkout.sale.add(rig.checkout.sale.stock().product(QString::fromLatin1(id)), qty);
}

// Window size and label; the label serves both as the trace shown on a failure and as the file
// name prefix.
const std::pair<QSize, const char*> kSizes[] = {
    {{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}, {{800, 1000}, "800x1000"}};

// Fails if the named child is missing, hidden, or has its bottom right corner outside the page.
// Only that corner is tested, in page coordinates: at 1280x800 the last accepted pixel is (1279,
// 799).
void expectOnScreen(QWidget& page, const char* name) {
    auto* widget = page.findChild<QWidget*>(QString::fromLatin1(name));
    // A fatal assertion here returns from this helper alone; the calling test carries on with its
    // next check.
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_TRUE(widget->isVisible()) << name;
    EXPECT_TRUE(page.rect().contains(widget->mapTo(&page, widget->rect().bottomRight()))) << name << " stays on screen";
}

TEST(CounterScreens, TheCatalogueCounterAtEachSize) {
    test::AppThemeScope theme;
    for (const auto& [size, label] : kSizes) {
        SCOPED_TRACE(label);
        test::CounterScreenRig rig;
        fillCatalogue(rig);
        fillBill(rig);
        CounterServices services = rig.services();
        services.desktopTerminal = {};  // the catalogue counter itself at every width
        // Declared after the rig and the services, so it is destroyed before them at the end of
        // each round.
        HomePage page(services);
        page.resize(size);
        page.show();
        rig.settle();
        const QString prefix = QString::fromLatin1(label) + QLatin1Char('_');
        saveScreen(page, prefix + QStringLiteral("01_counter_favourites"));
        // The width check below runs on the full list, which has more tiles to place than the
        // favourites.
        QTest::mouseClick(page.findChild<QAbstractButton*>(QStringLiteral("billing_filter_all")), Qt::LeftButton);
        rig.settle();
        saveScreen(page, prefix + QStringLiteral("02_counter_all"));
        expectOnScreen(page, "home_checkout");
        expectOnScreen(page, "home_quick_print");
        for (PosProductTile* tile : page.findChildren<PosProductTile*>()) {
            // Tiles scrolled out of view still count as visible to Qt, so only the right edge is
            // compared and the list may run on below the window.
            if (tile->isVisible()) {
                EXPECT_LE(tile->mapTo(&page, tile->rect().topRight()).x(), page.width()) << "tiles fit the width";
            }
        }
        page.startScanning();
        rig.settle();
        saveScreen(page, prefix + QStringLiteral("03_counter_scanning"));
        // Scanning is ended and allowed to settle before the page and the rig go out of scope.
        page.stopScanning();
        rig.settle();
    }
}

TEST(CounterScreens, QuickItemsAndTheScannerAtEachSize) {
    test::AppThemeScope theme;
    for (const auto& [size, label] : kSizes) {
        SCOPED_TRACE(label);
        test::CounterScreenRig rig;
        fillCatalogue(rig);
        fillBill(rig);
        const QString prefix = QString::fromLatin1(label) + QLatin1Char('_');
        {
            // The inner block destroys this page before the scanner page is built, so each is
            // drawn without the other alive.
            FavouriteItemsPage page(rig.services());
            page.resize(size);
            page.show();
            rig.settle();
            saveScreen(page, prefix + QStringLiteral("04_quick_items"));
            expectOnScreen(page, "billSummaryCashPrint");
            page.openManageFavourites();
            rig.settle();
            saveScreen(page, prefix + QStringLiteral("05_manage_favourites"));
        }
        // The finish callback takes whatever it is given and drops it; this part saves a picture
        // and checks nothing else.
        ScannerPage scanner({.camera = rig.cameras.factory(), .vibrator = rig.vibrator, .finish = [](auto) {}}, false);
        scanner.resize(size);
        scanner.show();
        rig.settle();
        saveScreen(scanner, prefix + QStringLiteral("06_scanner"));
    }
}

}  // namespace
}  // namespace morvane
