/*
 * Turns a scheme into its five accent colours by using the scheme's enum value as an index into a
 * constant table, so the rows and the enum must change together. Nothing is cached: each lookup
 * builds fresh QColor values.
 */
#include "core/theme/app_accent_colors.h"

#include <QtGlobal>

#include <array>

namespace morvane {
namespace {

// Values are 0xAARRGGBB; the leading FF in every row makes each accent opaque, and fromRgba keeps
// that alpha.
struct AccentRgb {
    QRgb primary, primaryDark, primaryLight, primarySoft, primaryBorder;
};

// In the order of AppColorSchemeId.
constexpr std::array<AccentRgb, AppColorSchemeId::kCount> kAccents = {{
    {0xFFF57C00, 0xFFE65100, 0xFFFF9800, 0xFFFFF3E6, 0xFFFED7AA},  // saffron
    {0xFF1E4B6B, 0xFF163A54, 0xFF3D7A9E, 0xFFEEF4F8, 0xFFC5D7E3},  // navy
    {0xFF0F766E, 0xFF0D5C56, 0xFF2A9B92, 0xFFF0FAF9, 0xFFB7E0DC},  // teal
    {0xFF2563EB, 0xFF1D4ED8, 0xFF3B82F6, 0xFFEEF4FF, 0xFFBFDBFE},  // azure
    {0xFF3D4A5C, 0xFF2A3340, 0xFF5B6B7E, 0xFFF2F4F6, 0xFFD0D5DC},  // graphite
    {0xFF8B3A4A, 0xFF6F2E3B, 0xFFA85A68, 0xFFF8F1F2, 0xFFE4C9CE},  // wine
    {0xFFC2410C, 0xFF9A3412, 0xFFEA580C, 0xFFFFF7ED, 0xFFFDBA74},  // copper
    {0xFF166534, 0xFF14532D, 0xFF15803D, 0xFFF0FDF4, 0xFFBBF7D0},  // forest
}};

}  // namespace

AppAccentColors AppAccentColors::of(AppColorSchemeId scheme) {
    // Navy, for example, has value 1 and reads the second row.
    const AccentRgb& rgb = kAccents[scheme.value()];
    return {QColor::fromRgba(rgb.primary), QColor::fromRgba(rgb.primaryDark),
            QColor::fromRgba(rgb.primaryLight), QColor::fromRgba(rgb.primarySoft),
            QColor::fromRgba(rgb.primaryBorder)};
}

}  // namespace morvane
