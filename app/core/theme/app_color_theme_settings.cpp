/*
 * Keeps the chosen scheme in the settings box and in one process-wide notifier. hydrate copies the
 * box into the notifier without writing; setScheme goes the other way, then calls onChanged.
 */
#include "core/theme/app_color_theme_settings.h"

#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"

namespace morvane {
namespace {

constexpr const char* kSchemeKey = "app_color_scheme_v1";

QString storedId() {
    return settingText(StowboxDatabase::settingsBox().get(kSchemeKey));
}

}  // namespace

ValueNotifier<AppColorSchemeId>& AppColorThemeSettings::listenable() {
    static ValueNotifier<AppColorSchemeId> notifier(AppColorSchemeId::navy);
    return notifier;
}

void AppColorThemeSettings::hydrate() {
    listenable().setValue(AppColorSchemeId::fromId(storedId()));
}

void AppColorThemeSettings::setScheme(AppColorSchemeId scheme) {
    // Both tests are needed: a stored "blue" hydrates to azure, yet choosing azure must still
    // replace the old name.
    if (scheme == current() && storedId() == scheme.id()) return;
    StowboxDatabase::settingsBox().put(kSchemeKey, scheme.id().toStdString());
    listenable().setValue(scheme);
    if (onChanged) onChanged();
}

}  // namespace morvane
