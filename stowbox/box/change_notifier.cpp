// Delivers box events to the listeners in the order they were added.
#include "stowbox/box/change_notifier.h"

namespace stowbox {

void ChangeNotifier::listen(Listener listener) {
    if (!m_closed) m_listeners.push_back(std::move(listener));
}

void ChangeNotifier::notify(const BoxEvent& event) {
    // A listener may add listeners or close the notifier while it runs: call copies, so the
    // one running is never moved or destroyed, and the ones added hear only later events.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners) {
        if (m_closed) return;
        listener(event);
    }
}

void ChangeNotifier::close() {
    m_closed = true;
    m_listeners.clear();
}

}  // namespace stowbox
