// Two-sided ledger rows.
#include "features/order/domain/reports/dated_lines.h"

#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

// Sorts the caller's vector in place and moves each row out, so the lines' rows must not be read
// afterwards. Rows already in the result stay ahead and are not summed.
std::pair<double, double> appendNewestFirst(std::vector<DatedLine>& lines, ReportResult& result) {
    report_rules::sortNewestFirst(lines, [](const DatedLine& line) -> const QDateTime& { return line.at; });
    double in = 0, out = 0;
    result.rows.reserve(result.rows.size() + static_cast<qsizetype>(lines.size()));
    for (DatedLine& line : lines) {
        in += line.in;
        out += line.out;
        result.rows.append(std::move(line.row));
    }
    return {in, out};
}

}  // namespace morvane::reports
