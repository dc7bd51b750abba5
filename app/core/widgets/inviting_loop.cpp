/*
 * Plays and stops a decoration's loop from two triggers: an event filter follows the widget's
 * showing and hiding, and a connection follows the desktop's animation switch. Both start it
 * through play(), so a run begins at the first loop.
 */
#include "core/widgets/inviting_loop.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include "core/widgets/platform/desktop_animations.h"

namespace morvane {

namespace {

void play(QVariantAnimation& loop) {
    // start() does nothing on an animation that is running, so stopping first is what makes it
    // begin again.
    loop.stop();
    loop.setLoopCount(kInvitingLoops);
    loop.start();
}

// Owned by the widget, and hears its showing and hiding.
class ShownLoop final : public QObject {
public:
    ShownLoop(QWidget& widget, QVariantAnimation& loop) : QObject(&widget), m_loop(loop) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !DesktopAnimations::turnedOff()) play(m_loop);
        if (event->type() == QEvent::Hide) m_loop.stop();
        return QObject::eventFilter(watched, event);
    }

private:
    QVariantAnimation& m_loop;
};

}  // namespace

void playAFewLoopsWhenShown(QWidget& widget, QVariantAnimation& loop, std::function<void()> rest) {
    new ShownLoop(widget, loop);
    // Copied here, because the lambda below moves `rest` away.
    QObject::connect(&loop, &QVariantAnimation::finished, &widget, rest);
    QObject::connect(&DesktopAnimations::instance(), &DesktopAnimations::turnedOffChanged, &widget,
                     [&widget, &loop, rest = std::move(rest)](bool turnedOff) {
                         if (!turnedOff) {
                             if (widget.isVisible()) play(loop);
                             return;
                         }
                         loop.stop();
                         // stop() emits no finished signal, so the still picture is asked for
                         // directly.
                         rest();
                     });
}

}  // namespace morvane
