// The app's own look for a screen drawn by a test, and the application's look back for the tests
// after it.
#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "core/theme/live_app_theme.h"

namespace morvane::test {

class InTheAppTheme final {
public:
    InTheAppTheme() = default;
    InTheAppTheme(const InTheAppTheme&) = delete;
    InTheAppTheme& operator=(const InTheAppTheme&) = delete;
    ~InTheAppTheme() {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

private:
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();
    LiveAppTheme m_theme{*qApp};
};

}  // namespace morvane::test
