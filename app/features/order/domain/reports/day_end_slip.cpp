#include "features/order/domain/reports/day_end_slip.h"

#include "features/order/domain/reports/report_rules.h"

namespace morvane {

QStringList DayEndSlip::lines(const ReportResult& result, const QString& shopName, const QDateTime& printedAt) {
    const QString rule(16, QLatin1Char('-'));
    const QString shop = shopName.trimmed();
    QStringList lines{shop.isEmpty() ? QStringLiteral("Morvane") : shop, QStringLiteral("DAY END"),
                      report_rules::dt(printedAt), rule};
    for (const QStringList& row : result.rows)
        if (row.size() >= 2) lines.append(row[0].left(kLabelWidth) + QStringLiteral("  ") + row[1]);
    lines.append(rule);
    if (result.summary.contains(QStringLiteral("Net")))
        lines.append(QStringLiteral("Net  ") + result.summary.value(QStringLiteral("Net")));
    return lines;
}

}  // namespace morvane
