// The counter worked from the keyboard alone, as a cashier with a scanner and no mouse works it:
// items scanned into the bill or picked on the catalogue's tiles by arrows and Return or Space,
// the cash taken, the bill saved and printed, and never a Tab. Driven through the whole program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/catalog_grid.h"
#include "features/billing/presentation/widgets/catalog_product_tile.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using test::shownChild;

class CounterKeyboard : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000)) << "a sync still runs";
    }

    // The counter from the side navigation, with the focus wherever it takes it.
    void openCounter() {
        startOnShop({{.id = "p-salt", .name = "Tata Salt 1 kg", .barcode = "8901058000011", .price = 28, .stock = 10},
                     {.id = "p-tea", .name = "Red Label Tea 250 g", .barcode = "8901030000022", .price = 66, .stock = 4},
                     {.id = "p-soap", .name = "Lux Soap", .barcode = "8901030000033", .price = 35, .stock = 9}});
        signIn();
        QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
        ASSERT_NE(nav, nullptr);
        test::clickInEventLoop(shownChild<QAbstractButton>(*nav, QStringLiteral("nav_new_bill")));
        ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("desktopPosTerminal")), nullptr);
    }

    // What takes the keys: the window's focus. (The offscreen platform keeps no window active
    // for long, so the application's own focus comes and goes.)
    QWidget* focus() { return window.focusWidget(); }
    std::string focusName() { return focus() ? focus()->objectName().toStdString() : "nothing"; }

    // Keys as they come from the keyboard: to whatever has the focus now.
    void press(Qt::Key key) {
        ASSERT_NE(focus(), nullptr) << "nothing has the focus";
        QTest::keyClick(focus(), key);
        QTest::qWait(0);
    }
    void type(const QString& text) {
        ASSERT_NE(focus(), nullptr) << "nothing has the focus";
        QTest::keyClicks(focus(), text);
    }

    static QStringList billLines() {
        QStringList lines;
        for (const CartItem& line : sl().get<BillingBloc>().state().cartItems)
            lines << line.product.id + QLatin1Char('x') + QString::number(line.quantity);
        return lines;
    }
};

TEST_F(CounterKeyboard, ScannedItemsAreTakenInCashSavedAndPrintedWithoutATab) {
    openCounter();
    ASSERT_FALSE(HasFatalFailure());
    // Where the cashier scans: the counter's search line has the focus from the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(focus()) != nullptr; }, 5'000))
        << "the focus is on " << focusName();
    for (const char* code : {"8901058000011", "8901030000022", "8901058000011"}) {
        type(QString::fromLatin1(code));
        press(Qt::Key_Return);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return billLines() == QStringList{"p-saltx2", "p-teax1"}; }, 5'000)) << billLines().join(u' ').toStdString();

    press(Qt::Key_F12);  // Charge
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("checkoutReceived")), nullptr);
    // A Return that comes before the cashier has chosen anything, a scanner's among them, neither
    // leaves the checkout nor saves the bill.
    press(Qt::Key_Return);
    EXPECT_NE(shownChild<QWidget>(window, QStringLiteral("checkoutReceived"), 500), nullptr)
        << "a Return on the checkout's first focus left it";
    EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("billPreviewPage"), 0), nullptr);
    press(Qt::Key_F2);   // Cash received: the amount taken has the focus
    auto* received = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->objectName(), QStringLiteral("checkoutReceived"));
    type(QStringLiteral("200"));
    press(Qt::Key_Return);  // saves: 2 × 28 + 66 = 122, change 78

    QWidget* preview = shownChild<QWidget>(window, QStringLiteral("billPreviewPage"));
    ASSERT_NE(preview, nullptr) << "Return in the amount taken did not save the bill";
    QWidget* print = shownChild<QWidget>(*preview, QStringLiteral("billPreviewPrint"));
    ASSERT_NE(print, nullptr);
    auto* printButton = print->findChild<QAbstractButton*>(QStringLiteral("primaryButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus() == printButton; }, 5'000)) << "the focus after the save is on " << focusName();
    QSignalSpy pressed(printButton, &QAbstractButton::clicked);
    press(Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1) << "Return did not press the focused Print bill";
}

TEST_F(CounterKeyboard, TilesArePickedByArrowsAndReturnOrSpace) {
    openCounter();
    ASSERT_FALSE(HasFatalFailure());
    auto* grid = shownChild<CatalogGrid>(window, QStringLiteral("terminalCatalogGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->visibleTiles().size() == 3; }, 5'000));
    QWidget* first = grid->visibleTiles().first();  // top left
    EXPECT_EQ(first->focusPolicy(), Qt::TabFocus) << "Tab must reach a tile, and a tap must leave the scan line its focus";
    const auto tabToFirstTile = [&] {
        first->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return focus() == first; }, 2'000);
    };
    ASSERT_TRUE(tabToFirstTile());
    press(Qt::Key_Right);
    ASSERT_TRUE(focus() && focus()->objectName().startsWith(u"terminal_product_")) << focusName();
    EXPECT_NE(focus(), first);
    EXPECT_FALSE(focus()->accessibleName().isEmpty());
    press(Qt::Key_Return);
    // Added, and the focus is back where the cashier scans: a scan's Return never adds a tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return billLines().size() == 1; }, 5'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(focus()) != nullptr; }, 5'000)) << focusName();

    ASSERT_TRUE(tabToFirstTile());
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return billLines().size() == 2; }, 5'000));
    ASSERT_TRUE(tabToFirstTile());
    press(Qt::Key_Left);  // nothing before the first tile: it keeps the focus
    EXPECT_EQ(focus(), first);
    press(Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return billLines().size() == 3; }, 5'000)) << billLines().join(u' ').toStdString();
    // Which tile is second or third is the catalogue's order; each was added once, by keys alone.
    for (const char* id : {"p-saltx1", "p-teax1", "p-soapx1"})
        EXPECT_TRUE(billLines().contains(QString::fromLatin1(id))) << id;
}

}  // namespace
}  // namespace morvane
