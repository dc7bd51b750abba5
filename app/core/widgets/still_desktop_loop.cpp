/*
 * Starts and stops a loop from two sides: an event filter hears the widget show and hide, and a
 * signal tells of the desktop's switch. Each side checks the other's condition before it starts
 * the loop, so it runs only when both allow it.
 */
#include "core/widgets/still_desktop_loop.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include "core/widgets/platform/desktop_animations.h"

namespace morvane {

namespace {

// Owned by the widget, and hears its showing and hiding.
class ShownLoop final : public QObject {
public:
    // As a child of the widget the filter is deleted with it. The loop is held by reference and
    // must last as long as events can come.
    ShownLoop(QWidget& widget, QVariantAnimation& loop) : QObject(&widget), m_loop(loop) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !DesktopAnimations::turnedOff()) m_loop.start();
        if (event->type() == QEvent::Hide) m_loop.stop();
        return QObject::eventFilter(watched, event);
    }

private:
    QVariantAnimation& m_loop;
};

}  // namespace

void runWhileShownAndTheDesktopAllows(QWidget& widget, QVariantAnimation& loop, std::function<void()> rest) {
    new ShownLoop(widget, loop);
    // With the widget as context, the connection ends when the widget is destroyed.
    QObject::connect(&DesktopAnimations::instance(), &DesktopAnimations::turnedOffChanged, &widget,
                     [&widget, &loop, rest = std::move(rest)](bool turnedOff) {
                         if (!turnedOff) {
                             // For a hidden widget nothing starts here; its next Show event does
                             // that.
                             if (widget.isVisible()) loop.start();
                             return;
                         }
                         loop.stop();
                         // Called after the stop, so that no later frame of the loop replaces the
                         // still picture.
                         rest();
                     });
}

}  // namespace morvane
