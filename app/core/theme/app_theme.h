// The app's one light theme: the language's font, a palette and one style sheet, built from the
// accent that is current when it is built.
#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

#include "core/i18n/app_language_settings.h"

class QApplication;

namespace morvane {

struct AppThemeData {
    QFont font;  // the body text: the language's typeface at 15 px, weight 500
    QPalette palette;
    QString styleSheet;
};

class AppTheme final {
public:
    AppTheme() = delete;

    static AppThemeData themeFor(AppLang lang);
    // The palette of the current accent over the fixed colours.
    static QPalette colorScheme();

    // Restyles every open window of the application at once with themeFor(lang); the first call
    // loads the font files.
    static void apply(QApplication& app, AppLang lang);
};

}  // namespace morvane
