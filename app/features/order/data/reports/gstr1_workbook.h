// GSTR-1 of one month as the Excel workbook of the GST portal's Returns Offline Tool: one sheet
// per table, named and laid out as the tool's template ("GSTR1_Excel_Workbook_Template", gst.gov.in,
// Downloads > Offline Tools > Returns Offline Tool) lays them out, so the tool imports it as it
// stands: the sheet's title in its first row, its column headers in the fourth, in the template's
// order, and the data from the fifth.
#pragma once

#include <QList>

#include "features/order/data/reports/report_workbook.h"
#include "features/order/domain/reports/gstr1_return.h"

namespace morvane {

// The template's row of the column headers, counted from 0.
inline constexpr int kGstr1HeaderRow = 3;

// b2b, b2cl, b2cs, cdnr, cdnur, hsn and docs, in that order, each with its rows.
QList<WorkbookSheet> gstr1WorkbookSheets(const reports::Gstr1Return& ret);

}  // namespace morvane
