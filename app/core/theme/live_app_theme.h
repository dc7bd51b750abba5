// Keeps the application's theme on the current language and colour scheme while it lives.
#pragma once

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_color_scheme_id.h"
#include "core/utils/value_notifier.h"

class QApplication;

namespace morvane {

// Applies the theme at once and again on every change of either setting, so open windows restyle
// without a restart. The application must outlive it.
class LiveAppTheme final {
public:
    explicit LiveAppTheme(QApplication& app);
    ~LiveAppTheme();
    LiveAppTheme(const LiveAppTheme&) = delete;
    LiveAppTheme& operator=(const LiveAppTheme&) = delete;

private:
    void apply();

    QApplication& m_app;
    ValueNotifier<AppLang>::ListenerId m_languageListener;
    ValueNotifier<AppColorSchemeId>::ListenerId m_schemeListener;
};

}  // namespace morvane
