// The one analytics event a push carries, "first_print": sent with every push after the shop's
// first printed receipt until one of them succeeds, and never again after that.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Over "funnel_first_print_pending" and "funnel_first_print_done" in the box "settings". Box
// write errors reach the caller.
class ShopFunnel final {
public:
    explicit ShopFunnel(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

    // A receipt was printed: the event waits for the next push, unless it was sent already.
    void notePrintedBill();
    bool pending() const;
    // A push that carried the event succeeded.
    void markSent();

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
