// What repositories and use cases return instead of throwing: a message written for the user.
#pragma once

#include <QString>

#include <utility>

namespace morvane {

// Only its kinds are made; a result holds it by value (`std::expected<T, Failure>`).
struct Failure {
    QString message;  // shown to the user unchanged

    friend bool operator==(const Failure&, const Failure&) = default;

protected:
    explicit Failure(QString text) : message(std::move(text)) {}
};

// A failure of the local store: a refusal such as "Product not found", or the text of the error
// that the store raised.
struct CacheFailure final : Failure {
    explicit CacheFailure(QString text) : Failure(std::move(text)) {}
};

}  // namespace morvane
