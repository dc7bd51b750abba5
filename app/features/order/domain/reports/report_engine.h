// Turns the shop's data, the filters, the time and a report type into a report of text cells.
// Pure: static functions over values, no state, safe on any thread; every clock read is `now`.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_type.h"

namespace morvane {

class ReportEngine final {
public:
    ReportEngine() = delete;

    static ReportResult generate(const ReportDataBundle& data, const ReportFilters& filters, const QDateTime& now,
                                 ReportType type);

    // The bills of the period that pass every filter, newest first.
    static QList<Bill> filterBills(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now,
                                   const QHash<QString, Product>& productsById);
    static QList<Expense> filterExpenses(const QList<Expense>& expenses, const ReportFilters& filters,
                                         const QDateTime& now);
    // The purchase stock movements of the period, newest first.
    static QList<StockMovement> filterPurchases(const QList<StockMovement>& movements, const ReportFilters& filters,
                                                const QDateTime& now);
    // The period moved later by the day cut-off hour.
    static ReportPeriod cutoffBounds(const ReportFilters& filters, const QDateTime& now);
};

}  // namespace morvane
