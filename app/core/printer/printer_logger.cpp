/*
 * Builds the print service's error line and writes it as a Qt warning.
 */
#include "core/printer/printer_logger.h"

#include <QDebug>

namespace morvane {

QString PrinterLogger::line(const QString& message, const QString& error) {
    return QStringLiteral("[PrinterService][ERROR] ") + message + QStringLiteral(" | ") + error;
}

void PrinterLogger::e(const QString& message, const QString& error, const QString& /*stack*/) {
    qWarning().noquote() << line(message, error);
}

QString PrinterLogger::currentError() {
    try {
        // Throws the handled exception again to learn its type. With no exception being handled, a
        // bare throw ends the program.
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace morvane
