/*
 * Checks the label's rounding, clamping and stalled dash through the static labelFor, so no widget
 * has to be built.
 */
#include "features/splash/presentation/widgets/gradient_percent_bar.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(GradientPercentBar, LabelIsTheShownValueInWholePercentWithinTheBarOrADashWhenStalled) {
    const struct {
        double shown;
        bool stalled;
        const char* label;
    } cases[] = {
        {0.0, false, "0%"},     {0.05, false, "5%"},   {0.456, false, "46%"}, {0.995, false, "100%"},
        {1.0, false, "100%"},   {1.3, false, "100%"},  {-0.2, false, "0%"},   {0.74, true, "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The dash is more than one byte in UTF-8, so the expected text is decoded before it is
        // compared.
        EXPECT_EQ(GradientPercentBar::labelFor(c.shown, c.stalled), QString::fromUtf8(c.label));
    }
}

}  // namespace
}  // namespace morvane
