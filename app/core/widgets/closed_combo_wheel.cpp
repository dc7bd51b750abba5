#include "core/widgets/closed_combo_wheel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

namespace morvane {

ClosedComboWheel::ClosedComboWheel(QCoreApplication& app) {
    app.installEventFilter(this);
}

bool ClosedComboWheel::eventFilter(QObject* watched, QEvent* event) {
    auto* box = event->type() == QEvent::Wheel || event->type() == QEvent::Polish ? qobject_cast<QComboBox*>(watched)
                                                                                   : nullptr;
    if (!box) return QObject::eventFilter(watched, event);
    // A box takes the focus from a turn of the wheel before any filter hears of it, and keys
    // typed next would then choose in it: it takes the focus from clicks and Tab alone.
    if (event->type() == QEvent::Polish) {
        if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
        return QObject::eventFilter(watched, event);
    }
    // An open drop-down's list is a window of its own and gets its wheel itself. For a closed one
    // the turn is kept from the box and left unaccepted, so the application hands it on to the
    // box's parents and the scroll area that holds them scrolls.
    event->ignore();
    return true;
}

}  // namespace morvane
