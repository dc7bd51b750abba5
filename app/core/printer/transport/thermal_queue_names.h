// Which installed print queue is a thermal receipt printer, by its name.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/printer/platform/raw_spooler.h"

namespace morvane {

// In list order, the first queue whose lower-case name holds "pos58", "pos-58" or "morvane 58";
// else the first holding "thermal", "xprinter", "pos-80" or "pos80"; else none.
std::optional<QString> pickThermalQueue(const QList<WindowsInstalledPrinter>& queues);

}  // namespace morvane
