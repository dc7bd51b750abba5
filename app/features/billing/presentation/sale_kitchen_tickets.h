// The kitchen tickets of the table the sale in progress belongs to, sent and printed through the
// one road every screen uses.
#pragma once

#include <functional>
#include <optional>

#include "features/billing/presentation/pages/fast_entry_page_services.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class KotOperations;
class RestaurantOwner;
class SaleTableBridge;

class SaleKitchenTickets final : public KitchenTickets {
public:
    // Everything outlives this; `shop` gives the shop as its state holder has it loaded, or none.
    SaleKitchenTickets(const SaleTableBridge& tables, const KotOperations& kot, RestaurantOwner& owner,
                       std::function<std::optional<Shop>()> shop);

    std::optional<QString> activeSessionId() const override;
    QString activeTableLabel() const override;
    // Sent when the ticket was cut and every printer took its part; else the cashier is told
    // what went wrong, and a ticket that did not print waits in its session for a retry.
    QCoro::Task<KitchenSendResult> sendForSession(QString sessionId) override;

private:
    const SaleTableBridge& m_tables;
    const KotOperations& m_kot;
    RestaurantOwner& m_owner;
    std::function<std::optional<Shop>()> m_shop;
};

}  // namespace morvane
