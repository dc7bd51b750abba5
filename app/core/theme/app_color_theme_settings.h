// The colour scheme the user picked, where it is kept, and who is told when it changes.
#pragma once

#include <functional>

#include "core/theme/app_accent_colors.h"
#include "core/theme/app_color_scheme_id.h"
#include "core/utils/value_notifier.h"

namespace morvane {

// The scheme lives in the box "settings" under "app_color_scheme_v1" as its id, written only by
// setScheme. Everything runs on the UI thread. The write reaches the box before the notifier
// changes, so a listener that reads the setting finds the new scheme stored; a box write error
// (stowbox::StowboxError) reaches the caller with the scheme unchanged.
class AppColorThemeSettings final {
public:
    AppColorThemeSettings() = delete;

    static AppColorSchemeId current() { return listenable().value(); }
    // Navy until `hydrate` runs; tells its listeners on every change of scheme.
    static ValueNotifier<AppColorSchemeId>& listenable();
    // The accent of the current scheme, read afresh by whatever draws now.
    static AppAccentColors accent() { return AppAccentColors::of(current()); }

    // Reads the stored scheme; run once at start, right after the language is read. An empty,
    // missing or unknown id gives navy.
    static void hydrate();
    // The user's choice from the colour page. The scheme that is both current and stored
    // already writes nothing and tells no one.
    static void setScheme(AppColorSchemeId scheme);

    // Called after every change made by setScheme, so views built outside a listener of
    // `listenable` read the new accent. Empty until the start sets it.
    inline static std::function<void()> onChanged;
};

}  // namespace morvane
