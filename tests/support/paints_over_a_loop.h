// How often a widget is painted over one loop of the animation that drives it.
#pragma once

class QVariantAnimation;
class QWidget;

namespace morvane::test {

// Steps the running `loop` (a child animation of the widget's, paused here and left paused)
// through one loop of `loopMs`, `stepMs` at a time, each step given a turn of the event loop to
// paint, and counts the paints of `widget` meanwhile.
int paintsOverALoop(QWidget& widget, QVariantAnimation& loop, int loopMs, int stepMs = 10);

}  // namespace morvane::test
