// The counter's figures: today's and this month's takings and today's bill count, from the bills
// of the month and the time it is. Pure; never fails.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/bill.h"

namespace morvane {

// Sums of the bills of the local calendar day and month of one moment. Bills of the same date in
// another year are in neither; a bill dated later the same day counts.
struct SalesWindow {
    double todaySales = 0;
    double monthSales = 0;
    int todayBillCount = 0;

    // Voided bills add nothing; credit notes add their negative totals. No figure is rounded:
    // the screens round when they show them.
    static SalesWindow of(const QList<Bill>& bills, const QDateTime& now);

    friend bool operator==(const SalesWindow&, const SalesWindow&) = default;
};

}  // namespace morvane
