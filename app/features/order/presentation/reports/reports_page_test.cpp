// The Reports screen over a busy counter's data: what it reads and when, what it shows while it
// loads or fails, which computation may change it, the drill-down, export and day-end outcomes.
#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "core/widgets/app_toast.h"
#include "features/order/presentation/reports/report_items_sheet.h"
#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/reports_page.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_screen_shop.h"

namespace morvane {
namespace {

// Drives a real ReportsPage through its public calls and through clicks on widgets found by object
// name, then reads back its state, its labels and the periods the fixture shop was asked for. Most
// tests build a Screen, which holds the clock, the shop and the page, change its Setup before the
// page exists, and wait on the event loop until loading and computing are both over. HeldWorker
// and ScriptedExport stand in for the worker and the export, so that a test decides when they end.
// The day is a Monday, which the week tests count on.
const QDate kDay(2026, 12, 14);

// Read from a static holder, so the toast is not tied to one page: a test checks it right after
// the step that should have raised it.
std::optional<ToastData> lastToast() { return AppToast::data().value(); }

// The earliest instant of the bill reads from the `since`-th on.
QDateTime earliestRead(const std::vector<BillPeriod>& reads, std::size_t since) {
    // Stays invalid when nothing was read from `since` on, and so equals no real start. A long
    // period is read in several pieces, newest first; the smallest `from` is the start of the
    // whole period however many pieces there were.
    QDateTime earliest;
    for (std::size_t i = since; i < reads.size(); ++i)
        if (!earliest.isValid() || reads[i].from < earliest) earliest = reads[i].from;
    return earliest;
}

// The page is built in the constructor but not shown, so a test can still act before the first
// load. The setup's lambdas hold `this`, so a Screen has to stay where it was made.
struct Screen {
    explicit Screen(std::function<void(ReportsPage::Setup&)> adjust = {}) {
        ReportsPage::Setup setup{.sources = shop.sources(),
                                 .clock = clock,
                                 .mayReadReports = [] { return true; },
                                 .deniedMessage = [] { return QStringLiteral("You don't have permission to view reports."); },
                                 .navigation = {.canPop = [this] { return depth > 1; }, .pop = [this] { --depth; }}};
        setup.openBill = [this](const Bill& bill) { opened.append(bill.billNo); };
        // Runs after the defaults are in place and before the page takes the setup, so a test can
        // replace one entry, or copy a source and wrap it, and keep the rest.
        if (adjust) adjust(setup);
        page.emplace(std::move(setup));
        page->resize(1440, 900);
    }
    // Waits on both flags because the result is computed only after the bundle has been read. The
    // loading flag starts out true, so this cannot succeed before the first load; it returns false
    // after ten seconds. A page that is refused never drops that flag and needs another condition
    // to wait on.
    bool settled() {
        return QTest::qWaitFor([&] { return !page->isLoading() && !page->isComputing(); }, 10'000);
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this method: the
    // test is marked failed, but its next lines still run.
    void open() {
        page->show();
        ASSERT_TRUE(settled());
    }
    QString bodyName() const { return page->findChild<QStackedWidget*>()->currentWidget()->objectName(); }

    // Declared first, since members are built in this order: the clock turns 21:30 local time into
    // an instant and the shop is made for that day, both after the zone is set.
    test::FixedTimeZone zone{"Asia/Kolkata"};
    test::FakeClock clock{QDateTime(kDay, QTime(21, 30)).toMSecsSinceEpoch()};
    test::ReportScreenShop shop{kDay};
    // Two screens deep, so canPop holds at the start; one pop brings it to 1, which is how a test
    // sees that the page was left.
    int depth = 2;
    QStringList opened;
    // Last, so that it is destroyed first: the page keeps a reference to the clock, and its
    // callbacks reach into the members above. Optional, because the setup has to be complete
    // before the page is built.
    std::optional<ReportsPage> page;
};

TEST(ReportsScreen, OpensOnTodaysSalesReadingOnlyTodaysBills) {
    Screen screen;
    screen.open();
    ReportsPage& page = *screen.page;
    EXPECT_EQ(page.findChild<QLabel*>("reports_title")->text(), QStringLiteral("Sales Report"));
    ASSERT_EQ(screen.shop.periodsRead->size(), 1u);
    EXPECT_EQ(screen.shop.periodsRead->front().from, QDateTime(kDay, QTime(0, 0)));
    // Today's read runs past midnight: from 14 December 00:00 to 15 December 05:59:59.999. That is
    // 30 hours, short of a week, hence the single read. The rows below must still all be dated the
    // 14th.
    EXPECT_EQ(screen.shop.periodsRead->front().to, QDateTime(kDay.addDays(1), QTime(6, 0)).addMSecs(-1));
    ASSERT_TRUE(page.result());
    EXPECT_EQ(page.result()->type, ReportType::sales);
    for (const QStringList& row : page.result()->rows) {
        const auto bill = std::find_if(screen.shop.bills.cbegin(), screen.shop.bills.cend(),
                                       [&](const Bill& b) { return b.billNo == row.front(); });
        // Ends the test before the iterator is dereferenced, should a row carry a number the shop
        // does not have.
        ASSERT_NE(bill, screen.shop.bills.cend());
        EXPECT_EQ(bill->createdAt.date(), kDay);
    }
    EXPECT_EQ(page.findChild<QLabel*>("reports_row_count")->text(),
              QStringLiteral("%1 rows").arg(page.result()->rows.size()));
    EXPECT_TRUE(page.findChild<QToolButton*>("reports_export")->isEnabled());
    EXPECT_EQ(page.filters().datePreset, ReportDatePreset::today);

    Screen month([](ReportsPage::Setup& setup) { setup.monthRange = true; });
    month.open();
    EXPECT_EQ(month.page->filters().datePreset, ReportDatePreset::thisMonth);
    // The month takes several reads, so its start is looked for among all of them, not in the
    // first.
    EXPECT_EQ(earliestRead(*month.shop.periodsRead, 0), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
}

TEST(ReportsScreen, AFailingRepositoryIsAnEmptySourceAndAThrowingStoreShowsTheErrorView) {
    Screen failing([](ReportsPage::Setup& setup) {
        // A returned Failure from the bills counts as no bills: the report is empty and no error
        // shows. An exception, as from the sessions below, puts up the error view instead.
        setup.sources.bills = [](const BillPeriod&) -> std::expected<QList<Bill>, Failure> {
            return std::unexpected(CacheFailure("bills unreadable"));
        };
    });
    failing.open();
    ASSERT_TRUE(failing.page->result());
    EXPECT_TRUE(failing.page->result()->rows.isEmpty());
    EXPECT_FALSE(failing.page->error());

    // Captured by reference, so the same page can fail first and succeed later. It is declared
    // before the Screen and so outlives the source that reads it.
    bool broken = true;
    Screen throwing([&](ReportsPage::Setup& setup) {
        // Copied before the entry is replaced; the wrapper forwards to the fixture's own source
        // once `broken` is off.
        auto sessions = setup.sources.sessions;
        setup.sources.sessions = [&broken, sessions](const BillPeriod& period) {
            if (broken) throw std::runtime_error("restaurant_days: bad frame");
            return sessions(period);
        };
    });
    throwing.open();
    EXPECT_EQ(throwing.bodyName(), QStringLiteral("reports_error"));
    EXPECT_EQ(throwing.page->findChild<QLabel*>("reports_error_text")->text(),
              QStringLiteral("restaurant_days: bad frame"));
    EXPECT_FALSE(throwing.page->findChild<QToolButton*>("reports_export")->isEnabled());
    broken = false;
    // A pull reloads quietly: the bundle comes, but the error stays until a reload that is not quiet.
    throwing.page->loadData(true);
    // No read has succeeded yet, so the bundle is null until the quiet reload delivers one. Its
    // arrival proves that the reload ran; settled() then covers the computation after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return throwing.page->bundle() != nullptr; }, 5000));
    ASSERT_TRUE(throwing.settled());
    EXPECT_EQ(throwing.bodyName(), QStringLiteral("reports_error"));
    QTest::mouseClick(throwing.page->findChild<QPushButton*>("reports_retry"), Qt::LeftButton);
    ASSERT_TRUE(throwing.settled());
    EXPECT_FALSE(throwing.page->error());
    EXPECT_TRUE(throwing.page->result());
}

TEST(ReportsScreen, StockMovementsThatCannotBeReadShowTheErrorViewNotAPeriodWithoutMovements) {
    bool broken = true;
    Screen screen([&](ReportsPage::Setup& setup) {
        auto movements = setup.sources.movements;
        setup.sources.movements =
            [&broken, movements](const BillPeriod& period) -> std::expected<QList<StockMovement>, Failure> {
            // Unlike the bills, a Failure returned here is not taken for an empty list: its
            // message reaches the error text behind "Could not read stock movements.", and no
            // bundle is kept.
            if (broken) return std::unexpected(CacheFailure("stock_movements_index: unreadable chunk"));
            return movements(period);
        };
    });
    screen.open();
    EXPECT_EQ(screen.bodyName(), QStringLiteral("reports_error"));
    EXPECT_EQ(screen.page->findChild<QLabel*>("reports_error_text")->text(),
              QStringLiteral("Could not read stock movements. stock_movements_index: unreadable chunk"));
    EXPECT_FALSE(screen.page->bundle());
    EXPECT_FALSE(screen.page->findChild<QToolButton*>("reports_export")->isEnabled());
    broken = false;
    QTest::mouseClick(screen.page->findChild<QPushButton*>("reports_retry"), Qt::LeftButton);
    ASSERT_TRUE(screen.settled());
    EXPECT_FALSE(screen.page->error());
    ASSERT_TRUE(screen.page->bundle());
    EXPECT_FALSE(screen.page->bundle()->stockMovements.isEmpty());
}

TEST(ReportsScreen, WithoutTheReportsRightNothingIsReadAndTheScreenIsLeft) {
    Screen denied([](ReportsPage::Setup& setup) { setup.mayReadReports = [] { return false; }; });
    denied.page->show();
    // Waits for the pop, not for settled(): nothing is loaded, so the loading flag keeps its
    // initial true and settled() would use up its ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return denied.depth == 1; }, 5000));
    EXPECT_TRUE(denied.shop.periodsRead->empty());
    EXPECT_TRUE(denied.page->isLoading());
    EXPECT_EQ(lastToast()->type, ToastType::error);
    EXPECT_EQ(lastToast()->message, QStringLiteral("You don't have permission to view reports."));
    EXPECT_FALSE(denied.page->findChild<QToolButton*>("reports_filters")->isEnabled());
}

// Computations that finish when the test says, in any order.
struct HeldWorker {
    // The returned function keeps `this`, so a HeldWorker is declared before the Screen that uses
    // it. The promise is shared because QPromise cannot be copied, while finish() copies the pair
    // out.
    ReportsPage::Worker worker() {
        return [this](std::function<ComputedReport()> work) {
            auto promise = std::make_shared<QPromise<ComputedReport>>();
            promise->start();
            pending.push_back({promise, std::move(work)});
            return promise->future();
        };
    }
    // Runs the work on the test's thread and then completes its future; the result has to be added
    // before finish(), as a finished promise takes no more. Entries are never removed, so an index
    // keeps meaning the same computation, in the order the page asked.
    void finish(std::size_t at) {
        auto [promise, work] = pending[at];
        promise->addResult(work());
        promise->finish();
    }
    std::deque<std::pair<std::shared_ptr<QPromise<ComputedReport>>, std::function<ComputedReport()>>> pending;
};

TEST(ReportsScreen, OnlyTheNewestComputationChangesWhatIsShown) {
    HeldWorker held;
    Screen screen([&](ReportsPage::Setup& setup) { setup.worker = held.worker(); });
    screen.page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.pending.size() == 1; }, 5000));
    screen.page->chooseType(ReportType::itemSales);
    screen.page->chooseType(ReportType::gst);
    // Entry 0 is the computation of the first load, 1 the item sales, 2 the GST report. No event
    // loop runs between the two choices, so each one hands its work over at once, without waiting
    // for the one before.
    ASSERT_EQ(held.pending.size(), 3u);
    held.finish(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.page->result().has_value(); }, 5000));
    EXPECT_EQ(screen.page->result()->type, ReportType::gst);
    held.finish(1);
    held.finish(0);
    // The late results must change nothing, so there is no condition to wait for; running the
    // event loop gives them their chance to arrive before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.page->result()->type, ReportType::gst);
    EXPECT_FALSE(screen.page->isComputing());
}

TEST(ReportsScreen, AWorkerThatFailsLeavesTheComputationToTheScreenThread) {
    Screen screen([](ReportsPage::Setup& setup) {
        // The return type is written out because a body that only throws would deduce void, which
        // does not fit Worker. The throw comes from the call itself, before there is a future, and
        // the page must still reach a result.
        setup.worker = [](std::function<ComputedReport()>) -> QFuture<ComputedReport> {
            throw std::runtime_error("no thread");
        };
    });
    screen.open();
    ASSERT_TRUE(screen.page->result());
    EXPECT_EQ(screen.page->result()->type, ReportType::sales);
}

TEST(ReportsScreen, CategoriesMoveToTheirFirstTypeAndTheRestaurantOnlyShowsForADiningShop) {
    Screen screen;
    screen.open();
    ReportsPage& page = *screen.page;
    EXPECT_FALSE(page.categories().contains(ReportCategory::restaurant));
    const std::pair<ReportCategory, ReportType> firsts[] = {{ReportCategory::payments, ReportType::payment},
                                                            {ReportCategory::gst, ReportType::gst},
                                                            {ReportCategory::inventory, ReportType::stock}};
    for (const auto& [category, type] : firsts) {
        page.chooseCategory(category);
        ASSERT_TRUE(screen.settled());
        EXPECT_EQ(page.type(), type);
        EXPECT_EQ(page.result()->type, type);
    }
    // The category already holding the chosen type keeps the type and the result.
    page.chooseType(ReportType::hsnSummary);
    ASSERT_TRUE(screen.settled());
    // The sort serves as a marker: it is still there if the table was left alone and gone if a new
    // result was put in.
    page.table().model().tapHeader(0);
    // A copy, because result() returns a reference into the page and would otherwise be compared
    // with itself.
    const ReportResult shown = *page.result();
    page.chooseCategory(ReportCategory::gst);
    EXPECT_FALSE(page.isComputing());
    EXPECT_EQ(page.result(), shown);
    EXPECT_EQ(page.table().model().sortColumn(), 0);
    // Tapping the chosen card again computes again and drops the sort.
    QTest::mouseClick(page.findChild<QAbstractButton*>(QStringLiteral("reports_type_%1").arg(int(ReportType::hsnSummary))),
                      Qt::LeftButton);
    // Checked right after the click, before settled() runs the event loop and lets the computation
    // end.
    EXPECT_TRUE(page.isComputing());
    EXPECT_FALSE(page.table().model().sortColumn());
    ASSERT_TRUE(screen.settled());

    Screen dining([](ReportsPage::Setup& setup) { setup.showsRestaurant = [] { return true; }; });
    // This page is never shown: categories() answers from the setup without a load.
    EXPECT_TRUE(dining.page->categories().contains(ReportCategory::restaurant));
}

TEST(ReportsScreen, AWiderPeriodReadsTheBillsAgainAndANarrowerOneComputesFromTheBundle) {
    Screen screen;
    screen.open();
    ReportsPage& page = *screen.page;
    std::size_t reads = screen.shop.periodsRead->size();
    // With the 14th a Monday, this week starts at the very instant already read for today. The
    // bills must be read again all the same, as the loaded period does not cover the whole week.
    page.applyFilters(page.filters().copyWith({.datePreset = ReportDatePreset::thisWeek}));
    ASSERT_TRUE(screen.settled());
    ASSERT_GT(screen.shop.periodsRead->size(), reads);
    EXPECT_EQ(earliestRead(*screen.shop.periodsRead, reads), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));  // a Monday
    // Taken anew before each change, so that only the reads this change causes are counted.
    reads = screen.shop.periodsRead->size();
    page.applyFilters(page.filters().copyWith({.datePreset = ReportDatePreset::thisMonth}));
    ASSERT_TRUE(screen.settled());
    EXPECT_GT(screen.shop.periodsRead->size(), reads);
    reads = screen.shop.periodsRead->size();
    const qsizetype monthRows = page.result()->rows.size();
    // The 13th lies inside the month just loaded, so the count of reads must stand still. Fewer
    // rows than the month, but more than none, show that the bundle was filtered and not merely
    // emptied.
    page.applyFilters(page.filters().copyWith({.datePreset = ReportDatePreset::yesterday}));
    ASSERT_TRUE(screen.settled());
    EXPECT_EQ(screen.shop.periodsRead->size(), reads);
    EXPECT_LT(page.result()->rows.size(), monthRows);
    EXPECT_GT(page.result()->rows.size(), 0);
}

TEST(ReportsScreen, FiltersAppliedWhileTheFirstLoadRunsGetTheBillsOfTheirPeriod) {
    Screen screen;
    screen.page->show();  // the load has begun, and serves the screen between weeks
    screen.page->applyFilters(screen.page->filters().copyWith({.datePreset = ReportDatePreset::thisMonth}));
    ASSERT_TRUE(screen.settled());
    EXPECT_EQ(earliestRead(*screen.shop.periodsRead, 0), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    // Equal sizes show that the bills read for today before the change were neither lost nor kept
    // a second time beside the month's.
    EXPECT_EQ(screen.page->bundle()->bills.size(), screen.shop.bills.size());  // the whole week of the fixture
    EXPECT_EQ(screen.page->filters().datePreset, ReportDatePreset::thisMonth);
}

TEST(ReportsScreen, ALongPeriodIsReadInWeeksNewestFirstWithoutGapsOrOverlaps) {
    // There is no Screen here to set the zone, and the local times below depend on it.
    test::FixedTimeZone zone("Asia/Kolkata");
    const BillPeriod month{.from = QDateTime(QDate(2026, 12, 1), QTime(0, 0)),
                           .to = QDateTime(QDate(2027, 1, 1), QTime(6, 0)).addMSecs(-1)};
    const QList<BillPeriod> weeks = reportBillWeeks(month);
    // The period is 31 days and 6 hours long: four full weeks cover 28 days, and the remaining 3
    // days and 6 hours need a fifth piece.
    ASSERT_EQ(weeks.size(), 5);
    EXPECT_EQ(weeks.front().to, month.to);
    EXPECT_EQ(weeks.back().from, month.from);
    for (qsizetype i = 0; i < weeks.size(); ++i) {
        // Both ends belong to a piece, so a full week measures 604,799,999 ms from first to last.
        // A piece may be shorter, as a period is seldom a whole number of weeks.
        EXPECT_LE(weeks[i].from.msecsTo(weeks[i].to), 7LL * 86'400'000 - 1);
        // Newest first: each piece ends one millisecond before the piece listed ahead of it
        // begins, so no bill falls between two pieces or into both.
        if (i > 0) {
            EXPECT_EQ(weeks[i].to.addMSecs(1), weeks[i - 1].from);
        }
    }
    const BillPeriod day{.from = month.from, .to = month.from.addDays(1).addMSecs(-1)};
    EXPECT_EQ(reportBillWeeks(day).size(), 1);
}

TEST(ReportsScreen, HeldCartsBecomeSnapshotsWithTheirDiscounts) {
    struct Case {
        const char* name;
        HeldTicket ticket;
        double total;
        QStringList names;
        QList<double> rates;
    };
    // Worked through: 2 × 50 is 100, and a blank name becomes "Item". A 150 % discount stops at
    // 100 %, so the tea costs 0 and the total is the 20 of the dal. A flat 500 off 80 stops at 0,
    // yet the line keeps its rate of 80. Two at 100 less 10 % make 180, halved to 90; the line's
    // rate of 90 carries its own discount but not the bill's.
    const Case cases[] = {
        {"blank name", {.lines = {{.quantity = 2, .name = "   ", .price = 50}}}, 100, {"Item"}, {50}},
        {"line discount above 100 %",
         {.lines = {{.quantity = 1, .discountPercent = 150, .name = "Tea", .price = 80}, {.quantity = 1, .name = " Dal ", .price = 20}}},
         20, {"Tea", "Dal"}, {0, 20}},
        {"flat bill discount above the lines",
         {.lines = {{.quantity = 1, .name = "Tea", .price = 80}}, .discountType = DiscountType::flat, .discountValue = 500},
         0, {"Tea"}, {80}},
        {"percent bill discount",
         {.lines = {{.quantity = 2, .discountPercent = 10, .name = "Oil", .price = 100}}, .discountType = DiscountType::percent,
          .discountValue = 50},
         90, {"Oil"}, {90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeldOrderSnapshot snapshot = heldOrderSnapshot(c.ticket);
        EXPECT_DOUBLE_EQ(snapshot.total, c.total);
        QStringList names;
        QList<double> rates;
        for (const HeldOrderLine& line : snapshot.lines) {
            names.append(line.name);
            rates.append(line.rate);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(rates, c.rates);
    }
    // Held carts that cannot be read leave the estimates empty and the rest of the screen working.
    Screen screen([](ReportsPage::Setup& setup) {
        // An exception here is absorbed, whereas one from the sessions source brings up the error
        // view: the bundle still arrives, with no held orders but with its bills.
        setup.sources.heldTickets = []() -> QList<HeldTicket> { throw std::runtime_error("held_carts_v2 unreadable"); };
    });
    screen.open();
    EXPECT_FALSE(screen.page->error());
    EXPECT_TRUE(screen.page->bundle()->heldOrders.isEmpty());
    EXPECT_FALSE(screen.page->bundle()->bills.isEmpty());
}

TEST(ReportsScreen, TappedItemsOpenTheBillOrTheOpenTableOrSayWhatIsMissing) {
    Screen screen;
    screen.open();
    ReportsPage& page = *screen.page;
    ReportTableModel& model = page.table().model();
    const QString billNo = page.result()->rows.front().front();
    // Put straight into the table's model, so the rows are known: an unknown bill first, then a
    // real one. The page's own result and bundle stay as loaded, and the bill is found there. The
    // counts "2" and "3" are made up; the sheet is checked against the bill's lines.
    model.setResult({.type = ReportType::sales, .columns = {"Bill", "Items"}, .rows = {{"INV-77", "2"}, {billNo, "3"}}});
    page.openPurchasedItems(0);
    EXPECT_EQ(lastToast()->type, ToastType::warning);
    EXPECT_EQ(lastToast()->message, QStringLiteral("Bill INV-77 not found"));
    EXPECT_EQ(page.findChild<ReportItemsSheet*>(), nullptr);
    page.openPurchasedItems(1);
    auto* sheet = page.findChild<ReportItemsSheet*>();
    ASSERT_NE(sheet, nullptr);
    const Bill& bill = *std::find_if(screen.shop.bills.cbegin(), screen.shop.bills.cend(),
                                     [&](const Bill& b) { return b.billNo == billNo; });
    double total = 0;
    // The sheet's total is the plain sum of price times quantity over the lines.
    for (const BillLineItem& line : bill.items) total += line.price * line.quantity;
    EXPECT_EQ(sheet->findChild<QLabel*>("reports_items_count")->text(),
              QStringLiteral("%1 item%2").arg(bill.items.size()).arg(bill.items.size() == 1 ? "" : "s"));
    EXPECT_EQ(sheet->findChild<QLabel*>("reports_items_total")->text(),
              QStringLiteral("Total  \u20B9") + QString::number(total, 'f', 2));
    QTest::mouseClick(sheet->findChild<QPushButton*>("reports_items_view_bill"), Qt::LeftButton);
    EXPECT_EQ(screen.opened, QStringList{billNo});
    // The sheet is a child of the page, so findChild would go on finding it: the check for no
    // sheet below would fail, and the open table's sheet could be mistaken for this one.
    delete sheet;

    // The page's chosen type is still sales; the tap follows the type of the result in the table,
    // and so looks for an open table and not for a bill.
    model.setResult({.type = ReportType::runningOrders, .columns = {"Table", "Items"}, .rows = {{"T2", "0"}, {"T1", "2"}, {}}});
    page.openPurchasedItems(0);
    EXPECT_EQ(lastToast()->message, QStringLiteral("No open order for T2"));
    page.openPurchasedItems(2);  // an empty row: nothing
    page.openPurchasedItems(9);  // beyond the rows: nothing
    EXPECT_EQ(page.findChild<ReportItemsSheet*>(), nullptr);
    page.openPurchasedItems(1);
    sheet = page.findChild<ReportItemsSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("reports_items_total")->text(), QStringLiteral("Total  \u20B9180.00"));
    // An open table has no bill yet, so its sheet offers none to view.
    EXPECT_EQ(sheet->findChild<QPushButton*>("reports_items_view_bill"), nullptr);
}

// Records each export or print it is handed, with the screen it may speak over, and ends it when
// the test says so.
struct ScriptedExport {
    ReportExporting exporting() {
        return {.exportReport = [this](QPointer<QWidget> screen, ReportFilters, ReportResult result, QString shop,
                                       bool pdf) -> QCoro::Task<> {
                    asked.append(QStringLiteral("%1 %2 %3").arg(pdf ? "pdf" : "excel", shop).arg(result.rows.size()));
                    over = screen;
                    // A fresh promise for each export, so one helper can serve several in turn.
                    // The coroutine waits on it, which keeps the page exporting until finish().
                    running.emplace();
                    running->start();
                    QFuture<void> done = running->future();
                    co_await done;
                },
                .printDayEnd = [this](QPointer<QWidget> screen, ReportResult result, QString shop) -> QCoro::Task<> {
                    asked.append(QStringLiteral("print %1 %2").arg(shop).arg(int(result.type)));
                    over = screen;
                    // Ends at once, so a print needs no finish(); the co_return is also what makes
                    // this lambda a coroutine.
                    co_return;
                }};
    }
    // Needs an export under way: before the first one there is no promise to finish.
    void finish() { running->finish(); }  // the export is over
    std::optional<QPromise<void>> running;
    QPointer<QWidget> over;
    QStringList asked;
};

TEST(ReportsScreen, ExportAndTheDayEndPrintAreHandedTheReportOnShow) {
    ScriptedExport scripted;
    Screen screen([&](ReportsPage::Setup& setup) {
        setup.exporting = scripted.exporting();
        setup.shopName = [] { return std::optional<QString>(QStringLiteral("Green Leaf Mart")); };
    });
    screen.open();
    ReportsPage& page = *screen.page;
    auto* exportButton = page.findChild<QToolButton*>("reports_export");
    const auto choose = [&](const char* name) {
        // A closed dialog awaiting deletion is still a child of the page, and findChild could
        // return its button in place of the new dialog's. Deferred deletions are sent explicitly
        // so that it is gone first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dialog closed before
        QTest::mouseClick(exportButton, Qt::LeftButton);
        auto* choice = page.findChild<QPushButton*>(name);
        // Leaves only this lambda; the test goes on after a missing button, marked as failed.
        ASSERT_NE(choice, nullptr) << name;
        QTest::mouseClick(choice, Qt::LeftButton);
    };
    choose("reports_export_excel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isExporting(); }, 5000));
    EXPECT_FALSE(exportButton->isEnabled()) << "one export at a time";
    EXPECT_EQ(scripted.over, &page);
    scripted.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isExporting(); }, 5000));
    EXPECT_TRUE(exportButton->isEnabled());
    choose("reports_export_pdf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isExporting(); }, 5000));
    scripted.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.isExporting(); }, 5000));
    const QString rows = QString::number(page.result()->rows.size());
    EXPECT_EQ(scripted.asked, (QStringList{"excel Green Leaf Mart " + rows, "pdf Green Leaf Mart " + rows}));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_EQ(page.findChild<QPushButton*>("reports_print_day_end"), nullptr) << "only the day end prints";
    // Closes the dialog without a choice, so nothing is added to `asked` and the day-end print is
    // its third entry.
    QTest::keyClick(page.findChild<QWidget*>("reports_export_dialog"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.chooseType(ReportType::dayEnd);
    ASSERT_TRUE(screen.settled());
    choose("reports_print_day_end");
    // Waits for the entry, not for the exporting flag: the scripted print ends as soon as it
    // starts, so the flag might never be seen raised.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.asked.size() == 3; }, 5000));
    EXPECT_EQ(scripted.asked.back(), QStringLiteral("print Green Leaf Mart %1").arg(int(ReportType::dayEnd)));
}

}  // namespace
}  // namespace morvane
