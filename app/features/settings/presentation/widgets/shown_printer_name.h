// A printer's name as the screens show it: the names the program gives a printer itself are
// shown in the screens' language, a name the shop typed as it was typed.
#pragma once

#include <QString>

namespace morvane {

QString shownPrinterName(const QString& stored);

}  // namespace morvane
