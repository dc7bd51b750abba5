// Stores answer with results, never exceptions: one operation of a store run under a guard that
// turns what the box or the stamps raise into a CacheFailure with the error's text.
#pragma once

#include <QString>

#include <exception>
#include <expected>
#include <stdexcept>
#include <type_traits>

#include "core/error/failure.h"

namespace morvane {

// A refusal raised inside a store's operation that says what kind it is; the guard's failure
// keeps the kind. what() is the message for the user, in UTF-8.
class StoreRefusal : public std::runtime_error {
public:
    explicit StoreRefusal(const QString& message, FailureKind kind = FailureKind::other)
        : std::runtime_error(message.toStdString()), m_kind(kind) {}
    FailureKind kind() const noexcept { return m_kind; }

private:
    FailureKind m_kind;
};

template <class Operation>
auto guardStoreCall(Operation&& operation) -> std::expected<std::invoke_result_t<Operation>, Failure> {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Operation>>) {
            operation();
            return {};
        } else {
            return operation();
        }
    } catch (const StoreRefusal& refusal) {
        return std::unexpected(CacheFailure(QString::fromUtf8(refusal.what()), refusal.kind()));
    } catch (const std::exception& error) {
        return std::unexpected(CacheFailure(QString::fromUtf8(error.what())));
    } catch (...) {
        return std::unexpected(CacheFailure(QStringLiteral("Unknown error")));
    }
}

}  // namespace morvane
