// The rows of a two-sided ledger (day book, party ledger), collected in any order and listed
// newest first.
#pragma once

#include <QDateTime>
#include <QStringList>

#include <utility>
#include <vector>

#include "features/order/domain/reports/report_result.h"

namespace morvane::reports {

struct DatedLine {
    QDateTime at;
    double in = 0;   // money in, or what a customer is credited with
    double out = 0;  // money out, or what a customer is debited
    QStringList row;
};

// Moves the lines' rows into `result`, newest first, and gives the sums of in and of out.
std::pair<double, double> appendNewestFirst(std::vector<DatedLine>& lines, ReportResult& result);

}  // namespace morvane::reports
