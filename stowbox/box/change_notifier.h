// Change events of one box and the listeners that receive them until the box closes.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace stowbox {

struct BoxEvent {
    Key key;
    std::optional<Value> value;  // none for a deletion

    bool deleted() const { return !value.has_value(); }
    friend bool operator==(const BoxEvent&, const BoxEvent&) = default;
};

class ChangeNotifier final {
public:
    using Listener = std::function<void(const BoxEvent&)>;
    // The keys a listener hears; one without hears them all.
    using KeyFilter = std::function<bool(const Key&)>;

    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    // A listener added after close never hears anything. One that follows a few of the box's
    // keys names them in `hears`, so that a write of the others copies no value for it.
    void listen(Listener listener, KeyFilter hears = nullptr);
    void notify(const BoxEvent& event);
    // Lets a sender skip copying a value into an event nobody hears.
    bool hasListeners() const { return !m_closed && !m_listeners.empty(); }
    // The same for the events of one key.
    bool hears(const Key& key) const;
    // Drops every listener; later events go nowhere.
    void close();
    bool isClosed() const { return m_closed; }

private:
    struct Heard {
        Listener listener;
        KeyFilter keys;  // none: every key
        bool hears(const Key& key) const { return !keys || keys(key); }
    };
    void endSending();

    // A deque, so that a listener added while an event is sent moves none of the others, the
    // running one among them.
    std::deque<Heard> m_listeners;
    bool m_closed = false;
    // Events being sent: a close meanwhile lets the listeners go after the outermost one.
    int m_sending = 0;
};

}  // namespace stowbox
