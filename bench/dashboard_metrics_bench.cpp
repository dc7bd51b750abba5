// The dashboard's figures over the order list's window of a busy counter: a month and a week of
// bills, 200 a day of 5 lines each, newest first as the bill store gives them, worked out afresh as
// every rebuild of the dashboard does.
#include <benchmark/benchmark.h>

#include <QDateTime>

#include "features/home/domain/dashboard_metrics.h"

namespace {

using namespace morvane;

constexpr int kBillsPerDay = 200;
constexpr int kBills = 38 * kBillsPerDay;  // the window at the end of a month
constexpr int kLines = 5;

const QDateTime& lastDay() {
    static const QDateTime last(QDate(2026, 3, 31), QTime(20, 0));
    return last;
}

const QList<Bill>& windowOfBills() {
    static const QList<Bill> bills = [] {
        QList<Bill> made;
        made.reserve(kBills);
        for (int n = 0; n < kBills; ++n) {
            // n = 0 is the newest: the day's bills spread over twelve hours of trading.
            const QDateTime at = lastDay().addDays(-(n / kBillsPerDay)).addSecs(-(n % kBillsPerDay) * 216);
            Bill bill{.id = QStringLiteral("bill-%1").arg(n), .createdAt = at};
            for (int i = 0; i < kLines; ++i) {
                const int product = (n * 7 + i * 13) % 2000;
                BillLineItem line;
                line.productId = QStringLiteral("product-%1").arg(product);
                line.name = QStringLiteral("Basmati rice premium %1 kg").arg(product % 5 + 1);
                line.price = 40.0 + product % 300;
                line.quantity = 1.0 + i % 3;
                bill.total += line.unitNet() * line.quantity;
                bill.items.append(std::move(line));
            }
            bill.isVoided = n % 97 == 0;
            made.append(std::move(bill));
        }
        return made;
    }();
    return bills;
}

void BM_DashboardSalesOfTheWindow(benchmark::State& state) {
    const QList<Bill>& bills = windowOfBills();
    for (auto _ : state) benchmark::DoNotOptimize(SalesWindow::of(bills, lastDay()));
    state.SetLabel("7,600 bills: today's and the month's takings");
}
BENCHMARK(BM_DashboardSalesOfTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace
