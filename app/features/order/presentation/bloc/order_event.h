// What screens ask of the order list state holder.
#pragma once

#include <QString>

#include <variant>

#include "features/order/domain/order_repository.h"

namespace morvane {

// Brings the list up to date with the bills written since, reading only those. A full load (not
// silent) also shows the loading status, clears the search and lets go of the older days paged
// in, back to the window.
struct LoadOrders {
    bool silent = false;  // a silent reload keeps the status, the search and the days paged in
    friend bool operator==(const LoadOrders&, const LoadOrders&) = default;
};

// The next stretch of older days, as the list scrolls to its end.
struct LoadOlderOrders {
    friend bool operator==(const LoadOlderOrders&, const LoadOlderOrders&) = default;
};

// The bills of a picked period, wherever it lies; a later pick lets go of an earlier one.
struct LoadOrderPeriod {
    BillPeriod period;
    friend bool operator==(const LoadOrderPeriod& a, const LoadOrderPeriod& b) {
        return a.period.from == b.period.from && a.period.to == b.period.to;
    }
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

using OrderEvent = std::variant<LoadOrders, LoadOlderOrders, LoadOrderPeriod, VoidOrder, SearchOrders, DeleteOrder>;

}  // namespace morvane
