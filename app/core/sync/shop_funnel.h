// Whether this counter has printed its first receipt, which the next push reports once.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// "funnel_first_print_pending" and "funnel_first_print_done" in the box "settings": true when set.
class ShopFunnel final {
public:
    ShopFunnel() = delete;

    // After a receipt printed on this counter: the event waits for the push unless it was sent.
    // Never fails: a box error is logged.
    static void notePrintedBill(stowbox::Box<stowbox::Value> settings);
};

}  // namespace morvane
