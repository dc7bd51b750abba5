// Screens drawn in the app's own look to PNGs beside the test program, for a person to look at.
#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

#include "core/theme/live_app_theme.h"

class QWidget;

namespace morvane::test {

// The app's theme while it lives, and the application's own look back for the tests after.
class InTheAppTheme {
public:
    ~InTheAppTheme();

private:
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();
    LiveAppTheme m_theme{*qApp};
};

// Draws `widget` as the window shows it now into `<folder>/<name>.png` beside the test program.
void saveScreenShot(QWidget& widget, const QString& folder, const QString& name);

}  // namespace morvane::test
