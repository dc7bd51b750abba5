// The current scheme's accent colours, for code that draws and wants one colour by its role.
#pragma once

#include <QColor>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_text_colors.h"

namespace morvane {

// Each call reads the scheme that is current now; keep none of them across a scheme change.
struct AppPalette final {
    AppPalette() = delete;

    static QColor primary() { return AppColorThemeSettings::accent().primary; }
    static QColor primaryDark() { return AppColorThemeSettings::accent().primaryDark; }
    static QColor primaryLight() { return AppColorThemeSettings::accent().primaryLight; }
    static QColor primarySoft() { return AppColorThemeSettings::accent().primarySoft; }
    static QColor primaryBorder() { return AppColorThemeSettings::accent().primaryBorder; }

    // Text colours of the current scheme that read at 4.5:1 (AppTextColors).
    static AppTextColors text() { return AppTextColors::of(AppColorThemeSettings::accent()); }
};

}  // namespace morvane
