// The stock pill: plenty, low (at or below the reorder level, else 5) and out.
#include "core/widgets/stock_badge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/theme/app_color_theme_settings.h"
#include "core/theme/contrast.h"

namespace morvane {
namespace {

TEST(StockBadgeTest, LevelsFollowTheReorderLevelOrTheDefaultLowMarkOfFive) {
    enum Level { plenty, low, out };
    struct Case {
        double stock;
        int reorderLevel;
        const char* unit;
        const char* text;
        Level level;
    };
    const Case cases[] = {
        {5, 0, "pcs", "5 left", low},  // 5 is not above the default mark
        {6, 0, "pcs", "6", plenty},    {5.5, 5, "pcs", "5.5", plenty},    {5, 5, "pcs", "5 left", low},
        {8, 10, "pcs", "8 left", low}, {0.25, 0, "kg", "0.25 left", low}, {0, 3, "pcs", "Out", out},
        {-1, 0, "pcs", "Out", out},    {12, -4, "pcs", "12", plenty},  // a negative level is no level
    };
    AppColorThemeSettings::listenable().setValue(AppColorSchemeId::copper);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StockBadgeLook look = StockBadge::lookFor(c.stock, c.reorderLevel, QString::fromUtf8(c.unit));
        EXPECT_EQ(look.text, c.text);
        const QColor expected[] = {QColor(0xFF16A34A), QColor(0xFF9A3412), QColor(0xFFDC2626)};
        const QColor background[] = {QColor(0xFFDCFCE7), QColor(0xFFFFF7ED), QColor(0xFFFEE2E2)};
        EXPECT_EQ(look.background, background[c.level]);
        // The status colour keeps its hue, darkened only as far as reading on its pill needs; the
        // copper one reads as it is.
        EXPECT_GE(contrastRatio(look.foreground, look.background), kReadableContrast);
        const double hueShift = std::abs(look.foreground.hslHueF() - expected[c.level].hslHueF());
        EXPECT_LT(std::min(hueShift, 1 - hueShift), 0.04);  // hues go round: 0.99 is next to 0
        if (c.level == low) {
            EXPECT_EQ(look.foreground, expected[c.level]);
        }
    }
    AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
}

}  // namespace
}  // namespace morvane
