// The accent colour of each business type's card at sign-up.
#pragma once

#include <QColor>
#include <QString>

namespace morvane {

// Opaque; bakery and retail follow the colour scheme (its primaryDark and primary accents), any
// id without a colour of its own gets the general type's.
QColor businessTypeColor(const QString& id);

}  // namespace morvane
