// The Day End report as the short slip the counter printer gives at closing: plain lines, laid
// out on paper by the print service.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "features/order/domain/reports/report_result.h"

namespace morvane {

class DayEndSlip final {
public:
    DayEndSlip() = delete;

    static constexpr qsizetype kLabelWidth = 22;  // characters of a row's label that fit beside its amount

    // The shop (or "Morvane"), "DAY END", the time of printing, a rule, "label  amount" for every
    // row of two cells or more, a rule, and "Net  " with the summary's net when it has one.
    static QStringList lines(const ReportResult& result, const QString& shopName, const QDateTime& printedAt);
};

}  // namespace morvane
