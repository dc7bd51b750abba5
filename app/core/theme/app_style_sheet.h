// The one style sheet of the app, made from a scheme's accent over the fixed colours.
#pragma once

#include <QColor>
#include <QString>

#include "core/theme/app_accent_colors.h"

namespace morvane {

QString appStyleSheet(const AppAccentColors& accent);

// A colour as style sheets write it, alpha included: "rgba(30, 75, 107, 102)".
QString styleColor(const QColor& color);
// `color` at `opacity` (0 to 1), whatever its own alpha.
QString styleColor(QColor color, double opacity);

}  // namespace morvane
