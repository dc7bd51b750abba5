/*
 * Turns the waiter's actions on a table into cart events, kitchen ticket jobs and floor events.
 * setProducts() feeds the menu index, and visibleItems() picks from it by query first and tab
 * second. The actions are coroutines that may wait for a sheet, a prompt or a printer, and after
 * such a wait they check stillShown() before touching anything. Cart changes go out as events, and
 * a refusal comes back through billingChanged(). Pointers into the cart or the floor state are
 * good only until the next wait, so what is needed later is copied first.
 */
#include "features/restaurant/presentation/order/table_order_controller.h"

#include <cmath>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/order/table_order_labels.h"

namespace morvane {
namespace {

// Without a ticket the name reads "KOT #0", so a message can still be built.
QString kotName(const std::optional<KotTicket>& kot) {
    return QStringLiteral("KOT #") + QString::number(kot ? kot->kotNumber : 0);
}

// Texts built outside the coroutines: GCC 12 mishandles temporaries of a conditional there.
QString sentToast(const KotSendResult& result) {
    // Singular and plural are separate whole texts, so each can be translated on its own. With
    // ticket 12 and 2 printers it reads "KOT #12 sent (2 printers)".
    return t(result.printed == 1 ? QStringLiteral("%1 sent (%2 printer)") : QStringLiteral("%1 sent (%2 printers)"))
        .arg(kotName(result.kot))
        .arg(result.printed);
}

QString noteToast(const QString& note) {
    return note.isEmpty() ? t(QStringLiteral("Note cleared")) : t(QStringLiteral("Note: %1")).arg(note);
}

QString releaseText(bool hasOrder) {
    return hasOrder ? t(QStringLiteral("The table becomes available and the open order is cleared."))
                    : t(QStringLiteral("The table becomes available for the next guests."));
}

// A product not yet in the cart starts with an empty note and a count of 1. For an existing line
// the sheet opens on its note and a whole-number form of its quantity, as the request's qty is an
// int.
TableOrderController::NoteRequest noteRequestFor(const Product& product, const std::optional<CartItem>& line) {
    if (!line) return {.productName = product.name, .initialNote = {}, .qty = 1, .mode = KitchenNoteMode::add};
    return {.productName = product.name,
            .initialNote = line->note,
            .qty = TableOrderLabels::badgeQuantity(line->quantity),
            .mode = KitchenNoteMode::edit};
}

}  // namespace

// m_recentIds reads from the member, not from the parameter, which has already been moved from.
// This relies on m_services being declared before m_recentIds.
TableOrderController::TableOrderController(Services services)
    : m_services(std::move(services)), m_recentIds(m_services.recentIds()) {}

// The index receives the stock setting as it is at this call, whereas isOut() asks for it afresh.
// After the setting changes, the index needs another call to follow.
void TableOrderController::setProducts(const QList<Product>& products) {
    QList<Product> active;
    active.reserve(products.size());
    for (const Product& product : products) {
        if (product.isActive) active.append(product);
    }
    if (m_index) {
        m_index->rebuild(std::move(active), m_services.tracksStock(), m_services.sellsFromRecipe);
    } else {
        m_index.emplace(std::move(active), m_services.tracksStock(), m_services.sellsFromRecipe);
    }
}

bool TableOrderController::isOut(const Product& product) const {
    // A dish made from its recipe's ingredients keeps no count of its own: the sale checks the
    // ingredients, so a count of 0 does not make it out.
    if (!m_services.tracksStock() || product.stock > 0) return false;
    // With tracking on and a stock of 0 or below, an item sold from a recipe is still available.
    // With no sellsFromRecipe function it is out.
    return !(m_services.sellsFromRecipe && m_services.sellsFromRecipe(product.id));
}

QList<MenuTab> TableOrderController::tabs() const {
    QList<MenuTab> list = {{kFavourites, t(QStringLiteral("Favorites"))}, {kAll, t(QStringLiteral("All"))},
                           {kRecent, t(QStringLiteral("Recent"))}};
    if (m_index) {
        // A category's name serves as its tab id, which is what lets visibleItems() pass the
        // selected id straight to byCategory(). The built-in ids carry underscores to keep them
        // apart from category names.
        for (const QString& category : m_index->categories()) list.append({category, category});
    }
    return list;
}

QList<Product> TableOrderController::visibleItems() const {
    if (!m_index) return {};
    const OrderEntry entry = OrderEntryParser::parse(m_query);
    // Typed text overrides the tab. A query that parses to no text leaves the tab's items in
    // place.
    if (!entry.text.isEmpty()) return m_index->search(entry.text, kGridLimit);
    if (m_selectedTab == kFavourites) return m_index->favourites();
    if (m_selectedTab == kAll) return m_index->all();
    if (m_selectedTab == kRecent) {
        QList<Product> recent;
        for (const QString& id : m_recentIds) {
            // A recent product that is no longer in the index, for instance because it was made
            // inactive, is skipped.
            if (const Product* product = m_index->byId(id)) recent.append(*product);
        }
        return recent;
    }
    return m_index->byCategory(m_selectedTab);
}

// The session belongs to the floor state, so the pointer must not be kept across a co_await.
const TableSession* TableOrderController::activeSession() const {
    const std::optional<QString> id = m_services.activeSessionId();
    return id ? m_services.floor().sessionById(id) : nullptr;
}

// An exact code wins over the search, so a code that is also part of other names adds its item at
// once. Otherwise a single match is added, several are left for the waiter to choose from, and
// none gives a warning. In the last two cases the field keeps its text.
QCoro::Task<bool> TableOrderController::submitSearch(QString text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_index) co_return false;
    const OrderEntry entry = OrderEntryParser::parse(trimmed);
    if (entry.text.isEmpty()) co_return false;
    std::optional<Product> product = m_index->resolveExactCode(entry.text);
    if (!product) {
        const QList<Product> found = m_index->search(entry.text, kQuickEntryLimit);
        if (found.isEmpty()) {
            toast(Toast::warning, t(QStringLiteral("No item matched \"%1\"")).arg(trimmed), t(QStringLiteral("Not found")));
            co_return false;
        }
        if (found.size() > 1) {
            // Storing the query puts the screen in search mode: visibleItems() lists the matches
            // and tapQuantity() keeps the typed count for the tap that follows.
            m_query = trimmed;
            toast(Toast::info, t(QStringLiteral("%1 matches \u2014 tap one to add \u00d7%2"))
                                   .arg(found.size())
                                   .arg(QString::number(entry.quantity)));
            co_return false;
        }
        product = found.front();
    }
    co_await addProduct(*product, false, entry.quantity);
    // The field is emptied whether or not addProduct() added a line, provided the screen is still
    // there.
    co_return m_services.stillShown();
}

// The product is taken by value because the coroutine may outlive the caller's object while it
// waits for the sheet.
QCoro::Task<bool> TableOrderController::addProduct(Product product, bool forceModifiers, int quantity) {
    m_services.itemClick();
    const CartItem* existing = firstLineOf(product.id);
    QString note;
    std::optional<double> priceOverride;
    // The modifier sheet opens for a product with modifiers when the cart holds no line of it yet,
    // or when it is forced. Otherwise the product is added with no note and no price override.
    // `existing` is not used after the wait, when it could be stale.
    if (!(existing && existing->quantity > 0 && !forceModifiers) && product.hasModifiers()) {
        const std::optional<ModifierQuote> quote = co_await m_services.modifierSheet(product, quantity);
        if (!quote || !m_services.stillShown()) co_return false;
        note = quote->label;
        if (quote->priced) priceOverride = quote->unitPrice;
    }
    m_services.cart.add(AddProductToCartEvent{
        .product = product, .quantity = static_cast<double>(quantity), .note = note, .priceOverride = priceOverride});
    record(product.id);
    co_return true;
}

// Counts per product, not per line, since another line of the same product can cover what was
// sent. With 3 sent and two lines of 2, lowering one to 1 keeps 3 and passes, while lowering it to
// 0 keeps 2 and asks for the PIN. Without a session there is nothing sent to compare with.
QCoro::Task<bool> TableOrderController::mayTakeBack(CartItem line, double quantity) {
    const TableSession* session = activeSession();
    if (!session) co_return true;
    double sent = 0;
    for (const TableOrderLine& ordered : session->lines)
        if (ordered.productId == line.product.id) sent += ordered.kotSentQty;
    double kept = 0;
    // The line being changed counts with its proposed quantity, the others with what the cart
    // holds now.
    for (const CartItem& item : m_services.cart.state().cartItems)
        if (item.product.id == line.product.id) kept += item.lineId == line.lineId ? quantity : item.quantity;
    // Quantities are doubles, so the small margin keeps a rounding difference from asking for a
    // PIN.
    if (kept + 0.0005 >= sent) co_return true;
    // Named: GCC 12 destroys a temporary inside a co_await expression twice.
    QString action = t(QStringLiteral("take back %1 sent to the kitchen")).arg(line.product.name);
    QCoro::Task<bool> asking = m_services.managerPin(std::move(action));
    const bool approved = co_await std::move(asking);
    co_return approved && m_services.stillShown();
}

// Takes one step off the last line of the product in cart order. With a step of 1 a line of 3 goes
// to 2, and a line of 1 goes to 0, which takes it off.
QCoro::Task<> TableOrderController::removeOne(Product product) {
    const CartItem* last = lastLineOf(product.id);
    if (!last) co_return;
    // Copied because the PIN prompt may leave time for the cart to change and the pointer to go
    // stale.
    const CartItem line = *last;
    const QString unit = line.product.unit;
    const double quantity = Qty::round(unit, line.quantity - Qty::step(unit));
    QCoro::Task<bool> asking = mayTakeBack(line, quantity);
    if (!co_await std::move(asking)) co_return;
    m_services.cart.add(UpdateQuantityEvent{line.lineId, quantity});
}

QCoro::Task<> TableOrderController::noteProduct(Product product) {
    if (isOut(product)) co_return;
    const CartItem* found = firstLineOf(product.id);
    // A first line of a product with modifiers gets its note from the modifier sheet, so the
    // kitchen note sheet is skipped.
    if (!found && product.hasModifiers()) {
        co_await addProduct(product, true);
        co_return;
    }
    // The copy also records whether a line existed when the sheet opened; the branches below
    // decide on that, not on the cart as it is afterwards.
    const std::optional<CartItem> line = found ? std::optional<CartItem>(*found) : std::nullopt;
    const NoteRequest request = noteRequestFor(product, line);
    const std::optional<KitchenNoteResult> result = co_await m_services.noteSheet(request);
    if (!result || !m_services.stillShown()) co_return;
    if (!line) {
        m_services.cart.add(AddProductToCartEvent{
            .product = product, .quantity = static_cast<double>(result->qty), .note = result->note});
        record(product.id);
    } else if (result->qty > 0) {
        const double quantity = result->qty;
        // Only a lower quantity needs approval, and it is asked for before the note event is sent.
        // A refusal thus leaves both note and quantity as they were.
        if (quantity < line->quantity) {
            QCoro::Task<bool> asking = mayTakeBack(*line, quantity);
            if (!co_await std::move(asking)) co_return;
        }
        m_services.cart.add(UpdateCartItemNoteEvent{product.id, result->note});
        if (quantity != line->quantity) m_services.cart.add(UpdateQuantityEvent{product.id, quantity});
    } else {
        // A count of 0 from the sheet means removal. It has its own toast and returns early, so
        // the note toast below does not follow it.
        QCoro::Task<bool> asking = mayTakeBack(*line, 0);
        if (!co_await std::move(asking)) co_return;
        m_services.cart.add(UpdateQuantityEvent{line->lineId, 0});
        toast(Toast::success, t(QStringLiteral("Removed from the table")), product.name);
        co_return;
    }
    toast(Toast::success, noteToast(result->note), product.name);
}

QCoro::Task<> TableOrderController::addCustomItem() {
    const std::optional<CustomItemDraft> draft = co_await m_services.customItemSheet();
    if (!draft || !m_services.stillShown()) co_return;
    m_services.cart.add(AddProductToCartEvent{.product = customBillProduct(*draft), .quantity = draft->quantity});
    toast(Toast::success, t(QStringLiteral("Added to this bill")));
}

// Runs after each cart state, so the same error may be seen several times; comparing with
// m_lastError lets it through once. When a later state carries no error the memory is reset, and
// the same refusal can be shown again.
void TableOrderController::billingChanged() {
    const std::optional<QString>& error = m_services.cart.state().error;
    const bool fresh = error && error != m_lastError;
    // Stored before the clear event goes out, because that event may change the state and call
    // this method again.
    m_lastError = error;
    if (!fresh || !m_services.stillShown()) return;
    // The toast comes before the clear event, as `error` refers into the cart state that the event
    // may replace.
    toast(Toast::error, *error);
    m_services.cart.add(ClearBillingFeedbackEvent{});
}

QCoro::Task<> TableOrderController::setLineQty(CartItem line, double quantity, bool roundForUnit) {
    // Rounding comes before the comparison, so approval is judged on the very quantity that is
    // sent. Raising a quantity never asks.
    if (roundForUnit) quantity = Qty::round(line.product.unit, quantity);
    if (quantity < line.quantity) {
        QCoro::Task<bool> asking = mayTakeBack(line, quantity);
        if (!co_await std::move(asking)) co_return;
    }
    m_services.cart.add(UpdateQuantityEvent{line.lineId, quantity});
}

QCoro::Task<> TableOrderController::sendKot() {
    const std::optional<QString> id = m_services.activeSessionId();
    if (!id) {
        toast(Toast::warning, t(QStringLiteral("No active table session")));
        co_return;
    }
    const KotSendResult result = co_await m_services.sendKot(*id);
    if (!m_services.stillShown()) co_return;
    if (result.error) {
        toast(Toast::warning, t(*result.error));
    } else if (result.failed == 0 && result.printed > 0) {
        toast(Toast::success, sentToast(result));
    } else if (result.printed <= 0) {
        toast(Toast::warning, t(QStringLiteral("%1 saved. Print failed \u2014 use Retry KOT.")).arg(kotName(result.kot)));
    } else {
        toast(Toast::warning, t(QStringLiteral("%1: %2 ok, %3 failed \u2014 tap Retry"))
                                  .arg(kotName(result.kot))
                                  .arg(result.printed)
                                  .arg(result.failed));
    }
}

QCoro::Task<> TableOrderController::retryLastFailedKot() {
    if (!m_services.activeSessionId()) co_return;
    const TableSession* session = activeSession();
    const std::optional<KotTicket> failed = TableOrderLabels::lastFailedKot(session);
    if (!failed) {
        toast(Toast::info, t(QStringLiteral("No failed KOT to retry")));
        co_return;
    }
    // Ticket and session are passed by value, so the print job does not depend on the floor state
    // staying put.
    const PrintJobResult result = co_await m_services.retryKot(*failed, *session);
    if (!m_services.stillShown()) co_return;
    if (result.succeeded()) {
        toast(Toast::success, t(QStringLiteral("%1 reprinted")).arg(kotName(failed)));
    } else {
        toast(Toast::error, result.message);
    }
}

QCoro::Task<> TableOrderController::releaseTable() {
    if (!m_services.activeSessionId()) {
        toast(Toast::warning, t(QStringLiteral("No active table session")));
        co_return;
    }
    const TableSession* session = activeSession();
    if (!session || session->status != TableSessionStatus::open) {
        toast(Toast::warning, t(QStringLiteral("This table is already free")));
        co_return;
    }
    // Id and label are copied before the prompts, since the session may be replaced while they are
    // open. The id is also needed after that, for the cancel event.
    const QString sessionId = session->id;
    const QString label = session->tableLabel;
    // Tickets count as an order even when no items remain, so such a table still needs the
    // manager.
    const bool hasOrder = session->hasItems() || !session->kots.isEmpty();
    const QString title = t(QStringLiteral("Release %1?")).arg(shownTableCaption(label));
    const QString text = releaseText(hasOrder);
    const bool yes = co_await m_services.confirmRelease(title, text);
    if (!yes || !m_services.stillShown()) co_return;
    // An order the kitchen may already be cooking is dropped only with the manager's approval.
    if (hasOrder) {
        const bool approved = co_await m_services.managerPin(QStringLiteral("cancel this order"));
        if (!approved || !m_services.stillShown()) co_return;
    }
    // Nothing is changed until every prompt has been answered, so backing out at any of them
    // leaves floor, bridge and cart untouched.
    m_services.sendToFloor(CancelOpenSession{sessionId, QStringLiteral("released")});
    m_services.clearActive();
    m_services.cart.add(ClearCartEvent{});
    toast(Toast::success, t(QStringLiteral("%1 released")).arg(shownTableCaption(label)));
    // Checked again because the calls above may already have closed the screen, and a second pop
    // would leave the one beneath it.
    if (m_services.stillShown()) m_services.pop();
}

// The result points into the cart's state and is good only until the cart changes; callers that
// wait have to copy the line.
const CartItem* TableOrderController::firstLineOf(const QString& productId) const {
    for (const CartItem& line : m_services.cart.state().cartItems) {
        if (line.product.id == productId) return &line;
    }
    return nullptr;
}

// Walks backwards, so with several lines of a product the one furthest down the cart is found.
const CartItem* TableOrderController::lastLineOf(const QString& productId) const {
    const QList<CartItem>& lines = m_services.cart.state().cartItems;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->product.id == productId) return &*it;
    }
    return nullptr;
}

void TableOrderController::record(const QString& productId) {
    m_services.recordRecent(productId);
    // The list is read back rather than edited here, so its order and length stay the service's
    // decision.
    if (m_services.stillShown()) m_recentIds = m_services.recentIds();
}

void TableOrderController::toast(Toast type, const QString& message, const QString& title) const {
    m_services.toast(type, message, title);
}

}  // namespace morvane
