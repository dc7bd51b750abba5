// The Reports screen drawn over a busy counter at the two desktop sizes, for a person to look at:
// the Sales, Day End, GST and HSN reports, the restaurant's running orders, the filters sheet and
// the export dialog. Each drawing also checks that the report it shows is on screen.
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/reports_page.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_screen_shop.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

TEST(ReportScreensLook, TheReportsOfABusyCounterAtBothDesktopSizes) {
    test::FixedTimeZone zone("Asia/Kolkata");
    const QDate day(2026, 12, 14);
    test::FakeClock clock(QDateTime(day, QTime(21, 30)).toMSecsSinceEpoch());
    test::ReportScreenShop shop(day);
    ReportsPage page({.sources = shop.sources(),
                      .clock = clock,
                      .mayReadReports = [] { return true; },
                      .showsRestaurant = [] { return true; },
                      .categories = [] { return QStringList{"Grocery", "Dairy", "Snacks", "Beverages", "Home"}; }});
    const auto settle = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isLoading() && !page.isComputing(); }, 10'000));
    };
    page.resize(test::kDesktopSize);
    page.show();
    settle();
    const struct {
        ReportType type;
        const char* name;
    } shots[] = {{ReportType::sales, "sales"},
                 {ReportType::dayEnd, "day_end"},
                 {ReportType::gst, "gst"},
                 {ReportType::hsnSummary, "hsn"},
                 {ReportType::runningOrders, "running_orders"}};
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        const QString width = QString::number(size.width());
        for (const auto& shot : shots) {
            SCOPED_TRACE(shot.name);
            page.chooseType(shot.type);
            settle();
            test::saveScreenPng(page, "report_screens", QStringLiteral("%1_%2").arg(shot.name, width), size);
            ASSERT_TRUE(page.result());
            EXPECT_EQ(page.result()->type, shot.type);
            // The table keeps at least a few rows in view below the cards, tiles and filter bar.
            if (!page.result()->rows.isEmpty()) {
                EXPECT_GE(page.table().view()->viewport()->height(), 3 * 46);
            }
        }
        page.chooseType(ReportType::dayEnd);
        settle();
        page.openFilters();
        test::saveShownScreenPng(page, "report_screens", QStringLiteral("filters_sheet_%1").arg(width));
        QTest::keyClick(page.findChild<QWidget*>("reports_filters_sheet"), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page.openExport();
        test::saveShownScreenPng(page, "report_screens", QStringLiteral("export_dialog_%1").arg(width));
        QTest::keyClick(page.findChild<QWidget*>("reports_export_dialog"), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace morvane
