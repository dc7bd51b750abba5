#include "core/network/work_in_flight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

#include "core/network/http_client.h"
#include "core/utils/next_turn.h"

namespace morvane {

void endWorkInFlight() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    for (;;) {
        HttpClient::shutDownNetwork();
        pool.waitForDone();
        // A finished job tells its waiting caller through a posted event.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
        // A caller letting the event loop turn (a sync between two lists) goes on now.
        const bool resumed = resumeWaitingTurns();
        if (!resumed && !HttpClient::callsInFlight() && pool.activeThreadCount() == 0) return;
    }
}

}  // namespace morvane
