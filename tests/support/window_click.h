// A click as the window system hands it over: to the target's window, at the target's place, so
// that the window picks the widget under the pointer, its filters see the press, and the release
// goes to whoever took the press, as with a real pointer. QTest's click on a widget sends both
// events to that widget alone.
#pragma once

#include <QPoint>

class QWidget;

namespace morvane::test {

// `at` is in `target`'s own pixels; its centre when none.
void clickThroughWindow(QWidget* target, QPoint at = {});
void doubleClickThroughWindow(QWidget* target, QPoint at = {});

}  // namespace morvane::test
