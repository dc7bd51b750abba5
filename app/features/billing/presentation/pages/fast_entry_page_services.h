// What the fast-entry counter stands on: the sale engine and catalogue, the shop's switches, the
// parked sales, and the kitchen tickets of the table the sale belongs to.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/domain/cart_item.h"

class QWidget;

namespace morvane {

class BillingBloc;
class FastEntryKeys;
class HeldCartStore;
class PosSoundService;
class ProductBloc;
class ShopBloc;

// What the kitchen made of a ticket sent for a table's sitting.
struct KitchenSendResult {
    bool sent = false;
    QString message{};  // the engine's words when it did not send

    bool operator==(const KitchenSendResult&) const = default;
};

// The restaurant's side of a kitchen ticket.
class KitchenTickets {
public:
    virtual ~KitchenTickets() = default;
    // The sitting of the table the cart belongs to, or none.
    virtual std::optional<QString> activeSessionId() const = 0;
    virtual QString activeTableLabel() const = 0;
    // Sends the sitting's quantities not yet sent as a new ticket, and answers once it is known.
    virtual QCoro::Task<KitchenSendResult> sendForSession(QString sessionId) = 0;
};

struct FastEntryPageServices {
    BillingBloc& billing;  // everything here outlives the page
    ProductBloc& products;
    ShopBloc& shop;
    FastEntryKeys& keys;
    HeldCartStore& held;
    PosSoundService& sounds;
    // The counter's way of adding a picked product: size, weight and modifier questions first.
    std::function<QCoro::Task<bool>(QWidget* screen, Product product, PosCartAddOptions options)> addToCart;
    std::function<bool()> tracksStock;
    std::function<bool()> diningShop;  // the business flag tables or kot
    std::function<QString()> businessTypeLabel;
    // The last-unit question while another counter is behind; true to go on.
    std::function<QCoro::Task<bool>(QWidget* context, QList<CartItem> cart)> confirmLastUnitSale;
    // Whether the page's route is the one on top: keys belong to whatever lies above it.
    std::function<bool()> isTopmost;
    KitchenTickets& kitchen;
    PageNavigation navigation;
};

}  // namespace morvane
