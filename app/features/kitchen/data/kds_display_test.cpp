// Where the display window is asked to go, by the monitors the runner lists, and what the app
// keeps of an open, refused or closed display.
#include "features/kitchen/data/kds_display.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_display_window.h"

namespace morvane {
namespace {

using ScriptedWindow = test::ScriptedDisplayWindow;
// Runs KdsDisplay against a scripted window that lists given monitors, records each open request
// and can refuse it. The first test is a table that checks the requested rectangle, the returned
// result and the notifiers for each monitor layout. The second takes a single display through
// refusals, an accepted open, the runner's close and the app's own close, so each step there
// depends on the state left by the one before.
constexpr auto monitor = &test::displayMonitor;

TEST(KdsDisplay, FillsTheLargestSecondScreenElseOpensInsetOnTheOnlyOne) {
    const struct Case {
        const char* what;
        QVariantList monitors;
        QRect rect;
        bool fill;
        KdsOpenResult result;
    } cases[] = {
        {"a TV beside the counter", {monitor(0, 0, 1920, 1080, true), monitor(1920, 0, 3840, 2160, false)},
         {1920, 0, 3840, 2160}, true, {true, true}},
        {"the larger of two second screens",
         {monitor(0, 0, 1920, 1080, true), monitor(1920, 0, 1280, 1024, false), monitor(3200, 0, 1920, 1080, false)},
         {3200, 0, 1920, 1080}, true, {true, true}},
        {"the first of two equal ones", {monitor(0, 0, 1280, 720, false), monitor(1280, 0, 1280, 720, false)},
         {0, 0, 1280, 720}, true, {true, true}},
        {"one screen", {monitor(0, 0, 1920, 1080, true)}, {48, 48, 1824, 984}, false, {true, false}},
        {"no monitors listed", {}, {48, 48, 1280, 800}, false, {true, false}},
        {"a real width and a stray entry", {QVariant("tv"), QVariantMap{{"width", 1920.7}, {"height", 1080}, {"primary", true}}},
         {48, 48, 1824, 984}, false, {true, false}},
        {"a tiny screen the runner refuses", {monitor(0, 0, 150, 900, true)}, {48, 48, 150, 804}, false, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window and display for each case, so asked starts empty and mode starts at
        // "customer".
        ScriptedWindow window;
        window.monitors = c.monitors;
        KdsDisplay display(&window, [] { return 5123; });
        EXPECT_EQ(display.openKds("kitchen"), c.result);
        // The runner is asked once even in the case it refuses, so the rectangle can be checked
        // there too.
        ASSERT_EQ(window.asked.size(), 1);
        const QVariantMap& asked = window.asked.first();
        // In the stray entry case the string is skipped, the missing left and top read as 0, and
        // 1920.7 by 1080 shrinks to 1824 by 984. The tiny screen keeps its width of 150, while its
        // height of 900 loses 96.
        EXPECT_EQ(QRect(asked["left"].toInt(), asked["top"].toInt(), asked["width"].toInt(), asked["height"].toInt()), c.rect);
        EXPECT_EQ(asked["fill"].toBool(), c.fill);
        EXPECT_EQ(asked["port"].toInt(), 5123);
        EXPECT_TRUE(asked["kitchen"].toBool());
        EXPECT_EQ(display.attached.value(), c.result.opened);
        EXPECT_EQ(display.mode.value(), c.result.opened ? "kitchen" : "customer");
    }
}

TEST(KdsDisplay, RefusalsLeaveTheDisplayAsItWasAndTheRunnerDetachesIt) {
    ScriptedWindow window;
    int port = 0;
    // The port is captured by reference, so the later assignment is seen at the next open.
    KdsDisplay display(&window, [&] { return port; });
    display.installHandler();
    EXPECT_EQ(display.openKds("kitchen"), KdsOpenResult{});
    EXPECT_TRUE(window.asked.isEmpty());  // no server: the runner is not asked

    port = 5123;
    // A width given as text makes the whole list unreadable, unlike an entry that is not a map,
    // which is skipped.
    window.monitors = {QVariantMap{{"width", "wide"}}};
    EXPECT_EQ(display.openKds("kitchen"), KdsOpenResult{});
    EXPECT_TRUE(window.asked.isEmpty());  // an unreadable monitor list

    // An empty list is no failure: the window opens at the default rectangle.
    window.monitors = {};
    ASSERT_TRUE(display.openKds("customer").opened);
    window.answer = false;
    EXPECT_EQ(display.openKds("kitchen"), KdsOpenResult{});
    EXPECT_TRUE(display.attached.value());
    EXPECT_EQ(display.mode.value(), "customer");

    window.tell("somethingElse");
    EXPECT_TRUE(display.attached.value());
    window.tell("kdsClosed");
    EXPECT_FALSE(display.attached.value());

    window.answer = true;
    ASSERT_TRUE(display.openKds("kitchen").opened);
    display.closeKds();
    EXPECT_FALSE(display.attached.value());
    // The count is 1, so the runner's earlier "kdsClosed" did not send a close back to it.
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(display.mode.value(), "kitchen");
}

}  // namespace
}  // namespace morvane
