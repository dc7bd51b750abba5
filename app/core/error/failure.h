// What repositories and use cases return instead of throwing: a message written for the user.
#pragma once

#include <QString>

#include <utility>

namespace morvane {

// What a failure is, for a screen that shows one kind its own way without reading its words: the
// shop holds less of an item than asked for, or none of it.
enum class FailureKind { other, lowStock, outOfStock };

// Only its kinds are made; a result holds it by value (`std::expected<T, Failure>`).
struct Failure {
    // Shown to the user unchanged. A refusal is put in the screens' language where it is made
    // (`t`), so no screen translates a message; an error the store raised stays its own text.
    QString message;
    FailureKind kind = FailureKind::other;

    friend bool operator==(const Failure&, const Failure&) = default;

protected:
    explicit Failure(QString text, FailureKind of = FailureKind::other) : message(std::move(text)), kind(of) {}
};

// A failure of the local store: a refusal such as "Product not found", or the text of the error
// that the store raised.
struct CacheFailure final : Failure {
    explicit CacheFailure(QString text, FailureKind of = FailureKind::other) : Failure(std::move(text), of) {}
};

}  // namespace morvane
