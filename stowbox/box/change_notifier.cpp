// Delivers box events to the listeners in the order they were added.
#include "stowbox/box/change_notifier.h"

namespace stowbox {

void ChangeNotifier::listen(Listener listener, KeyFilter hears) {
    if (!m_closed) m_listeners.push_back({std::move(listener), std::move(hears)});
}

bool ChangeNotifier::hears(const Key& key) const {
    if (m_closed) return false;
    for (const Heard& heard : m_listeners)
        if (heard.hears(key)) return true;
    return false;
}

void ChangeNotifier::notify(const BoxEvent& event) {
    // A listener may add listeners or close the notifier while it runs. Every write of a box
    // with listeners sends an event, so the list is not copied for each: those added meanwhile
    // stand past the count taken here and hear only later events, and a close lets go of the
    // listeners only once no event is being sent, so the running one is never destroyed.
    const std::size_t count = m_listeners.size();
    struct Sending {
        ChangeNotifier& notifier;
        explicit Sending(ChangeNotifier& n) : notifier(n) { ++notifier.m_sending; }
        ~Sending() { notifier.endSending(); }
    } sending(*this);
    for (std::size_t i = 0; i < count && !m_closed; ++i)
        if (const Heard& heard = m_listeners[i]; heard.hears(event.key)) heard.listener(event);
}

void ChangeNotifier::endSending() {
    if (--m_sending == 0 && m_closed) m_listeners.clear();
}

void ChangeNotifier::close() {
    m_closed = true;
    if (m_sending == 0) m_listeners.clear();
}

}  // namespace stowbox
