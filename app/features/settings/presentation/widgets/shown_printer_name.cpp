#include "features/settings/presentation/widgets/shown_printer_name.h"

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString shownPrinterName(const QString& stored) {
    // The store names a paired printer without a name "Counter Printer", and the printer page
    // offers these two until the shop types its own.
    for (const QString& given : {QStringLiteral("Counter Printer"), QStringLiteral("Kitchen Printer")})
        if (stored == given) return t(given);
    return stored;
}

}  // namespace morvane
