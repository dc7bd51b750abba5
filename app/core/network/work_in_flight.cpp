#include "core/network/work_in_flight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

#include "core/network/http_client.h"

namespace morvane {

void endWorkInFlight() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    do {
        HttpClient::shutDownNetwork();
        pool.waitForDone();
        // A finished job tells its waiting caller through a posted event.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
    } while (HttpClient::callsInFlight() || pool.activeThreadCount() > 0);
}

}  // namespace morvane
