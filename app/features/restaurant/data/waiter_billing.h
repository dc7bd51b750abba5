// The shop's switch that lets waiters bill their tables.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class WaiterBilling final {
public:
    static constexpr const char* kKey = "waiter_can_bill_v1";

    WaiterBilling() = delete;

    // The stored boolean of the box "settings"; on when it is missing or not a boolean.
    static bool enabled(const stowbox::Box<stowbox::Value>& settings);
};

}  // namespace morvane
