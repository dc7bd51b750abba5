// The app's live theme on the whole application for as long as the scope lives, for tests that
// draw screens as the program shows them; the plain look comes back after it, so later tests
// in the same program see none of it.
#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "core/theme/live_app_theme.h"
#include "tests/support/widget_application.h"

namespace morvane::test {

// The application's look as it was, put back when this goes: a test that starts the program,
// whose theme restyles the whole application, leaves later tests the plain look.
class KeptAppLook final {
public:
    KeptAppLook() {
        needApplication();
        m_styleSheet = qApp->styleSheet();
        m_palette = QApplication::palette();
        m_font = QApplication::font();
    }
    ~KeptAppLook() {
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    KeptAppLook(const KeptAppLook&) = delete;
    KeptAppLook& operator=(const KeptAppLook&) = delete;

private:
    QString m_styleSheet;
    QPalette m_palette;
    QFont m_font;
};

class AppThemeScope final {
public:
    AppThemeScope() = default;
    AppThemeScope(const AppThemeScope&) = delete;
    AppThemeScope& operator=(const AppThemeScope&) = delete;

private:
    KeptAppLook m_kept;
    LiveAppTheme m_theme{*qApp};
};

}  // namespace morvane::test
