/*
 * Drives real windows through mode changes before and after the first frame, then reads back the
 * window's own flag and Qt's window state. Each test calls `needApplication` first, since Qt
 * widgets cannot be built without an application object. The last test compares the window's size
 * around layout passes.
 */
#include "host_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScreen>
#include <QVBoxLayout>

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
    // The return value is the mode now in force, not success, so false is the expected answer
    // here.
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

TEST(HostWindow, APageTallerThanTheScreenNeverGrowsTheWindow) {
    test::needApplication();
    HostWindow window("Morvane POS");
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    window.setCentralWidget(page);
    window.showFirstFrame();
    QCoreApplication::processEvents();
    const QSize before = window.size();
    const int room = window.screen()->availableGeometry().height();
    ASSERT_LE(before.height(), room);

    // Strips stacked over the counter, more of them than the screen has room for.
    auto* strips = new QWidget(page);
    // With 800 pixels available the strips demand 1100, a minimum height that a layout would
    // normally pass up to the window.
    strips->setMinimumHeight(room + 300);
    column->addWidget(strips);
    // Qt posts layout changes as events, so the size proves nothing until they have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), before);

    // Deleting the strips also takes them out of the layout.
    delete strips;
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), before);
}

}  // namespace
}  // namespace morvane
