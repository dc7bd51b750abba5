// The five accent colours of one scheme; everything else on screen keeps the fixed colours.
#pragma once

#include <QColor>

#include "core/theme/app_color_scheme_id.h"

namespace morvane {

struct AppAccentColors {
    QColor primary;        // buttons, selected states, links, icons
    QColor primaryDark;    // text on soft accent backgrounds
    QColor primaryLight;   // lighter accent: gradients, the action text of snack bars
    QColor primarySoft;    // pale backgrounds of selected or accented areas
    QColor primaryBorder;  // borders of accented areas

    static AppAccentColors of(AppColorSchemeId scheme);

    friend bool operator==(const AppAccentColors&, const AppAccentColors&) = default;
};

}  // namespace morvane
