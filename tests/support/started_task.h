// A coroutine started by a test, whose outcome the test waits for on the event loop.
#pragma once

#include <QtTest/QTest>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace morvane::test {

// The task runs up to its first wait at once; `result` runs the event loop until it ends and gives
// back its value or throws what it threw. A call that never ends fails the test after 30 s instead
// of hanging it: long enough for a sanitized build on a machine busy with parallel builds, where a
// few sign-ins through the test server have taken over 5 s.
template <class T>
class StartedTask final {
public:
    explicit StartedTask(QCoro::Task<T> task) : m_state(std::make_shared<State>()) {
        m_driver = drive(std::move(task), m_state);
    }

    bool done() const { return m_state->done; }

    T result() {
        if (!QTest::qWaitFor([this] { return m_state->done; }, 30'000))
            throw std::runtime_error("the task did not end in time");
        if (m_state->error) std::rethrow_exception(m_state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*m_state->value);
    }

private:
    struct Empty {};
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, Empty, T>> value;
    };

    static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State> state) {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }

    std::shared_ptr<State> m_state;
    QCoro::Task<> m_driver;
};

// Runs the task to its end: its value, or what it threw.
template <class T>
T finish(QCoro::Task<T> task) {
    return StartedTask<T>(std::move(task)).result();
}

}  // namespace morvane::test
