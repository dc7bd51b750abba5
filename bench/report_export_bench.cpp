// Report files of a busy year (bench_report_year.h): the XLSX of the year's bill register
// (about 99,000 rows) and the PDF of its first 10,000 rows, each made by the export service off
// the screen thread, and the Day End of the year's last day on its slip. Goals: the workbook
// under 5 s, the PDF under 10 s, and the screen thread never held for more than 50 ms meanwhile
// ("screen_hold_ms": the longest wait of a 5 ms timer on the screen thread while the file is made).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include "bench/report_year.h"
#include "core/utils/clock.h"
#include "features/order/data/reports/report_export_service.h"
#include "features/order/domain/reports/day_end_slip.h"
#include "features/order/domain/reports/report_engine.h"
#include "tests/support/started_task.h"

namespace {

using namespace morvane;
using namespace morvane::bench;

const ReportResult& yearRegister() {
    static const ReportResult result = ReportEngine::generate(busyReportYear(), reportYearFilters(), reportYearLastInstant(), ReportType::sales);
    return result;
}

// Runs the export to its end on the screen thread's event loop, noting its longest stall.
template <class Export>
void measureExport(benchmark::State& state, Export startExport) {
    QTemporaryDir scratch;
    SystemClock clock;
    ReportExportService exports{{.folder = scratch.filePath("exports"), .clock = clock}};
    double longestHold = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestHold = std::max(longestHold, double(sinceTick.restart()));
        });
        sinceTick.start();
        ticks.start();
        test::StartedTask<QString> running(startExport(exports));
        const QString path = running.result();
        ticks.stop();
        bytes = QFileInfo(path).size();
    }
    state.counters["screen_hold_ms"] = longestHold;
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_WorkbookOfAYearOfBills(benchmark::State& state) {
    const ReportResult& result = yearRegister();
    measureExport(state, [&](ReportExportService& exports) { return exports.exportExcel(reportYearFilters(), result, "Shop"); });
    state.counters["rows"] = double(result.rows.size());
}
BENCHMARK(BM_WorkbookOfAYearOfBills)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PdfOf10000Bills(benchmark::State& state) {
    ReportResult result = yearRegister();
    result.rows = result.rows.mid(0, 10'000);
    measureExport(state, [&](ReportExportService& exports) { return exports.exportPdf(reportYearFilters(), result, "Shop"); });
    state.counters["rows"] = double(result.rows.size());
}
BENCHMARK(BM_PdfOf10000Bills)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DayEndSlipOfTheLastDay(benchmark::State& state) {
    for (auto _ : state) {
        const ReportResult dayEnd = ReportEngine::generate(busyReportYear(), ReportFilters{}, reportYearLastInstant(), ReportType::dayEnd);
        benchmark::DoNotOptimize(DayEndSlip::lines(dayEnd, QStringLiteral("Shop"), reportYearLastInstant(), 32));
    }
    state.SetLabel("Day End over 100,000 bills, then its slip");
}
BENCHMARK(BM_DayEndSlipOfTheLastDay)->Unit(benchmark::kMillisecond);

}  // namespace
