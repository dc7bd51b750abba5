// A report's amounts read grouped on screen and paper; codes, counts and quantities read as stored.
#include "features/order/domain/reports/report_cell_text.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ReportCellText, OnlyAmountsOutsideCodeColumnsAreGrouped) {
    struct Case {
        const char* column;
        const char* cell;
        const char* shown;
    };
    const Case cases[] = {
        {"Total", "1234567.50", "12,34,567.50"},
        {"Net", "-123456.00", "-1,23,456.00"},
        {"Amount", "999.00", "999.00"},
        {"Qty", "1250.5", "1250.5"},     // a quantity in its shortest form is no amount
        {"Invoices", "12345", "12345"},  // a count
        {"Margin", "12.5%", "12.5%"},
        {"Invoice", "1234567.89", "1234567.89"},  // a number that names a bill keeps its digits
        {"HSN/SAC", "100000.00", "100000.00"},
        {"Payment", "CASH ₹100.00", "CASH ₹100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(shownReportCell(QString::fromUtf8(c.column), QString::fromUtf8(c.cell)),
                  QString::fromUtf8(c.shown));
    }
}

}  // namespace
}  // namespace morvane
