// A bill's number as a scanned barcode or a search compares it: letters and digits only.
#pragma once

#include <QString>

namespace morvane {

// Letters and digits only, in capitals.
QString normalizeBillCode(const QString& code);

// Whether a bill numbered `billNo`, printed before as `provisionalNo` (empty: never renamed),
// answers to `wanted`, a normalised code.
bool billAnswersTo(const QString& billNo, const QString& provisionalNo, const QString& wanted);

}  // namespace morvane
