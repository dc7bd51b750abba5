// The fast-entry counter's function keys and the counter operations they run.
#include "features/billing/presentation/pages/fast_entry_page.h"

#include <QLineEdit>
#include <QPointer>

#include "core/billing/qty.h"
#include "core/sound/pos_sound_service.h"
#include "core/widgets/app_toast.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/domain/fast_entry_keys.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/bloc/held_bill_resume.h"
#include "features/billing/presentation/counter/counter_sale_feedback.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

// The page takes a key only while it is shown, no dialog is counted in m_dialogs and its route is
// on top. An unset isTopmost counts as being on top.
bool FastEntryPage::keysAreMine() const {
    return isVisible() && m_dialogs == 0 && (!m_services.isTopmost || m_services.isTopmost());
}

// Returns true when the key was used here and false to leave it to the focused widget, which is
// how ordinary characters still reach the entry line. The first matching action wins, so the order
// of the checks decides between two actions that share a key.
bool FastEntryPage::onKey(LogicalKey key) {
    if (!keysAreMine()) return false;
    FastEntryKeys& keys = m_services.keys;
    if (keys.matches(key, FastEntryAction::search)) {
        m_entry->setFocus();
        m_entry->selectAll();
        return true;
    }
    if (keys.matches(key, FastEntryAction::back)) {
        // Back works in two stages: a press with text or suggestions present only clears them, and
        // a press with both empty leaves the page.
        if (m_entry->text().isEmpty() && m_suggestions.isEmpty()) {
            m_services.navigation.popIfPossible();
        } else {
            clearEntry();
        }
        return true;
    }
    if (keys.matches(key, FastEntryAction::remove)) {
        if (!m_entry->text().isEmpty()) return false;  // Delete edits the text
        removeSelected();
        return true;
    }
    if (keys.matches(key, FastEntryAction::qtyUp)) {
        nudgeQty(+1);
        return true;
    }
    if (keys.matches(key, FastEntryAction::qtyDown)) {
        nudgeQty(-1);
        return true;
    }
    if (keys.matches(key, FastEntryAction::table)) {
        openTables();
        return true;
    }
    if (keys.matches(key, FastEntryAction::customer)) {
        askCustomer();
        return true;
    }
    if (keys.matches(key, FastEntryAction::discount)) {
        askDiscount();
        return true;
    }
    if (keys.matches(key, FastEntryAction::hold)) {
        holdOrResume();
        return true;
    }
    if (keys.matches(key, FastEntryAction::kot)) {
        sendKot();
        return true;
    }
    if (keys.matches(key, FastEntryAction::payment)) {
        openCheckout();
        return true;
    }
    if (keys.matches(key, FastEntryAction::print)) {
        quickPrint();
        return true;
    }
    // The arrows come after the configurable actions, so an action bound to an arrow key takes
    // precedence over moving the highlight.
    if (!m_suggestions.isEmpty() && (key == keys::kArrowDown || key == keys::kArrowUp)) {
        const int step = key == keys::kArrowDown ? 1 : -1;
        // With two suggestions the range is 0 to 1, so Down on row 1 stays there. The emptiness
        // check above also keeps the upper bound from becoming -1, which std::clamp does not
        // allow.
        m_highlight = std::clamp<int>(m_highlight + step, 0, m_suggestions.size() - 1);
        refreshSuggestions();
        return true;
    }
    return false;
}

// The delta counts steps of the line's unit, not quantity: with a kg step of 0.001, -1 turns 2
// into 1.999. Without a target line nothing happens.
void FastEntryPage::nudgeQty(double delta) {
    const std::optional<QString> lineId = targetLineId();
    if (!lineId) return;
    // A copy: the engine replaces its cart while it handles the event.
    const QList<CartItem> cart = m_services.billing.state().cartItems;
    for (const CartItem& line : cart) {
        if (line.lineId != *lineId) continue;
        const QString& unit = line.product.unit;
        const double quantity = Qty::round(unit, line.quantity + delta * Qty::step(unit));
        // One piece less one step is 0, so the line is removed rather than kept at nothing. The
        // small margin absorbs floating-point residue while a remainder of 0.001 kg still counts
        // as a quantity.
        if (quantity > 0.0001) {
            m_services.billing.add(UpdateQuantityEvent{line.lineId, quantity});
        } else {
            m_services.billing.add(RemoveProductFromCartEvent{line.lineId});
        }
        m_selectedLineId = line.lineId;
        refreshSale();
        return;
    }
}

void FastEntryPage::removeSelected() {
    const std::optional<QString> lineId = targetLineId();
    if (!lineId) return;
    m_services.billing.add(RemoveProductFromCartEvent{*lineId});
    m_services.sounds.playItemRemove();
}

void FastEntryPage::openTables() {
    if (!m_services.diningShop()) {
        AppToast::info(this, t(QStringLiteral("Tables are for a dining shop.")));
        return;
    }
    // Calling an empty std::function would throw, so without a push handler the key does nothing.
    if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/tables"), {}, {});
}

QCoro::Task<> FastEntryPage::sendKot() {
    if (!m_services.diningShop()) {
        AppToast::info(this, t(QStringLiteral("Kitchen tickets are for a dining shop.")));
        co_return;
    }
    const std::optional<QString> session = m_services.kitchen.activeSessionId();
    if (!session) {
        AppToast::info(this, t(QStringLiteral("Select a table first.")));
        co_return;
    }
    // The page can be destroyed while the kitchen answers. The pointer then reads null, and the
    // coroutine has to stop before it touches this again.
    const QPointer<FastEntryPage> self(this);
    const KitchenSendResult result = co_await m_services.kitchen.sendForSession(*session);
    if (!self) co_return;
    if (result.sent) {
        AppToast::success(this, t(QStringLiteral("Sent to kitchen")));
    } else {
        AppToast::error(this, result.message.isEmpty() ? t(QStringLiteral("Not sent to kitchen")) : result.message);
    }
}

void FastEntryPage::openCheckout() {
    if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/billing/checkout"), {}, {});
}

QCoro::Task<> FastEntryPage::holdOrResume() {
    // An empty cart turns the same key into resume, so one key both parks a sale and brings it
    // back.
    const BillingState sale = m_services.billing.state();
    if (sale.cartItems.isEmpty()) {
        co_await resumeHeld();
        co_return;
    }
    const std::optional<HeldTicket> ticket = m_services.held.saveFromCart(
        sale.customerMobile, sale.customerName, sale.discountType, sale.cartItems, sale.discountValue);
    if (!ticket) {
        AppToast::error(this, t(QStringLiteral("Too many held bills. Resume one first.")));
        co_return;
    }
    // The cart is cleared only after the ticket exists. When the store returns none, the sale
    // stays in the cart.
    m_services.billing.add(ClearCartEvent{});
    AppToast::success(this, ticket->label + t(QStringLiteral(" held")));
}

QCoro::Task<> FastEntryPage::quickPrint() {
    const BillingState& sale = m_services.billing.state();
    // Nothing is asked or printed for an empty cart, a bill being edited or a print already
    // running.
    if (sale.cartItems.isEmpty() || sale.editingBill || sale.isQuickPrinting || sale.isPrinting) co_return;
    const QPointer<FastEntryPage> self(this);
    // Counting the question as a dialog makes keysAreMine() false, so a second press cannot start
    // another print while it is open.
    ++m_dialogs;
    const bool confirmed = co_await m_services.confirmLastUnitSale(this, sale.cartItems);
    // The counter is a member, so a destroyed page must return before the decrement.
    if (!self) co_return;
    --m_dialogs;
    if (!confirmed) co_return;
    const auto* loaded = std::get_if<ShopLoaded>(&m_services.shop.state());
    m_services.billing.add(quickPrintEventFor(loaded ? std::optional(loaded->shop) : std::nullopt));
}

}  // namespace morvane
