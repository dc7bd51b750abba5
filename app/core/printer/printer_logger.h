// The print service's error line on the debug console.
#pragma once

#include <QString>

#include <exception>

namespace morvane {

class PrinterLogger final {
public:
    PrinterLogger() = delete;

    // "[PrinterService][ERROR] <message> | <error>"; a stack, when given, is not written.
    static QString line(const QString& message, const QString& error);
    static void e(const QString& message, const QString& error, const QString& stack = {});
    // The text of the exception being handled, for `e` inside a catch block.
    static QString currentError();
};

}  // namespace morvane
