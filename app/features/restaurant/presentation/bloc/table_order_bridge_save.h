// The cart written into a table's open session: which order line each cart line continues, what
// the kitchen was already sent of it, and what must be taken back from the kitchen.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "features/billing/presentation/bloc/billing_state.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// Who sits at the session as the bridge knows it; an empty waiter or no guests keep the session's.
struct TableOrderSitting {
    QString waiterName{};
    int guestCount = 0;
};

struct TableOrderSave {
    TableSession session;             // the stored one with the cart's lines and checkout inputs
    QList<KotTicketLine> voidLines{};  // sent quantities the cart no longer holds
};

// Each order line is continued by at most one cart line: first one of its product and note, then
// one of its product alone, so a changed note keeps the line (and what was sent of it) while a
// second line of the product is new and goes to the kitchen. Quantities are rounded for the
// product's unit. An order line that no cart line continues is dropped, and what was sent of it
// taken back, unless it is among `keptAside` (lines the cart would not take back when the table
// was opened), which stay as they are. `newLineId` names new lines.
TableOrderSave tableOrderSave(const TableSession& stored, const BillingState& sale, const TableOrderSitting& sitting,
                              const QList<QString>& keptAside, const std::function<QString()>& newLineId);

// The order lines of `session` whose product has no line in `cart` at all: what the cart refused.
// Two order lines the cart joined into one line are not among them.
QList<QString> linesMissingFromCart(const TableSession& session, const QList<CartItem>& cart);

}  // namespace morvane
