// What the order screens show: a window of recent bills and the older days loaded since, the ones
// the search finds, and a failure to show once.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "features/order/domain/bill.h"

namespace morvane {

enum class OrderStatus { initial, loading, loaded, error };

struct OrderStateChanges;

struct OrderState {
    OrderStatus status = OrderStatus::initial;
    // Newest first: every bill made from `loadedFrom` on, and those of a picked period before it.
    QList<Bill> bills{};
    // Those of `bills` the search finds and, beyond them, the bills it names wherever they lie
    // in time; newest first.
    QList<Bill> filteredBills{};
    QString searchQuery{};        // trimmed and lower-cased
    std::optional<QString> message{};
    QDateTime loadedFrom{};       // invalid until loaded
    bool hasOlder = false;        // bills were made before `loadedFrom`

    // Every value given replaces the current one; the message is the one given, or none, so a
    // failure's message goes with the one state after it only.
    OrderState copyWith(const OrderStateChanges& changes) const;

    friend bool operator==(const OrderState&, const OrderState&) = default;
};

struct OrderStateChanges {
    std::optional<OrderStatus> status{};
    std::optional<QList<Bill>> bills{};
    std::optional<QList<Bill>> filteredBills{};
    std::optional<QString> searchQuery{};
    std::optional<QString> message{};
    std::optional<QDateTime> loadedFrom{};
    std::optional<bool> hasOlder{};
};

}  // namespace morvane
