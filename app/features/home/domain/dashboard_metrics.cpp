#include "features/home/domain/dashboard_metrics.h"

#include "features/home/domain/top_seller_tally.h"

namespace morvane {

namespace {

// The bill's local calendar date. A local time holds its date as it stands, so this is read
// without a time-zone conversion for the bills the store gives; another spec is converted.
QDate localDateOf(const QDateTime& at) {
    return at.timeSpec() == Qt::LocalTime ? at.date() : at.toLocalTime().date();
}

}  // namespace

SalesWindow SalesWindow::of(const QList<Bill>& bills, const QDateTime& now) {
    const QDate today = localDateOf(now);
    SalesWindow window;
    for (const Bill& bill : bills) {
        if (bill.isVoided) continue;
        const QDate day = localDateOf(bill.createdAt);
        if (day.year() != today.year() || day.month() != today.month()) continue;
        window.monthSales += bill.total;
        if (day.day() == today.day()) {
            window.todayBillCount += 1;
            window.todaySales += bill.total;
        }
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
