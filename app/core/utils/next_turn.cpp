// Queued calls of Qt: the next turn of the event loop.
#include "core/utils/next_turn.h"

#include <QCoreApplication>

namespace morvane {

void onNextTurn(QObject& context, std::function<void()> work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
}

}  // namespace morvane
