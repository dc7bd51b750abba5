// The units an item is sold in, as the screens and receipts show them.
#pragma once

#include <QString>

namespace morvane {

// The stored unit ("pcs", "kg", "box", ...) in the language of the screens: the units the item
// form offers have a rendering each; any other unit, one a shop typed itself, shows as stored.
// The stored text is never changed: it is what the quantity rules and exports read.
QString shownUnit(const QString& unit);

}  // namespace morvane
