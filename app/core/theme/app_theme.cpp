/*
 * Builds the theme as plain values, then hands it to the application. themeFor gathers font,
 * palette and style sheet; colorScheme lays the accent, and text colours derived to read on it,
 * over the fixed colours; apply loads the fonts, builds once and sets the parts in order. The
 * accent is read while building, so a theme built earlier keeps its old accent and must be built
 * again after a change of scheme.
 */
#include "core/theme/app_theme.h"

#include <QApplication>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_style_sheet.h"
#include "core/theme/app_text_colors.h"

namespace morvane {

AppThemeData AppTheme::themeFor(AppLang lang) {
    QFont font(AppFonts::family(AppFonts::forLanguage(lang)));
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    return {font, colorScheme(), appStyleSheet(AppColorThemeSettings::accent())};
}

QPalette AppTheme::colorScheme() {
    using C = AppFixedColors;
    const AppAccentColors accent = AppColorThemeSettings::accent();
    const AppTextColors text = AppTextColors::of(accent);
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, C::color(C::kPageBackground));
    set(QPalette::WindowText, C::color(C::kText));
    set(QPalette::Base, C::color(C::kSurface));
    set(QPalette::AlternateBase, C::color(C::kPageBackground));
    set(QPalette::Text, C::color(C::kText));
    set(QPalette::PlaceholderText, text.hint);
    set(QPalette::Button, C::color(C::kSurface));
    set(QPalette::ButtonText, C::color(C::kText));
    set(QPalette::BrightText, C::color(C::kSurface));
    set(QPalette::Highlight, accent.primary);
    set(QPalette::HighlightedText, text.onPrimary);
    set(QPalette::Link, text.primary);
    set(QPalette::LinkVisited, text.primaryOnSoft);
    set(QPalette::ToolTipBase, C::color(C::kText));
    set(QPalette::ToolTipText, C::color(C::kSurface));
    set(QPalette::Light, C::color(C::kSurface));
    set(QPalette::Midlight, C::color(C::kPageBackground));
    set(QPalette::Mid, C::color(C::kBorder));
    set(QPalette::Dark, C::color(C::kSecondaryText));
    set(QPalette::Shadow, C::color(C::kShadow));
    // Has to follow the calls above: QPalette::All writes the disabled group too and would
    // overwrite the hint colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, C::color(C::kHint));
    }
    return palette;
}

void AppTheme::apply(QApplication& app, AppLang lang) {
    // Comes before themeFor so that the family it names is already registered when the font is put
    // to use.
    AppFonts::ensureLoaded();
    const AppThemeData theme = themeFor(lang);
    app.setFont(theme.font);
    app.setPalette(theme.palette);
    // The style sheet last: setting it repolishes every widget, which then reads font and palette.
    app.setStyleSheet(theme.styleSheet);
}

}  // namespace morvane
