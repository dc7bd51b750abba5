// The counter's figures: today's and this month's takings, today's bill count and the all-time
// best sellers, from the saved bills and the time it is. Pure; never fails.
#pragma once

#include <QDateTime>
#include <QList>

#include <cstdint>

#include "features/home/domain/top_seller_row.h"
#include "features/order/domain/bill.h"

namespace morvane {

// Sums of the bills of the local calendar day and month of one moment. Bills of the same date in
// another year are in neither; a bill dated later the same day counts.
struct SalesWindow {
    double todaySales = 0;
    double monthSales = 0;
    int todayBillCount = 0;

    // Voided bills add nothing; credit notes add their negative totals.
    static SalesWindow of(const QList<Bill>& bills, const QDateTime& now);

    friend bool operator==(const SalesWindow&, const SalesWindow&) = default;
};

struct DashboardMetrics {
    static constexpr int kDefaultTopLimit = 5;

    double todaySales = 0;
    double monthSales = 0;
    int todayBillCount = 0;
    QList<TopSellerRow> topSellers{};  // best first
    double totalQtySold = 0;           // over every row, kept or not

    // No figure is rounded: the screens round when they show them.
    static DashboardMetrics from(const QList<Bill>& bills, const QDateTime& now, int topLimit = kDefaultTopLimit);

    friend bool operator==(const DashboardMetrics&, const DashboardMetrics&) = default;
};

// The figures of the bill list a screen shows, worked out once per list and day: screens ask at
// every rebuild, and a year of bills must not be walked again for a repaint. A list is known by its
// shared data, which the state holder replaces on every reload, so a new bill gives a new list.
class DashboardMetricsCache final {
public:
    DashboardMetrics metricsFor(const QList<Bill>& bills, const QDateTime& now,
                                int topLimit = DashboardMetrics::kDefaultTopLimit);

    // How often each part was worked out, for tests that the cache holds.
    int tallies() const { return m_tallies; }
    int windows() const { return m_windows; }

private:
    bool sameList(const QList<Bill>& bills) const;

    QList<Bill> m_bills;  // held, so its data cannot be freed and reused by another list
    bool m_hasList = false;
    QList<TopSellerRow> m_ranked;
    int m_rankedLimit = -1;
    double m_totalQty = 0;
    SalesWindow m_window;
    std::int64_t m_windowDay = 0;  // Julian day the window was worked out for; 0 for none
    int m_tallies = 0;
    int m_windows = 0;
};

}  // namespace morvane
