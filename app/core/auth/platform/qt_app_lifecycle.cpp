// Forwarding Qt's application state changes to the observers.
#include "core/auth/platform/qt_app_lifecycle.h"

#include <QGuiApplication>

#include <algorithm>

namespace morvane {

QtAppLifecycle::QtAppLifecycle() {
    // qGuiApp must already exist here. With this object as the receiver, Qt drops the connection
    // when it is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &QtAppLifecycle::tell);
}

void QtAppLifecycle::addObserver(AppLifecycleObserver& observer) {
    // Compared by address; a second entry would have the observer told twice for each change.
    if (std::ranges::find(m_observers, &observer) == m_observers.end()) m_observers.push_back(&observer);
}

void QtAppLifecycle::removeObserver(AppLifecycleObserver& observer) {
    std::erase(m_observers, &observer);
}

AppLifecycleState QtAppLifecycle::fromQt(Qt::ApplicationState state) {
    switch (state) {
        case Qt::ApplicationActive:
            return AppLifecycleState::resumed;
        case Qt::ApplicationInactive:
            return AppLifecycleState::inactive;
        case Qt::ApplicationHidden:
            return AppLifecycleState::hidden;
        // Suspended shares the return below with any value the switch does not name, so an unknown
        // state never counts as resumed.
        case Qt::ApplicationSuspended:
            break;
    }
    return AppLifecycleState::paused;
}

void QtAppLifecycle::tell(Qt::ApplicationState state) {
    // An observer may remove itself while it is told.
    const std::vector<AppLifecycleObserver*> observers = m_observers;
    // An observer added during the round is not in the copy and first hears of the next change.
    for (AppLifecycleObserver* observer : observers) observer->didChangeAppLifecycleState(fromQt(state));
}

}  // namespace morvane
