/*
 * Registers one listener on each setting and applies the theme once; every later change runs apply
 * again with the current language. The destructor removes both listeners, because their callbacks
 * hold a pointer to this object.
 */
#include "core/theme/live_app_theme.h"

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_theme.h"

namespace morvane {

LiveAppTheme::LiveAppTheme(QApplication& app)
    : m_app(app),
      m_languageListener(AppLanguageSettings::listenable().addListener([this] { apply(); })),
      m_schemeListener(AppColorThemeSettings::listenable().addListener([this] { apply(); })) {
    apply();
}

LiveAppTheme::~LiveAppTheme() {
    AppLanguageSettings::listenable().removeListener(m_languageListener);
    AppColorThemeSettings::listenable().removeListener(m_schemeListener);
}

void LiveAppTheme::apply() {
    AppTheme::apply(m_app, AppLanguageSettings::current());
}

}  // namespace morvane
