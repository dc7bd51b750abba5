#include "core/theme/app_text_colors.h"

#include "core/theme/app_fixed_colors.h"
#include "core/theme/contrast.h"

namespace morvane {

AppTextColors AppTextColors::of(const AppAccentColors& accent) {
    using C = AppFixedColors;
    const QColor surface = C::color(C::kSurface);
    // Accent text sits on white, on the page and on the soft accent; moved until it reads on the
    // darkest of them, it reads on all three.
    QColor primary = readableOn(accent.primary, C::color(C::kPageBackground));
    primary = readableOn(primary, accent.primarySoft);
    return {readableOn(surface, accent.primary), primary, readableOn(accent.primaryDark, accent.primarySoft),
            readableOn(C::color(C::kHint), surface)};
}

}  // namespace morvane
