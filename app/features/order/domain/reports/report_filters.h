// The user's choices for a report, and the calendar rules of its period.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "features/order/domain/payment_method.h"

namespace morvane {

enum class ReportDatePreset { today, yesterday, thisWeek, thisMonth, custom };
enum class InvoiceStatusFilter { all, completed, cancelled };

QString reportDatePresetLabel(ReportDatePreset preset);       // "This Week"
QString invoiceStatusFilterLabel(InvoiceStatusFilter status);  // "Completed"
QString paymentFilterLabel(PaymentMethod method);            // "Credit" for a due

// A start included and an end left out, in local time.
using ReportPeriod = std::pair<QDateTime, QDateTime>;

// The changes copyWith makes: a field that is not given keeps its value. Product, category and
// payment method are removed only through their clear flags, which win over a value given with them.
struct ReportFiltersChange {
    std::optional<ReportDatePreset> datePreset{};
    std::optional<QDateTime> customStart{};
    std::optional<QDateTime> customEnd{};
    std::optional<QString> customerQuery{};
    std::optional<QString> productId{};
    std::optional<QString> category{};
    std::optional<PaymentMethod> paymentMethod{};
    std::optional<InvoiceStatusFilter> invoiceStatus{};
    std::optional<int> dayCutoffHour{};
    bool clearProduct = false;
    bool clearCategory = false;
    bool clearPayment = false;
};

// Deliberately without equality: the screen tells a new filter set by it being a new copy.
struct ReportFilters {
    ReportDatePreset datePreset = ReportDatePreset::today;
    std::optional<QDateTime> customStart{};  // only its calendar date counts
    std::optional<QDateTime> customEnd{};    // inclusive; only its calendar date counts
    QString customerQuery{};                 // part of a customer's name or mobile
    std::optional<QString> productId{};
    std::optional<QString> category{};  // an empty text counts as none
    std::optional<PaymentMethod> paymentMethod{};
    InvoiceStatusFilter invoiceStatus = InvoiceStatusFilter::completed;
    int dayCutoffHour = 6;  // when a business day begins, for the cut-off day report only

    static ReportFilters thisMonthDefaults();

    // The period at `now`. A day is exactly 24 hours; the month comes from the calendar.
    ReportPeriod dateRange(const QDateTime& now) const;
    // The header lines an export prints above the report.
    QStringList describe(const QDateTime& now) const;
    ReportFilters copyWith(const ReportFiltersChange& change) const;

    bool hasCategory() const { return category.has_value() && !category->isEmpty(); }
};

}  // namespace morvane
