// The colours of what is owed on the party screens: an amount still owed in the accent's dark
// shade, a settled one in teal.
#pragma once

#include <QColor>

#include "core/theme/app_palette.h"

namespace morvane {

inline QColor dueAmountColor() {
    return AppPalette::primaryDark();
}

inline QColor settledAmountColor() {
    return QColor::fromRgba(0xFF00BFA6);
}

}  // namespace morvane
