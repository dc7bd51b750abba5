// The display window with a 1920x1080 counter screen and a 3840x2160 TV to its right.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "display_window.h"
#include "features/kitchen/data/kds_display.h"
#include "host_window.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Lists the monitors through the host window, then opens the kitchen display and checks that its
// window covers the second one. Nothing here creates the screens, so the test needs an environment
// that already has these two, in this order.
TEST(DisplayWindowOnTwoScreens, TheDisplayFillsTheTvWithoutAFrame) {
    test::needApplication();
    HostWindow host("Morvane POS");
    const QVariantList monitors = host.listDisplays();
    // Ends the test before the second monitor is read from a shorter list.
    ASSERT_EQ(monitors.size(), 2);
    const QVariantMap counter = monitors[0].toMap(), tv = monitors[1].toMap();
    EXPECT_EQ(QRect(counter["left"].toInt(), counter["top"].toInt(), counter["width"].toInt(), counter["height"].toInt()),
              QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(counter["primary"].toBool());
    EXPECT_EQ(QRect(tv["left"].toInt(), tv["top"].toInt(), tv["width"].toInt(), tv["height"].toInt()),
              QRect(1920, 0, 3840, 2160));
    EXPECT_FALSE(tv["primary"].toBool());

    // Declared after the host it points to, so it is destroyed first.
    KdsDisplay display(&host, [] { return 5123; });
    ASSERT_EQ(display.openKds("kitchen"), (KdsOpenResult{true, true}));
    const DisplayWindow* window = host.displays().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->screen()->geometry(), QRect(1920, 0, 3840, 2160));
    // The left edge, 1920, is the counter's width: the position is checked, not only the size.
    EXPECT_EQ(window->geometry(), QRect(1920, 0, 3840, 2160));
    EXPECT_EQ(window->windowTitle(), "Morvane Kitchen");
}

}  // namespace
}  // namespace morvane
