// When a widget's press and release make a tap: only its own left press, released over it near
// where it went down; a double click's second press counts only on a widget whose taps add up
// and whose first half was its own tap.
#include "core/widgets/tap_gesture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// `remade`: the widget is made anew under the pointer, as a tile is by the tap that adds to the
// bill; `later`: the step comes after the double-click interval.
enum class Step { press, rightPress, release, doubleClick, secondPress, remade, later };

struct At {
    Step step;
    int x = 50;
    int y = 50;
    const char* adds = "tea";
};

// The taps a 100 × 100 widget at the screen's origin sees from `steps`, 50 ms apart.
int tapsOf(const std::vector<At>& steps) {
    test::needApplication();
    QWidget widget;
    widget.setGeometry(0, 0, 100, 100);
    std::optional<TapGesture> tap{std::in_place};
    int taps = 0;
    quint64 time = 1'000'000;
    for (const At& at : steps) {
        time += 50;
        if (at.step == Step::remade) tap.emplace();
        if (at.step == Step::later) time += QGuiApplication::styleHints()->mouseDoubleClickInterval();
        if (at.step == Step::remade || at.step == Step::later) continue;
        const QPointF point(at.x, at.y);
        const Qt::MouseButton button = at.step == Step::rightPress ? Qt::RightButton : Qt::LeftButton;
        const QEvent::Type type = at.step == Step::release ? QEvent::MouseButtonRelease
                                  : at.step == Step::press || at.step == Step::rightPress ? QEvent::MouseButtonPress
                                                                                          : QEvent::MouseButtonDblClick;
        QMouseEvent event(type, point, point, button, at.step == Step::release ? Qt::NoButton : button,
                          Qt::NoModifier);
        event.setTimestamp(time);
        const QString adds = QString::fromLatin1(at.adds);
        switch (at.step) {
            case Step::press:
            case Step::rightPress: tap->press(event); break;
            case Step::doubleClick: tap->doubleClick(); break;
            case Step::secondPress: tap->secondPress(event, adds); break;
            case Step::release: taps += tap->release(event, widget, adds) ? 1 : 0; break;
            default: break;
        }
    }
    return taps;
}

TEST(TapGestureTest, OnlyTheWidgetsOwnPressAndReleaseMakeATap) {
    const int slop = TapGesture::kMoveSlop;
    const struct {
        const char* name;
        std::vector<At> steps;
        int taps;
    } cases[] = {
        {"a click", {{Step::press}, {Step::release, 52, 49}}, 1},
        {"a release without a press", {{Step::release}}, 0},
        {"released beside the widget", {{Step::press}, {Step::release, 140, 50}}, 0},
        {"moved as far as a tap may", {{Step::press}, {Step::release, 50 + slop, 50 - slop}}, 1},
        {"moved further: a drag", {{Step::press}, {Step::release, 50 + slop + 1, 50}}, 0},
        {"the right button", {{Step::rightPress}, {Step::release}}, 0},
        {"the second half of a double click begun elsewhere", {{Step::doubleClick}, {Step::release}}, 0},
        {"a double click on a widget that acts once", {{Step::press}, {Step::release}, {Step::doubleClick}, {Step::release}}, 1},
        {"a double click on a widget whose taps add up",
         {{Step::press}, {Step::release}, {Step::secondPress}, {Step::release}},
         2},
        {"a double click on a tile made anew by its first tap",
         {{Step::press}, {Step::release}, {Step::remade}, {Step::secondPress}, {Step::release}},
         2},
        {"a second press where the first half added something else",
         {{Step::press}, {Step::release, 50, 50, "rice"}, {Step::remade}, {Step::secondPress}, {Step::release}},
         1},
        {"a second press where the first half was no tap", {{Step::release}, {Step::secondPress}, {Step::release}}, 0},
        {"a second press after a drag", {{Step::press}, {Step::release, 90, 50}, {Step::secondPress}, {Step::release}}, 0},
        {"a second press long after the last tap",
         {{Step::press}, {Step::release}, {Step::later}, {Step::secondPress}, {Step::release}},
         1},
        {"a second press away from the last tap",
         {{Step::press, 10, 10}, {Step::release, 10, 10}, {Step::secondPress, 80, 80}, {Step::release, 80, 80}},
         1},
        {"one release ends one tap", {{Step::press}, {Step::release}, {Step::release}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tapsOf(c.steps), c.taps);
    }
}

}  // namespace
}  // namespace morvane
