// Stores answer with results, never exceptions: one operation of a store run under a guard that
// turns what the box or the stamps raise into a CacheFailure with the error's text.
#pragma once

#include <exception>
#include <expected>
#include <type_traits>

#include "core/error/failure.h"

namespace morvane {

template <class Operation>
auto guardStoreCall(Operation&& operation) -> std::expected<std::invoke_result_t<Operation>, Failure> {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Operation>>) {
            operation();
            return {};
        } else {
            return operation();
        }
    } catch (const std::exception& error) {
        return std::unexpected(CacheFailure(QString::fromUtf8(error.what())));
    } catch (...) {
        return std::unexpected(CacheFailure(QStringLiteral("Unknown error")));
    }
}

}  // namespace morvane
