/*
 * Sizes report columns in two steps: measure() finds each column's width from its text, then
 * fill() stretches the first to use up spare room.
 */
#include "features/order/presentation/reports/report_column_widths.h"

#include <algorithm>
#include <numeric>

#include "features/order/domain/reports/report_cell_text.h"

namespace morvane {

std::vector<double> ReportColumnWidths::measure(const QStringList& columns, const QList<QStringList>& rows,
                                                const std::vector<int>& shown, const ReportTextMeasurer& measurer) {
    std::vector<double> widths;
    widths.reserve(std::size_t(columns.size()));
    const std::size_t sampled = std::min<std::size_t>(shown.size(), kSampledRows);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        double widest = measurer.headerWidth(columns[c]);
        for (std::size_t r = 0; r < sampled; ++r) {
            const QStringList& row = rows[shown[r]];
            // A row may have fewer cells than there are columns; the missing ones add nothing.
            if (c >= row.size()) continue;
            // Measured as shown: an amount takes its grouping commas on screen.
            for (const QString& line : shownReportCell(columns[c], row[c]).split(QLatin1Char('\n')))
                widest = std::max(widest, measurer.cellWidth(line));
        }
        // Text 40 wide gives 68, raised to 88; text 100 wide gives 128.
        widths.push_back(std::clamp(widest + kPadding, kMin, kMax));
    }
    return widths;
}

std::vector<double> ReportColumnWidths::fill(std::vector<double> widths, double available) {
    // Widths of 100 and 120 with the row padding make 252: with 300 available the first becomes
    // 148, with 200 nothing shrinks.
    const double content = kRowPadding + std::accumulate(widths.begin(), widths.end(), 0.0);
    if (!widths.empty() && available > content) widths.front() += available - content;
    return widths;
}

}  // namespace morvane
