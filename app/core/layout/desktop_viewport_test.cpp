// The two breakpoints and the desktop text scale that the viewport gives its page.
#include "core/layout/desktop_viewport.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "core/layout/pos_layout.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

TEST(PosLayoutTest, DesktopFrom960AndWideFrom1280) {
    struct Case {
        double width;
        bool desktop;
        bool wide;
    };
    const Case cases[] = {{959.9, false, false}, {960, true, false}, {1279, true, false}, {1280, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(PosLayout::isDesktop(c.width), c.desktop);
        EXPECT_EQ(PosLayout::isWide(c.width), c.wide);
    }
}

class DesktopViewportWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { test::needApplication(); }
};

TEST(DesktopViewportTest, TheDesktopRaisesASmallerTextScaleAndKeepsALargerOne) {
    struct Case {
        double width;
        double user;
        double expected;
    };
    const Case cases[] = {
        {959.9, 1.0, 1.0}, {959.9, 0.9, 0.9}, {500, 1.3, 1.3},
        {960, 1.0, 1.12},  {960, 1.3, 1.3},   {1600, 0.8, 1.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, user scale " << c.user);
        EXPECT_DOUBLE_EQ(DesktopViewport::textScaleFor(c.width, c.user), c.expected);
    }
}

// The program sizes its font in pixels: the page's size is a whole number of them.
TEST_F(DesktopViewportWidgetTest, ThePageFollowsTheWindowWidthAndTheUserScale) {
    const int base = QApplication::font().pixelSize();
    ASSERT_GT(base, 0);
    auto* label = new QLabel(QStringLiteral("₹ 250.00"));
    auto* nested = new QLabel(QStringLiteral("nested"), label);
    DesktopViewport viewport(label);
    viewport.resize(1000, 700);
    viewport.show();

    EXPECT_EQ(label->font().pixelSize(), qRound(base * 1.12));
    EXPECT_EQ(nested->font().pixelSize(), qRound(base * 1.12));

    viewport.resize(800, 700);
    EXPECT_EQ(label->font().pixelSize(), base);

    viewport.setUserTextScale(1.3);
    EXPECT_EQ(label->font().pixelSize(), qRound(base * 1.3));
    viewport.resize(1280, 700);
    EXPECT_EQ(label->font().pixelSize(), qRound(base * 1.3));
}

TEST_F(DesktopViewportWidgetTest, InsideAWindowTheSizeFollowsTheParentsFontAndTheWindowsWidth) {
    QWidget window;
    QFont themed = window.font();
    themed.setFamily(QStringLiteral("Noto Sans Devanagari"));
    themed.setPointSizeF(10);
    window.setFont(themed);
    auto* label = new QLabel(QStringLiteral("नमस्ते"));
    auto* viewport = new DesktopViewport(label, &window);
    viewport->resize(400, 300);  // a part of the window: the window's width still counts
    window.resize(1200, 800);
    window.show();

    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 10 * 1.12);
    EXPECT_EQ(label->font().family(), themed.family());

    themed.setPointSizeF(12);
    window.setFont(themed);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 12 * 1.12);

    window.resize(900, 800);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 12);
}

}  // namespace
}  // namespace morvane
