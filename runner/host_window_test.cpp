#include "host_window.h"

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

TEST(HostWindow, TheFirstFrameIsFullScreenUnlessTheAppChoseAWindowBeforeIt) {
    test::needApplication();
    HostWindow untouched("Morvane POS");
    EXPECT_FALSE(untouched.isVisible());
    untouched.showFirstFrame();
    EXPECT_TRUE(untouched.isFullScreen());
    EXPECT_TRUE(untouched.windowState() & Qt::WindowFullScreen);

    HostWindow windowed("Morvane POS");
    EXPECT_FALSE(windowed.setFullScreen(false));
    windowed.showFirstFrame();
    EXPECT_FALSE(windowed.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(windowed.windowState() & Qt::WindowMaximized);

    HostWindow chosenFull("Morvane POS");
    EXPECT_TRUE(chosenFull.setFullScreen(true));
    chosenFull.showFirstFrame();
    EXPECT_TRUE(chosenFull.windowState() & Qt::WindowFullScreen);
}

TEST(HostWindow, LeavingFullScreenAlwaysEndsMaximised) {
    test::needApplication();
    HostWindow window("Morvane POS");
    window.showFirstFrame();
    EXPECT_FALSE(window.setFullScreen(false));
    EXPECT_TRUE(window.modeChosenByApp());
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window.setFullScreen(true));
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
}

}  // namespace
}  // namespace morvane
