// The app's live theme on the whole application for as long as the scope lives, for tests that
// draw screens as the program shows them; the plain look comes back after it, so later tests
// in the same program see none of it.
#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "core/theme/live_app_theme.h"

namespace morvane::test {

class AppThemeScope final {
public:
    AppThemeScope() = default;
    ~AppThemeScope() {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    AppThemeScope(const AppThemeScope&) = delete;
    AppThemeScope& operator=(const AppThemeScope&) = delete;

private:
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();
    LiveAppTheme m_theme{*qApp};
};

}  // namespace morvane::test
