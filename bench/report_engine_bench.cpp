// Every report over a year of a busy shop (report_year.h), each for this month and for a one-year
// custom period, and the bill filter alone. Goals: each report under 300 ms, the filter under 50 ms.
#include <benchmark/benchmark.h>

#include <QDateTime>

#include <string>

#include "bench/report_year.h"
#include "features/order/domain/reports/report_engine.h"
#include "features/order/domain/reports/report_selection.h"

namespace {

using namespace morvane;

const QDateTime& lastInstant() { return bench::reportYearLastInstant(); }
const ReportDataBundle& busyYear() { return bench::busyReportYear(); }
ReportFilters yearFilters() { return bench::reportYearFilters(); }

void BM_Report(benchmark::State& state, ReportType type, ReportFilters filters) {
    const ReportDataBundle& data = busyYear();
    qsizetype rows = 0;
    for (auto _ : state) {
        const ReportResult result = ReportEngine::generate(data, filters, lastInstant(), type);
        rows = result.rows.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
}

void BM_BillFilterOfAYear(benchmark::State& state) {
    const ReportDataBundle& data = busyYear();
    QHash<QString, Product> products;
    for (const Product& product : data.products) products.insert(product.id, product);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportEngine::filterBills(data.bills, yearFilters(), lastInstant(), products));
    state.SetLabel("100,000 bills of 500,000 lines");
}
BENCHMARK(BM_BillFilterOfAYear)->Unit(benchmark::kMillisecond);

// What every report runs first: the same filter keeping the bills by address, without copies.
void BM_BillSelectionOfAYear(benchmark::State& state) {
    const ReportDataBundle& data = busyYear();
    report_rules::ProductsById products;
    for (const Product& product : data.products) products.insert(product.id, &product);
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::selectBills(data.bills, yearFilters(), lastInstant(), products));
    state.SetLabel("100,000 bills of 500,000 lines");
}
BENCHMARK(BM_BillSelectionOfAYear)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    for (std::size_t n = 0; n < kReportTypeCount; ++n) {
        const auto type = static_cast<ReportType>(n);
        const std::string name = "BM_Report/" + std::to_string(n);
        benchmark::RegisterBenchmark((name + "/thisMonth").c_str(), BM_Report, type, ReportFilters::thisMonthDefaults())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/year").c_str(), BM_Report, type, yearFilters())
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
