#include "features/order/presentation/reports/day_end_print.h"

#include <exception>

#include "core/widgets/app_toast.h"
#include "features/order/domain/reports/day_end_slip.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

QCoro::Task<> printDayEnd(QPointer<QWidget> screen, std::optional<ReportResult> result, QString shopName,
                          QDateTime printedAt, int charsPerLine, PlainLinesPrint print) {
    if (!result || result->type != ReportType::dayEnd) co_return;
    PrintJobResult printed;
    try {
        printed = co_await print(DayEndSlip::lines(*result, shopName, printedAt, charsPerLine));
    } catch (const std::exception& error) {
        // The print service answers every failure with a result; anything else is still only a
        // failed print, never a screen taken down.
        printed = PrintJobResult::failure(QString::fromUtf8(error.what()), std::nullopt);
    }
    if (!screen) co_return;
    if (printed.succeeded())
        AppToast::success(screen, t(QStringLiteral("Day end sent to the printer")));
    else
        AppToast::error(screen, printed.message);
}

}  // namespace morvane
