#include "features/home/domain/dashboard_metrics.h"

#include "features/home/domain/top_seller_tally.h"

namespace morvane {

SalesWindow SalesWindow::of(const QList<Bill>& bills, const QDateTime& now) {
    // The calendar fields compared as ranges of instants: one pass without a date conversion
    // per bill.
    const QDate today = now.date();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const std::int64_t dayStart = today.startOfDay().toMSecsSinceEpoch();
    const std::int64_t dayEnd = today.addDays(1).startOfDay().toMSecsSinceEpoch();
    const std::int64_t monthStart = firstOfMonth.startOfDay().toMSecsSinceEpoch();
    const std::int64_t monthEnd = firstOfMonth.addMonths(1).startOfDay().toMSecsSinceEpoch();
    SalesWindow window;
    for (const Bill& bill : bills) {
        if (bill.isVoided) continue;
        const std::int64_t at = bill.createdAt.toMSecsSinceEpoch();
        if (at >= dayStart && at < dayEnd) {
            window.todayBillCount += 1;
            window.todaySales += bill.total;
        }
        if (at >= monthStart && at < monthEnd) window.monthSales += bill.total;
    }
    return window;
}

DashboardMetrics DashboardMetrics::from(const QList<Bill>& bills, const QDateTime& now, int topLimit) {
    TopSellerTally tally;
    for (const Bill& bill : bills) tally.addBill(bill);
    const SalesWindow window = SalesWindow::of(bills, now);
    return {.todaySales = window.todaySales,
            .monthSales = window.monthSales,
            .todayBillCount = window.todayBillCount,
            .topSellers = tally.ranked(topLimit),
            .totalQtySold = tally.totalQuantity()};
}

bool DashboardMetricsCache::sameList(const QList<Bill>& bills) const {
    return m_hasList && bills.constData() == m_bills.constData() && bills.size() == m_bills.size();
}

DashboardMetrics DashboardMetricsCache::metricsFor(const QList<Bill>& bills, const QDateTime& now, int topLimit) {
    const bool known = sameList(bills);
    if (!known || topLimit != m_rankedLimit) {
        TopSellerTally tally;
        for (const Bill& bill : bills) tally.addBill(bill);
        m_ranked = tally.ranked(topLimit);
        m_rankedLimit = topLimit;
        m_totalQty = tally.totalQuantity();
        m_tallies += 1;
    }
    const std::int64_t day = now.date().toJulianDay();
    if (!known || day != m_windowDay) {
        m_window = SalesWindow::of(bills, now);
        m_windowDay = day;
        m_windows += 1;
    }
    m_bills = bills;
    m_hasList = true;
    return {.todaySales = m_window.todaySales,
            .monthSales = m_window.monthSales,
            .todayBillCount = m_window.todayBillCount,
            .topSellers = m_ranked,
            .totalQtySold = m_totalQty};
}

}  // namespace morvane
