// What each report is called: its title, as the Reports screen's header and the exports show it,
// and the base of its export file names.
#pragma once

#include <QString>

#include "features/order/domain/reports/report_type.h"

namespace morvane {

QString reportTitle(ReportType type);     // "Sales Report"
QString reportFileBase(ReportType type);  // "Sales_Report": letters, digits and "_" only

}  // namespace morvane
