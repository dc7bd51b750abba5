// The desktop terminal drawn as a cashier sees it mid-bill, at both desktop sizes and at each
// tile size, into "terminal_screens" beside the test program, for a person to look at.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/billing/domain/bill_tile_size.h"
#include "features/billing/presentation/widgets/bill_pane.h"
#include "tests/support/app_theme_scope.h"
#include "core/widgets/sync_status_chip.h"
#include "tests/support/desktop_terminal_rig.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Stocks twelve items and opens the terminal before it taps, since a tap needs a tile on screen.
// The stock runs from 0 (dal) through 2 and 3 (butter, oil) to 80, so the pictures hold an item
// with none left beside low and full ones.
void fill(test::DesktopTerminalRig& rig) {
    const struct {
        const char* id;
        double stock;
        double price;
        const char* name;
        const char* category;
    } items[] = {
        {"tea", 24, 120, "चाय पत्ती 250g", "Beverages"},       {"rice", 40, 62.5, "India Gate Basmati Rice 1kg", "Staples"},
        {"dal", 0, 148, "Toor Dal 1kg", "Staples"},             {"oil", 3, 185, "Fortune Sunflower Oil 1L", "Staples"},
        {"biscuit", 80, 10, "Parle-G Gold Biscuits", "Snacks"}, {"soap", 12, 42, "Lifebuoy Soap 125g", "Personal care"},
        {"ghee", 6, 640, "Amul Pure Ghee 1L", "Dairy"},         {"namkeen", 30, 55, "Haldiram's Aloo Bhujia 200g", "Snacks"},
        {"jeera", 15, 90, "Everest Jeera Powder", "Spices"},    {"butter", 2, 58, "Amul Butter 100g", "Dairy"},
        {"atta", 20, 310, "Aashirvaad Atta 5kg", "Staples"},    {"juice", 9, 110, "Real Mixed Fruit Juice 1L", "Beverages"},
    };
    // Names go through UTF-8 because the first one is in Hindi; ids and categories are plain
    // ASCII.
    for (const auto& item : items)
        rig.stock(QString::fromLatin1(item.id), item.stock, item.price, QString::fromUtf8(item.name),
                  QString::fromLatin1(item.category));
    rig.open();
    // Five taps give four lines, as the second tea joins the first: 240 + 62.50 + 640 + 55 =
    // 997.50 before any tax.
    rig.tap(QStringLiteral("tea"));
    rig.tap(QStringLiteral("tea"));
    rig.tap(QStringLiteral("rice"));
    rig.tap(QStringLiteral("ghee"));
    rig.tap(QStringLiteral("namkeen"));
}

// The pictures are saved, not compared; apart from what fill() needs, the bill pane's width is all
// that can fail here.
TEST(DesktopPosTerminalScreens, AMidBillCounterAtBothDesktopSizesAndEveryTileSize) {
    test::AppThemeScope theme;
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        SCOPED_TRACE(label);
        // A new rig for each size starts from an empty bill, so both sizes show the same sale.
        test::DesktopTerminalRig rig(size);
        fill(rig);
        const QString prefix = QString::fromLatin1(label) + QLatin1Char('_');
        // The tile size changes under an open terminal, so one bill is drawn three times; settle()
        // comes before each picture so that the new layout is in it.
        for (BillTileSize tileSize : {BillTileSize::medium, BillTileSize::small, BillTileSize::big}) {
            BillTileSizeSettings::set(tileSize);
            rig.settle();
            test::saveShownScreenPng(rig.window, QStringLiteral("terminal_screens"),
                                     prefix + QStringLiteral("terminal_") + billTileSizeName(tileSize));
        }
        // The size is set through a static call and does not go away with the rig, so it is put
        // back for the next round and the next test.
        BillTileSizeSettings::set(BillTileSize::medium);
        // Both sizes expect 420; 1280 is the edge, the narrowest window here that still gets the
        // wide pane.
        EXPECT_EQ(rig.terminal->billPane()->width(), size.width() >= 1280 ? 420 : 360);
    }
}

TEST(DesktopPosTerminalScreens, TheSyncingPillSitsInTheBarWhileASyncRuns) {
    test::AppThemeScope theme;
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        SCOPED_TRACE(label);
        test::DesktopTerminalRig rig(size);
        // Set before fill(), which opens the terminal.
        rig.syncingChip = [](QWidget* parent) -> QWidget* { return new SyncingPill({}, parent); };
        fill(rig);
        // A missing pill stops the test here, before the next line would use a null pointer.
        ASSERT_NE(rig.child("syncingPill"), nullptr);
        EXPECT_TRUE(rig.child("syncingPill")->isVisible());
        test::saveShownScreenPng(rig.window, QStringLiteral("terminal_screens"),
                                 QString::fromLatin1(label) + QStringLiteral("_terminal_syncing"));
    }
}

}  // namespace
}  // namespace morvane
