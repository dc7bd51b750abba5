// A value that tells its listeners when it changes, for process-wide settings that screens follow
// (the language, the colour scheme, the business profile, the session's change count).
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace morvane {

template <class T>
class ValueNotifier final {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::size_t;

    explicit ValueNotifier(T initial = T{}) : m_value(std::move(initial)) {}
    ValueNotifier(const ValueNotifier&) = delete;
    ValueNotifier& operator=(const ValueNotifier&) = delete;

    const T& value() const { return m_value; }

    // Tells the listeners only when the new value differs from the old one, so a setting stored
    // again with the same value redraws nothing.
    void setValue(T value) {
        if (value == m_value) return;
        m_value = std::move(value);
        notifyListeners();
    }

    ListenerId addListener(Listener listener) {
        m_listeners.push_back({++m_lastId, std::move(listener)});
        return m_lastId;
    }

    void removeListener(ListenerId id) {
        std::erase_if(m_listeners, [id](const Entry& entry) { return entry.id == id; });
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    // A listener may add or remove listeners while it runs, so the walk goes over a copy.
    void notifyListeners() {
        const std::vector<Entry> listeners = m_listeners;
        for (const Entry& entry : listeners) entry.listener();
    }

    T m_value;
    std::vector<Entry> m_listeners;
    ListenerId m_lastId = 0;
};

}  // namespace morvane
