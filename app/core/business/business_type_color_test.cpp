// Card colours by type id: fixed ones, the two that follow the scheme, and the fallback.
#include "core/business/business_type_color.h"

#include <gtest/gtest.h>

#include "core/theme/app_color_theme_settings.h"

namespace morvane {
namespace {

TEST(BusinessTypeColor, FixedIdsHaveTheirOwnAndOthersTheGeneralOne) {
    EXPECT_EQ(businessTypeColor("grocery"), QColor(0x00897B));
    EXPECT_EQ(businessTypeColor("hotel"), QColor(0x0F4C5C));
    EXPECT_EQ(businessTypeColor("general"), QColor(0x546E7A));
    EXPECT_EQ(businessTypeColor("Grocery"), QColor(0x546E7A));  // ids match exactly
    EXPECT_EQ(businessTypeColor("retail"), AppColorThemeSettings::accent().primary);
    EXPECT_EQ(businessTypeColor("bakery"), AppColorThemeSettings::accent().primaryDark);
}

}  // namespace
}  // namespace morvane
