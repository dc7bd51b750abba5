// Delivers box events to the listeners in the order they were added.
#include "stowbox/box/change_notifier.h"

namespace stowbox {

void ChangeNotifier::listen(Listener listener, KeyFilter hears) {
    if (!m_closed) m_listeners.push_back({std::move(listener), std::move(hears)});
}

bool ChangeNotifier::hears(const Key& key) const {
    for (const Heard& heard : m_listeners)
        if (heard.hears(key)) return true;
    return false;
}

void ChangeNotifier::notify(const BoxEvent& event) {
    // A listener may add listeners or close the notifier while it runs: call copies, so the
    // one running is never moved or destroyed, and the ones added hear only later events.
    const std::vector<Heard> listeners = m_listeners;
    for (const Heard& heard : listeners) {
        if (m_closed) return;
        if (heard.hears(event.key)) heard.listener(event);
    }
}

void ChangeNotifier::close() {
    m_closed = true;
    m_listeners.clear();
}

}  // namespace stowbox
