// The Reports screen's export and day-end print as the program runs them.
#pragma once

#include <QString>

#include "features/order/presentation/reports/day_end_print.h"
#include "features/order/presentation/reports/reports_page.h"

namespace morvane {

class Clock;
class FileExport;

// Files are written into `folder` (the program's own) and offered through `files` ("Save as…",
// "Open folder"); the slip goes through `print`, laid out at `paperChars` characters a line, asked
// at each print. Everything outlives the screens.
ReportExporting programReportExporting(QString folder, FileExport& files, const Clock& clock, PlainLinesPrint print,
                                       std::function<int()> paperChars);

}  // namespace morvane
