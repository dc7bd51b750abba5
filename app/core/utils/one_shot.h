// A value that arrives once, and the one coroutine that waits for it: a caller awaiting what
// work running elsewhere on the event loop will hand it.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace morvane {

template <class T>
class OneShot final {
public:
    // The first value counts; a later one changes nothing. Resumes the waiter, if one waits.
    void settle(T value) {
        if (m_value) return;
        m_value.emplace(std::move(value));
        if (m_waiter) std::exchange(m_waiter, {}).resume();
    }
    bool settled() const { return m_value.has_value(); }
    const std::optional<T>& value() const { return m_value; }

    // `co_await OneShot<T>::wait(shot)`: through the shared state, since the coroutine machinery
    // may copy what it awaits.
    struct Awaiter {
        std::shared_ptr<OneShot> shot;
        bool await_ready() const noexcept { return shot->settled(); }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { shot->m_waiter = waiting; }
        T await_resume() const { return *shot->m_value; }
    };
    static Awaiter wait(std::shared_ptr<OneShot> shot) { return Awaiter{std::move(shot)}; }

private:
    std::optional<T> m_value;
    std::coroutine_handle<> m_waiter;
};

}  // namespace morvane
