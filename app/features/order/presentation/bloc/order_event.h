// What screens ask of the order list state holder.
#pragma once

#include <QString>

#include <variant>

namespace morvane {

struct LoadOrders {
    bool silent = false;  // a silent reload keeps the status and the search in force
    friend bool operator==(const LoadOrders&, const LoadOrders&) = default;
};

struct VoidOrder {
    QString billId;
    friend bool operator==(const VoidOrder&, const VoidOrder&) = default;
};

struct SearchOrders {
    QString query;  // as typed
    friend bool operator==(const SearchOrders&, const SearchOrders&) = default;
};

// Nothing sends it and its handler does nothing: bills are voided, never deleted.
struct DeleteOrder {
    friend bool operator==(const DeleteOrder&, const DeleteOrder&) = default;
};

using OrderEvent = std::variant<LoadOrders, VoidOrder, SearchOrders, DeleteOrder>;

}  // namespace morvane
