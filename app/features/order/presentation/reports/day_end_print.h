// "Print day end" of the Reports screen: the Day End report on show goes to the counter printer
// as its slip, and a toast tells how it went.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/printer/models/print_job.h"
#include "features/order/domain/reports/report_result.h"

namespace morvane {

// The print service's plain-lines print (PrinterService::printPlainLines).
using PlainLinesPrint = std::function<QCoro::Task<PrintJobResult>(QStringList lines)>;

// `shopName` is the shop's name, or empty while the shop's details are not loaded. Does nothing
// without a result or for a report other than the Day End. The toast shows over
// `screen` only while it is still open when the print answers: "Day end sent to the printer"
// once the printer took the slip, else the print service's own message as an error. The slip is
// laid out `charsPerLine` characters wide, the paper's.
QCoro::Task<> printDayEnd(QPointer<QWidget> screen, std::optional<ReportResult> result, QString shopName,
                          QDateTime printedAt, int charsPerLine, PlainLinesPrint print);

}  // namespace morvane
