/*
 * Drives an animation by hand and counts the paint events that reach the widget itself, not its
 * children.
 */
#include "tests/support/paints_over_a_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace morvane::test {

namespace {

class PaintCount final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

}  // namespace

int paintsOverALoop(QWidget& widget, QVariantAnimation& loop, int loopMs, int stepMs) {
    loop.pause();
    // Paints already pending are delivered before the filter is installed, so they are not
    // counted.
    QCoreApplication::processEvents();
    PaintCount count;
    widget.installEventFilter(&count);
    // The end is left out: 100 ms in steps of 10 visits 0 to 90.
    for (int ms = 0; ms < loopMs; ms += stepMs) {
        loop.setCurrentTime(ms);
        QCoreApplication::processEvents();
    }
    widget.removeEventFilter(&count);
    return count.paints;
}

}  // namespace morvane::test
