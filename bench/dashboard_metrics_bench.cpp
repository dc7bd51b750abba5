// The dashboard's figures over a year of a busy counter: 73,000 bills of 5 lines each, 200 a day,
// over 2,000 products, newest first as the bill store gives them. Worked out afresh (a new bill
// reloads the list), asked again for a repaint of the same list, and again when the day turns.
#include <benchmark/benchmark.h>

#include <QDateTime>

#include "features/home/domain/dashboard_metrics.h"

namespace {

using namespace morvane;

constexpr int kBills = 365 * 200;
constexpr int kBillsPerDay = 200;
constexpr int kLines = 5;

const QDateTime& lastDay() {
    static const QDateTime last(QDate(2026, 3, 15), QTime(20, 0));
    return last;
}

const QList<Bill>& yearOfBills() {
    static const QList<Bill> bills = [] {
        QList<Bill> made;
        made.reserve(kBills);
        for (int n = 0; n < kBills; ++n) {
            // n = 0 is the newest: the day's bills spread over twelve hours of trading.
            const QDateTime at = lastDay().addDays(-(n / kBillsPerDay)).addSecs(-(n % kBillsPerDay) * 216);
            Bill bill{.id = QStringLiteral("bill-%1").arg(n), .createdAt = at};
            for (int i = 0; i < kLines; ++i) {
                const int product = (n * 7 + i * 13) % 2000;
                bill.items.append({.productId = QStringLiteral("product-%1").arg(product),
                                   .name = QStringLiteral("Basmati rice premium %1 kg").arg(product % 5 + 1),
                                   .price = 40.0 + product % 300,
                                   .quantity = 1.0 + i % 3,
                                   .discountPercent = static_cast<double>(i % 2) * 5});
                bill.total += bill.items.back().unitNet() * bill.items.back().quantity;
            }
            bill.isVoided = n % 97 == 0;
            made.append(std::move(bill));
        }
        return made;
    }();
    return bills;
}

void BM_DashboardMetricsOfANewList(benchmark::State& state) {
    const QList<Bill>& bills = yearOfBills();
    for (auto _ : state) benchmark::DoNotOptimize(DashboardMetrics::from(bills, lastDay()));
    state.SetLabel("73,000 bills, 365,000 lines");
}
BENCHMARK(BM_DashboardMetricsOfANewList)->Unit(benchmark::kMillisecond);

void BM_DashboardMetricsOfTheSameListAgain(benchmark::State& state) {
    const QList<Bill>& bills = yearOfBills();
    DashboardMetricsCache cache;
    cache.metricsFor(bills, lastDay());
    for (auto _ : state) benchmark::DoNotOptimize(cache.metricsFor(bills, lastDay()));
    state.SetLabel("a repaint: 73,000 bills cached");
}
BENCHMARK(BM_DashboardMetricsOfTheSameListAgain)->Unit(benchmark::kMicrosecond);

void BM_DashboardMetricsWhenTheDayTurns(benchmark::State& state) {
    const QList<Bill>& bills = yearOfBills();
    DashboardMetricsCache cache;
    cache.metricsFor(bills, lastDay());
    int day = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache.metricsFor(bills, lastDay().addDays(++day)));
    state.SetLabel("sales windows again over 73,000 bills");
}
BENCHMARK(BM_DashboardMetricsWhenTheDayTurns)->Unit(benchmark::kMillisecond);

}  // namespace
