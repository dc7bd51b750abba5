// The Day End report as the short slip the counter printer gives at closing: plain lines at the
// paper's width, laid on paper by the print service.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "features/order/domain/reports/report_result.h"

namespace morvane {

class DayEndSlip final {
public:
    DayEndSlip() = delete;

    // The shop (or "Morvane"), "DAY END", the time of printing, a rule, then every row of two
    // cells or more as its label and its amount right-aligned at `charsPerLine` (a label too long
    // for the line goes on over the lines before its amount, whole), and a rule. The net is its row.
    static QStringList lines(const ReportResult& result, const QString& shopName, const QDateTime& printedAt,
                             int charsPerLine);
};

}  // namespace morvane
