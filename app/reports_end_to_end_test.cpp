// An owner reads the day's takings: the Reports tab of the home screen opens the Reports screen on
// today's Sales report with the bill just saved, comes back on the period last chosen, and the
// dashboard's month figure opens it on this month. Driven through the whole program against the
// stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/home/presentation/pages/home_dashboard_cards.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/reports/reports_page.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using test::shownChild;

class ReportsEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // The Reports screen on top once its first report is shown.
    ReportsPage* settledReports() {
        ReportsPage* page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (ReportsPage* found : window.findChildren<ReportsPage*>())
                    if (found->isVisible() && found->result()) page = found;
                return page != nullptr;
            },
            20'000);
        return shown ? page : nullptr;
    }

    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10};
};

TEST_F(ReportsEndToEnd, TheReportsTabShowsTodaysSaleAndTheMonthFigureOpensThisMonth) {
    startOnShop({salt});
    signIn();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("home_dashboard")), nullptr);
    Bill sale{.id = "bill-e2e-1", .billNo = "INV-E2E-1", .createdAt = QDateTime::currentDateTime().addSecs(-60),
              .items = {{.productId = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .quantity = 2}},
              .subtotal = 56, .total = 56, .cashAmount = 56};
    ASSERT_TRUE(sl().get<OrderRepository>().saveBill(sale));

    QAbstractButton* tab = shownChild<QAbstractButton>(window, QStringLiteral("nav_reports"));
    ASSERT_NE(tab, nullptr);
    tab->click();
    ReportsPage* reports = settledReports();
    ASSERT_NE(reports, nullptr) << "the Reports tab shows no report";
    EXPECT_EQ(reports->type(), ReportType::sales);
    EXPECT_EQ(reports->filters().datePreset, ReportDatePreset::today);
    ASSERT_EQ(reports->result()->rows.size(), 1);
    EXPECT_EQ(reports->result()->rows.front().front(), QStringLiteral("INV-E2E-1"));
    EXPECT_EQ(reports->findChild<QLabel*>("reports_title")->text(), QStringLiteral("Sales Report"));
    // Its row shows in the grid, which the program puts inside a pull to refresh.
    QTableView* grid = reports->findChild<QTableView*>(QStringLiteral("reports_table"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->isVisible(); }, 5'000)) << "the report's grid is not shown";
    EXPECT_GT(grid->visualRect(grid->model()->index(0, 0)).height(), 0);

    // Leaving Reports and coming back keeps the period chosen; it fell back to Today.
    reports->applyFilters(reports->filters().copyWith({.datePreset = ReportDatePreset::thisWeek}));
    ASSERT_TRUE(QTest::qWaitFor([reports] { return !reports->isLoading() && !reports->isComputing() && reports->result(); },
                                20'000));
    shownChild<QAbstractButton>(window, QStringLiteral("nav_home"))->click();
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("home_dashboard")), nullptr);
    shownChild<QAbstractButton>(window, QStringLiteral("nav_reports"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ReportsPage* page = settledReports();
        return page && page->filters().datePreset == ReportDatePreset::thisWeek;
    }, 20'000)) << "the Reports tab came back on another period";

    shownChild<QAbstractButton>(window, QStringLiteral("nav_home"))->click();
    QWidget* dashboard = shownChild<QWidget>(window, QStringLiteral("home_dashboard"));
    ASSERT_NE(dashboard, nullptr);
    OverviewCard* month = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (OverviewCard* card : dashboard->findChildren<OverviewCard*>())
            if (card->isVisible() && card->data().label == QLatin1String("Month's Revenue")) month = card;
        return month != nullptr;
    }, 10'000));
    month->tap();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ReportsPage* page = settledReports();
        return page && page->filters().datePreset == ReportDatePreset::thisMonth;
    }, 20'000)) << "the month figure opens no report of this month";
}

}  // namespace
}  // namespace morvane
