// Export of the report on show as an XLSX workbook or an A4 landscape PDF, made off the screen
// thread into the program's private export folder and named by the report and the day.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/order/data/reports/gstr1_portal_json.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/order/domain/reports/report_result.h"

namespace morvane {

class Clock;

// Each export writes over the file of the same report, day and format. Failures (the folder, the
// worker, the file) are thrown as std::runtime_error with the reason the user is shown.
class ReportExportService final {
public:
    struct Dependencies {
        QString folder;      // the user's alone: made with mode 0700 when missing
        const Clock& clock;  // the "Generated" time and the file's date
    };

    explicit ReportExportService(Dependencies dependencies);

    // The whole report in its own order: a search or sort of the table does not reach the file.
    QCoro::Task<QString> exportExcel(ReportFilters filters, ReportResult result, QString shopName);
    QCoro::Task<QString> exportPdf(ReportFilters filters, ReportResult result, QString shopName);

    // GSTR-1 of the filing's month as the GST portal's JSON file ("GSTR_1_2026-05.json") and as
    // the portal's Excel workbook ("GSTR_1_2026-05.xlsx"). A return that cannot be filed is
    // thrown with the reason.
    QCoro::Task<QString> exportGstr1Json(Gstr1Filing filing);
    QCoro::Task<QString> exportGstr1Workbook(Gstr1Filing filing);

    // "Sales_Report_2026-12-14": the report's file base and today's date.
    QString fileBaseName(const ReportResult& result) const;

private:
    QString pathFor(const ReportResult& result, const char* extension) const;
    QString gstr1PathFor(const Gstr1Filing& filing, const char* extension) const;

    Dependencies m_deps;
};

}  // namespace morvane
