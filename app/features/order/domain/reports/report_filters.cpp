// Report periods, their header lines and filter copies.
#include "features/order/domain/reports/report_filters.h"

#include <QDate>
#include <QTime>

namespace morvane {

namespace {

// Turns the user's report choices into a half-open local-time period and into the text lines that
// describe it. dateRange reduces the given moment to its local date, then builds both ends from
// local midnights; describe calls it and prints the result with the label functions. Filter sets
// are plain values, so copyWith leaves its source untouched and returns a changed copy.
constexpr qint64 kDaySecs = 86'400;

QDateTime midnightOf(const QDate& date) {
    return QDateTime(date, QTime(0, 0));
}

QDate localDateOf(const QDateTime& at) {
    // Converting before taking the date matters: 20:00 UTC on 31 March is already 1 April at
    // UTC+05:30.
    return at.toLocalTime().date();
}

QString slashDate(const QDateTime& at) {
    return localDateOf(at).toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QString paymentFilterLabel(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash: return QStringLiteral("Cash");
    case PaymentMethod::upi: return QStringLiteral("UPI");
    case PaymentMethod::card: return QStringLiteral("Card");
    case PaymentMethod::due: return QStringLiteral("Credit");
    case PaymentMethod::split: return QStringLiteral("Split");
    }
    // Reached only for a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator lacks a label.
    return {};
}

QString reportDatePresetLabel(ReportDatePreset preset) {
    switch (preset) {
    case ReportDatePreset::today: return QStringLiteral("Today");
    case ReportDatePreset::yesterday: return QStringLiteral("Yesterday");
    case ReportDatePreset::thisWeek: return QStringLiteral("This Week");
    case ReportDatePreset::thisMonth: return QStringLiteral("This Month");
    case ReportDatePreset::custom: return QStringLiteral("Custom");
    }
    return {};
}

QString invoiceStatusFilterLabel(InvoiceStatusFilter status) {
    switch (status) {
    case InvoiceStatusFilter::all: return QStringLiteral("All");
    case InvoiceStatusFilter::completed: return QStringLiteral("Completed");
    case InvoiceStatusFilter::cancelled: return QStringLiteral("Cancelled");
    }
    return {};
}

ReportFilters ReportFilters::thisMonthDefaults() {
    return ReportFilters{.datePreset = ReportDatePreset::thisMonth};
}

// dayCutoffHour plays no part here; periods run from midnight.
ReportPeriod ReportFilters::dateRange(const QDateTime& now) const {
    const QDate day = localDateOf(now);
    const QDateTime today = midnightOf(day);
    switch (datePreset) {
    case ReportDatePreset::today: return {today, today.addSecs(kDaySecs)};
    case ReportDatePreset::yesterday: return {today.addSecs(-kDaySecs), today};
    case ReportDatePreset::thisWeek: {
        // dayOfWeek() is 1 for Monday and 7 for Sunday, so weeks start on Monday: a Wednesday (3)
        // goes back 2 days.
        const QDateTime start = today.addSecs(-kDaySecs * (day.dayOfWeek() - 1));
        return {start, start.addSecs(7 * kDaySecs)};
    }
    case ReportDatePreset::thisMonth: {
        const QDate first(day.year(), day.month(), 1);
        // Starting from day 1, addMonths always lands on the first of the next month, and December
        // rolls over to 1 January.
        return {midnightOf(first), midnightOf(first.addMonths(1))};
    }
    case ReportDatePreset::custom: {
        // A missing start means today, and a missing end means the start day alone.
        const QDate startDay = customStart ? localDateOf(*customStart) : day;
        const QDate lastDay = customEnd ? localDateOf(*customEnd) : startDay;
        // The chosen last day is inclusive, so a day is added to get the excluded end.
        return {midnightOf(startDay), midnightOf(lastDay).addSecs(kDaySecs)};
    }
    }
    return {today, today.addSecs(kDaySecs)};
}

QStringList ReportFilters::describe(const QDateTime& now) const {
    const auto [start, end] = dateRange(now);
    // The excluded end is moved back a day to print the last day covered: June ends at 1 July
    // 00:00 and shows 30/06.
    QStringList lines{QStringLiteral("Period: %1 (%2 \u2013 %3)")
                          .arg(reportDatePresetLabel(datePreset), slashDate(start),
                               slashDate(end.addSecs(-kDaySecs)))};
    const QString query = customerQuery.trimmed();
    if (!query.isEmpty()) lines.append(QStringLiteral("Customer: ") + query);
    if (productId) lines.append(QStringLiteral("Product filter applied"));
    if (hasCategory()) lines.append(QStringLiteral("Category: ") + *category);
    if (paymentMethod) lines.append(QStringLiteral("Payment: ") + paymentFilterLabel(*paymentMethod));
    lines.append(QStringLiteral("Status: ") + invoiceStatusFilterLabel(invoiceStatus));
    return lines;
}

ReportFilters ReportFilters::copyWith(const ReportFiltersChange& change) const {
    ReportFilters next = *this;
    if (change.datePreset) next.datePreset = *change.datePreset;
    if (change.customStart) next.customStart = change.customStart;
    if (change.customEnd) next.customEnd = change.customEnd;
    // Tests presence, not content, so giving an empty text clears the query.
    if (change.customerQuery) next.customerQuery = *change.customerQuery;
    if (change.productId) next.productId = change.productId;
    if (change.category) next.category = change.category;
    if (change.paymentMethod) next.paymentMethod = change.paymentMethod;
    if (change.invoiceStatus) next.invoiceStatus = *change.invoiceStatus;
    if (change.dayCutoffHour) next.dayCutoffHour = *change.dayCutoffHour;
    // The clear flags must come after the assignments above to win over them.
    if (change.clearProduct) next.productId.reset();
    if (change.clearCategory) next.category.reset();
    if (change.clearPayment) next.paymentMethod.reset();
    return next;
}

}  // namespace morvane
