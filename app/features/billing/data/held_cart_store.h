// The parked sales of this device, in the box "settings": at most twelve, in the order held.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/billing/domain/cart_item.h"
#include "features/billing/domain/held_ticket.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

class HeldCartStore final {
public:
    static constexpr const char* kKey = "held_carts_v2";
    static constexpr const char* kLegacyKey = "held_cart_v1";
    // Where a list no reader can make sense of is kept before a new list takes its place.
    static constexpr const char* kUnreadableKey = "held_carts_v2_unreadable";
    static constexpr int kLimit = 12;

    // `settings` is the box "settings"; `clock` outlives the store.
    HeldCartStore(stowbox::Box<stowbox::Value> settings, const Clock& clock);

    // The readable tickets with at least one line. Never fails: a ticket that cannot be read is
    // left out (and left stored), and an unreadable list gives none.
    QList<HeldTicket> loadAll() const;
    bool hasHeld() const { return !loadAll().isEmpty(); }

    // Parks the cart's lines with a quantity; none when there were none or twelve are parked.
    // Box errors reach the caller.
    std::optional<HeldTicket> saveFromCart(const QString& customerMobile, const QString& customerName,
                                           DiscountType discountType, const QList<CartItem>& cart,
                                           double discountValue);
    // Drops the ticket with that id; tickets that cannot be read stay as they were.
    void remove(const QString& id);
    // Puts the ticket back in place of the one with its id, as a resume that left lines behind.
    void replace(const HeldTicket& ticket);

private:
    void migrateLegacy() const;
    void writeList(const nlohmann::ordered_json& list);

    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
};

}  // namespace morvane
