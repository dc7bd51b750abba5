// The last-unit question and the stock-floor card, driven as the cashier sees them.
#include "features/inventory/presentation/widgets/confirm_last_unit_sale.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/inventory/data/stock_trust.h"
#include "features/inventory/presentation/widgets/stock_floor_banner.h"
#include "tests/support/started_task.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// Drives confirmLastUnitSale and StockFloorBanner through real widgets, with a StockTrust built on
// a test shop. The fixture stores one product and one peer record before each test, so the
// question has a device to name. The sale tests start the question as a task, look its dialog up
// by object name under the shared window and read the task's result. The banner test saves floor
// notices through the same StockTrust and refreshes the banner to see them.
class StockTrustWidgetsTest : public ::testing::Test {
protected:
    StockTrustWidgetsTest() {
        shop.store(test::StockTestShop::productOf("tea", 1));
        // The nested braces give an array holding one object, a list of one peer.
        const nlohmann::ordered_json peers = {{{"device_name", "Counter 2"}}};
        trust.savePeers(&peers);
        window.show();
    }

    QList<CartItem> cartOf(double qty) const {
        CartItem item;
        item.product = test::StockTestShop::productOf("tea", 1);
        item.quantity = qty;
        return {item};
    }

    QMessageBox* dialog() { return window.findChild<QMessageBox*>("lastUnitDialog"); }

    test::StockTestShop shop;
    // Built from parts of shop, so shop has to stay declared above it: members are built in this
    // order and destroyed in reverse.
    StockTrust trust{shop.boxes().settings, shop.boxes().products, shop.syncMeta(), shop.clock};
    QWidget window;
};

TEST_F(StockTrustWidgetsTest, WithoutAWarningTheSaleGoesOnAtOnce) {
    test::StartedTask<bool> asked(confirmLastUnitSale(&window, trust, cartOf(0.5)));
    // Nothing waits between the start and this check, so the answer must come without any dialog.
    EXPECT_TRUE(asked.done());
    EXPECT_TRUE(asked.result());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(StockTrustWidgetsTest, TheCashierStopsOrSellsAnyway) {
    for (const auto& [button, goesOn] : {std::pair{"lastUnitStop", false}, std::pair{"lastUnitSell", true}}) {
        SCOPED_TRACE(button);
        test::StartedTask<bool> asked(confirmLastUnitSale(&window, trust, cartOf(1)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() && dialog()->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
        EXPECT_EQ(dialog()->windowTitle(), "Last unit, other phone not synced");
        EXPECT_TRUE(dialog()->text().startsWith("Counter 2 has not synced with this phone."));
        QTest::mouseClick(dialog()->findChild<QPushButton*>(button), Qt::LeftButton);
        EXPECT_EQ(asked.result(), goesOn);
        // Both rounds share one window, so the old dialog must be gone first, or the next round's
        // dialog() could find it and click a closed question.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() == nullptr; }));
    }
}

TEST_F(StockTrustWidgetsTest, TheBannerShowsTheFirstThreeOfTodaysNoticesAndNothingWithoutOne) {
    StockFloorBanner banner(trust, &window);
    EXPECT_TRUE(banner.isHidden());

    nlohmann::ordered_json floors = nlohmann::ordered_json::array();
    // Five notices go in and three lines are expected: Tea, Rice and Dal in saved order, with Salt
    // and Oil left out.
    for (const char* name : {"Tea", "Rice", "Dal", "Salt", "Oil"}) floors.push_back({{"product_name", name}});
    trust.saveFloors(&floors);
    banner.refresh();
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.findChild<QLabel*>("stockFloorTitle")->text(), "Stock was clamped to 0");
    EXPECT_EQ(banner.findChild<QLabel*>("stockFloorLines")->text().split('\n'),
              QStringList({"Tea was clamped to 0. The bill stayed. The shelf may not match.",
                           "Rice was clamped to 0. The bill stayed. The shelf may not match.",
                           "Dal was clamped to 0. The bill stayed. The shelf may not match."}));
}

}  // namespace
}  // namespace morvane
