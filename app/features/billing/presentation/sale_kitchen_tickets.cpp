/*
 * Answers which table session the current sale belongs to and sends that session's kitchen ticket,
 * asking the table bridge afresh on each call and leaving the cutting and printing to the shared
 * kitchen operations.
 */
#include "features/billing/presentation/sale_kitchen_tickets.h"

#include "features/billing/domain/sale_table_bridge.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"

namespace morvane {

SaleKitchenTickets::SaleKitchenTickets(const SaleTableBridge& tables, const KotOperations& kot, RestaurantOwner& owner,
                                       std::function<std::optional<Shop>()> shop)
    : m_tables(tables), m_kot(kot), m_owner(owner), m_shop(std::move(shop)) {}

std::optional<QString> SaleKitchenTickets::activeSessionId() const {
    const std::optional<SaleTableDetails> table = m_tables.activeSession();
    // A table can be chosen before it has a session; an empty id counts as none, while
    // activeTableLabel() still gives its label.
    if (!table || table->sessionId.isEmpty()) return std::nullopt;
    return table->sessionId;
}

QString SaleKitchenTickets::activeTableLabel() const {
    const std::optional<SaleTableDetails> table = m_tables.activeSession();
    return table ? table->tableLabel : QString();
}

// The id is taken by value because the coroutine may suspend after the caller's string is gone.
QCoro::Task<KitchenSendResult> SaleKitchenTickets::sendForSession(QString sessionId) {
    // Asked for at each send, so a later profile change reaches the next ticket; without a
    // callback the ticket goes out with no shop.
    std::optional<Shop> shop = m_shop ? m_shop() : std::nullopt;
    const KotSendResult result = co_await m_kot.sendAndPrint(m_owner, std::move(sessionId), std::move(shop));
    const KotSendAnswer answer = kotSendAnswer(result);
    co_return KitchenSendResult{.sent = answer.success, .message = answer.text};
}

}  // namespace morvane
