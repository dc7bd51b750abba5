// The Reports screen over one year of a busy shop (100,000 bills of 5 lines, bench/report_year.h),
// its sources in memory: the first report from opening (on today, on this month, and the whole
// year applied), a change of report with the year loaded, a keystroke in the search of the year's
// 100,000-row sales register and a sort of it. Each also reports the longest the screen thread
// went without serving its events ("stall_ms"). Goals: first report under 2 s, report change
// under 300 ms, keystroke under 100 ms, sort under 200 ms, no stall over 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

#include "bench/report_year.h"
#include "features/order/domain/reports/report_engine.h"
#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/reports_page.h"
#include "tests/support/fake_clock.h"

namespace {

using namespace morvane;

// The store reads a stretch of time through its index by day; here, by halving over the times.
ReportSources yearSources() {
    const ReportDataBundle& year = bench::busyReportYear();
    static const std::vector<qint64> newestFirst = [&year] {
        std::vector<qint64> times;
        for (const Bill& bill : year.bills) times.push_back(bill.createdAt.toMSecsSinceEpoch());
        return times;
    }();
    return {
        .bills = [&year](const BillPeriod& period) -> std::expected<QList<Bill>, Failure> {
            const auto later = std::greater<>();
            const auto first = std::lower_bound(newestFirst.begin(), newestFirst.end(), period.to.toMSecsSinceEpoch(), later);
            const auto last = std::upper_bound(first, newestFirst.end(), period.from.toMSecsSinceEpoch(), later);
            return year.bills.mid(first - newestFirst.begin(), last - first);
        },
        .products =
            [&year] {
                return std::expected<std::vector<Product>, Failure>(
                    std::vector<Product>(year.products.begin(), year.products.end()));
            },
        .expenses =
            [&year] {
                return std::expected<std::vector<Expense>, Failure>(
                    std::vector<Expense>(year.expenses.begin(), year.expenses.end()));
            },
        .movements = [&year](const BillPeriod& period) -> std::expected<QList<StockMovement>, Failure> {
            QList<StockMovement> kept;
            for (const StockMovement& movement : year.stockMovements)
                if (movement.createdAt >= period.from && movement.createdAt <= period.to)
                    kept.append(movement);
            return kept;
        },
        .payments = [] { return std::expected<QList<CustomerPayment>, Failure>(QList<CustomerPayment>{}); },
        .customerDues = {},
        .purchases =
            [&year] { return std::expected<std::vector<PurchaseInvoice>, Failure>(year.purchaseInvoices); },
        .supplierPayments = {},
        .sessions = [](const BillPeriod&) { return QList<TableSession>{}; },
        .tables = [] { return QList<DiningTable>{}; },
        .lotsOnHand = [&year] { return year.lotsOnHand; },
        .heldTickets = [] { return QList<HeldTicket>{}; },
    };
}

// Serves the event loop until `done`, noting the longest gap between two turns of a 1 ms timer.
class StallProbe {
public:
    StallProbe() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    // `blocking` runs at once, on the screen thread, and counts as one stall.
    double run(const std::function<void()>& blocking, const std::function<bool()>& done) {
        QElapsedTimer chunk;
        chunk.start();
        blocking();
        m_longest = chunk.nsecsElapsed() / 1e6;
        m_last.start();
        m_timer.start();
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        m_timer.stop();
        tick();
        return m_longest;
    }

private:
    void tick() {
        m_longest = std::max(m_longest, m_last.nsecsElapsed() / 1e6);
        m_last.restart();
    }
    QTimer m_timer;
    QElapsedTimer m_last;
    double m_longest = 0;
};

test::FakeClock& yearClock() {
    static test::FakeClock clock(bench::reportYearLastInstant().toMSecsSinceEpoch());
    return clock;
}

ReportsPage::Setup yearSetup(bool monthRange) {
    return {.sources = yearSources(), .clock = yearClock(), .mayReadReports = [] { return true; }, .monthRange = monthRange};
}

bool settled(const ReportsPage& page) { return !page.isLoading() && !page.isComputing() && page.result(); }

void BM_ReportsScreenFirstReport(benchmark::State& state, bool monthRange, bool wholeYear) {
    bench::busyReportYear();
    double stall = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        ReportsPage page(yearSetup(monthRange));
        page.resize(1440, 900);
        StallProbe probe;
        stall = std::max(stall, probe.run([&] { page.show(); }, [&] { return settled(page); }));
        if (wholeYear)
            stall = std::max(stall, probe.run([&] { page.applyFilters(bench::reportYearFilters()); },
                                              [&] { return settled(page) && page.result()->rows.size() > 90'000; }));
        rows = page.result()->rows.size();
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = stall;
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_ReportsScreenFirstReport, today, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReportsScreenFirstReport, thisMonth, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReportsScreenFirstReport, wholeYear, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportsScreenChangeOfReportOverAYear(benchmark::State& state) {
    ReportsPage page(yearSetup(false));
    page.resize(1440, 900);
    page.show();
    while (!settled(page)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    page.applyFilters(bench::reportYearFilters());
    while (!settled(page)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const ReportType types[] = {ReportType::itemSales, ReportType::gst, ReportType::dayEnd, ReportType::sales,
                                ReportType::hsnSummary, ReportType::profitLoss};
    std::size_t next = 0;
    double stall = 0;
    for (auto _ : state) {
        const ReportType type = types[next++ % std::size(types)];
        StallProbe probe;
        stall = std::max(stall, probe.run([&] { page.chooseType(type); }, [&] { return settled(page); }));
    }
    state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_ReportsScreenChangeOfReportOverAYear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The year's sales register in the table, as the screen shows it.
ReportTableArea& yearRegister() {
    static ReportTableArea* area = [] {
        auto* made = new ReportTableArea;
        made->resize(1400, 600);
        made->show();
        made->model().setResult(ReportEngine::generate(bench::busyReportYear(), bench::reportYearFilters(),
                                                       bench::reportYearLastInstant(), ReportType::sales));
        QCoreApplication::processEvents();
        return made;
    }();
    return *area;
}

void BM_ReportTableKeystrokeOver100kRows(benchmark::State& state) {
    ReportTableArea& area = yearRegister();
    auto* search = area.findChild<QLineEdit*>("reports_row_search");
    const QString typed = QStringLiteral("customer 17");
    int at = 0;
    for (auto _ : state) {
        at = at % int(typed.size()) + 1;
        search->setText(typed.left(at));  // one more letter, then back to the first
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(area.model().result().rows.size());
    search->clear();
}
BENCHMARK(BM_ReportTableKeystrokeOver100kRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportTableSortOver100kRows(benchmark::State& state) {
    ReportTableArea& area = yearRegister();
    const int columns[] = {1, 8, 2};  // the date, the total and the customer
    std::size_t next = 0;
    for (auto _ : state) {
        area.model().tapHeader(columns[next++ % std::size(columns)]);
        QCoreApplication::processEvents();
    }
    area.model().clearSort();
}
BENCHMARK(BM_ReportTableSortOver100kRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
