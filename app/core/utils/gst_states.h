// The states and union territories by their GST state codes, the first two digits of a GSTIN.
#pragma once

#include <QString>

namespace morvane {

// "Karnataka" for "29"; empty for a code that names no state.
QString gstStateName(const QString& code);
// As the GST portal's templates write a place of supply, "29-Karnataka"; the code alone when it
// names no state, and empty for none.
QString gstPlaceOfSupplyText(const QString& code);

}  // namespace morvane
