/*
 * Lays out a day-end report as fixed-width text lines. A heading with the shop name and print time
 * comes first, then the report's rows between two rules. Each row's label is wrapped to the width,
 * and its amount stands flush right on the label's last line, or on its own line when it does not
 * fit.
 */
#include "features/order/domain/reports/day_end_slip.h"

#include "features/order/domain/reports/report_cell_text.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane {

namespace {

constexpr qsizetype kGap = 2;  // spaces at least between a label and its amount

// The label's words over as many lines as they need, a word longer than a line over several.
QStringList wrapped(const QString& label, qsizetype width) {
    QStringList lines;
    QString line;
    for (QString word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() <= width) {
            line += QLatin1Char(' ') + word;
            continue;
        }
        if (!line.isEmpty()) lines.append(line);
        // Needs a width of at least 1 to end; at width 10 a 23-character word gives two full lines
        // and leaves 3 characters for the next words to join.
        while (word.size() > width) {
            lines.append(word.left(width));
            word.remove(0, width);
        }
        line = word;
    }
    // Added even when empty, so that rowLines can rely on a last line.
    lines.append(line);
    return lines;
}

QStringList rowLines(const QString& label, const QString& amount, qsizetype width) {
    QStringList lines = wrapped(label, width);
    QString& last = lines.last();
    if (last.size() + kGap + amount.size() <= width)
        last = last.leftJustified(width - amount.size()) + amount;
    else
        lines.append(amount.rightJustified(width));
    return lines;
}

}  // namespace

QStringList DayEndSlip::lines(const ReportResult& result, const QString& shopName, const QDateTime& printedAt,
                              int charsPerLine) {
    const QString rule(charsPerLine, QLatin1Char('-'));
    const QString shop = shopName.trimmed();
    QStringList lines{shop.isEmpty() ? QStringLiteral("Morvane") : shop, QStringLiteral("DAY END"),
                      report_rules::dt(printedAt), rule};
    for (const QStringList& row : result.rows)
        if (row.size() >= 2)
            lines.append(rowLines(row[0], shownReportCell(result.columns.value(1), row[1]), charsPerLine));
    lines.append(rule);
    return lines;
}

}  // namespace morvane
