#include "features/home/domain/dashboard_metrics.h"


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

}  // namespace morvane
