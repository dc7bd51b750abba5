// The bill history's own narrowing of the searched bills: a date preset or range, the bill's
// status, its payment and its customer; and how a scanned bill barcode finds its bill.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/order/domain/bill.h"
#include "features/order/domain/bill_code.h"

namespace morvane {

enum class BillDatePreset { all, today, week, month, custom };

struct BillDateRange {
    QDateTime start;  // both ends included
    QDateTime end;
    friend bool operator==(const BillDateRange&, const BillDateRange&) = default;
};

struct OrderHistoryFilter {
    static constexpr qint64 kWeekMs = 604'800'000;  // a rolling week, not calendar days

    BillDatePreset preset = BillDatePreset::all;
    std::optional<BillDateRange> range{};  // only read under `custom`
    QString status = QStringLiteral("all");    // "all", "paid", "due", "voided"
    QString payment = QStringLiteral("all");   // "all", "cash", "upi", "card", "due", "split"
    QString customer = QStringLiteral("all");  // "all" or one customer name, compared exactly

    // Any filter other than "all", the date preset included.
    bool narrows() const;
    // The bills that pass every filter at `now` (local time), newest first.
    QList<Bill> apply(const QList<Bill>& bills, const QDateTime& now) const;

    QString dateLabel() const;
    QString statusLabel() const;
    QString paymentLabel() const;
    QString customerLabel() const;

    friend bool operator==(const OrderHistoryFilter&, const OrderHistoryFilter&) = default;
};

// Each trimmed, non-empty customer name once, in plain text order.
QStringList distinctCustomerNames(const QList<Bill>& bills);

// The bills a scanned code names: the number as scanned (any letter case), else the number
// without separators, else (for 4 characters or more) numbers that contain it.
QList<Bill> billsMatchingScannedCode(const QList<Bill>& bills, const QString& trimmedCode);

}  // namespace morvane
