// The colours the app draws text in where its scheme's colours alone would not read at 4.5:1:
// labels on the accent, text in the accent and the hint of empty fields.
#pragma once

#include <QColor>

#include "core/theme/app_accent_colors.h"

namespace morvane {

struct AppTextColors {
    QColor onPrimary;      // labels of filled buttons: white, unless white is too faint on the accent
    QColor primary;        // text in the accent (links, text buttons) on white, the page and primarySoft
    QColor primaryOnSoft;  // primaryDark made to read on primarySoft
    QColor hint;           // placeholders of empty fields, on white

    static AppTextColors of(const AppAccentColors& accent);

    friend bool operator==(const AppTextColors&, const AppTextColors&) = default;
};

}  // namespace morvane
