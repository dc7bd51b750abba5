// A bill's number as a scanned barcode or a search compares it: letters and digits only.
#pragma once

#include <QString>

namespace morvane {

// Letters and digits only, in capitals.
QString normalizeBillCode(const QString& code);

}  // namespace morvane
