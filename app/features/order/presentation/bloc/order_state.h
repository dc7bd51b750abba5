// What the order screens show: every saved bill, the ones the search finds, and a failure to
// show once.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/order/domain/bill.h"

namespace morvane {

enum class OrderStatus { initial, loading, loaded, error };

struct OrderStateChanges;

struct OrderState {
    OrderStatus status = OrderStatus::initial;
    QList<Bill> bills{};          // newest first, as the store gave them
    QList<Bill> filteredBills{};  // those of `bills` the search finds, in the same order
    QString searchQuery{};        // trimmed and lower-cased
    std::optional<QString> message{};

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
};

}  // namespace morvane
