#include "features/restaurant/presentation/bloc/table_order_bridge.h"

#include <QUuid>

#include <cmath>

#include "core/utils/timer_awaits.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/order/domain/discount_type.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge_save.h"

namespace morvane {

namespace {

// The cart's own events take effect on their own after they were sent; these pauses let them.
constexpr int kAfterClearMs = 20;
constexpr int kAfterFillMs = 50;
constexpr int kAfterFlushMs = 40;

// An ordered item since taken off the catalogue comes back as it was ordered.
Product standInFor(const TableOrderLine& line) {
    return {.id = line.productId,
            .name = line.name,
            .barcode = line.barcode,
            .price = line.price,
            .stock = 9999,
            .imagePath = line.imagePath,
            .category = QStringLiteral("Menu"),
            .hsnCode = line.hsnCode,
            .gstRate = line.gstRate,
            .unit = QStringLiteral("pcs")};
}

AddProductToCartEvent additionOf(const TableOrderLine& line, const std::optional<Product>& stored) {
    const Product product = stored.value_or(standInFor(line));
    // Only a price that differs is an override: an override makes a line of its own, and a tea
    // added again from the menu should join the reopened tea line.
    std::optional<double> price;
    if (std::fabs(line.price - product.price) > 0.0001) price = line.price;
    return {.product = product,
            .quantity = line.quantity,
            .note = line.note,
            .priceOverride = price,
            .discountPercent = line.discountPercent,
            .beyondStock = true};
}

}  // namespace

TableOrderBridge::TableOrderBridge(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    if (!m_services.newLineId)
        m_services.newLineId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

TableOrderBridge::~TableOrderBridge() {
    if (m_billing) m_billing->listen({});
}

void TableOrderBridge::attach(BillingBloc& billing, RestaurantBloc& restaurant) {
    if (m_attached && m_ownBilling && &m_ownBilling->bloc() == &billing && m_ownRestaurant &&
        &m_ownRestaurant->bloc() == &restaurant)
        return;
    auto ownBilling = std::make_unique<BillingBlocCart>(billing);
    auto ownRestaurant = std::make_unique<RestaurantBlocFloor>(restaurant);
    bind(*ownBilling, *ownRestaurant);
    m_ownBilling = std::move(ownBilling);
    m_ownRestaurant = std::move(ownRestaurant);
}

void TableOrderBridge::attach(TableOrderCart& billing, TableOrderFloor& restaurant) {
    if (m_attached && m_billing == &billing && m_restaurant == &restaurant) return;
    bind(billing, restaurant);
    m_ownBilling.reset();
    m_ownRestaurant.reset();
}

void TableOrderBridge::bind(TableOrderCart& billing, TableOrderFloor& restaurant) {
    if (m_billing) m_billing->listen({});
    m_billing = &billing;
    m_restaurant = &restaurant;
    billing.listen([this] { onCartChanged(); });
    m_attached = true;
}

void TableOrderBridge::dispose() {
    if (m_billing) m_billing->listen({});
    m_billing = nullptr;
    m_restaurant = nullptr;
    m_ownBilling.reset();
    m_ownRestaurant.reset();
    m_attached = false;
    clearActive();
}

// Each change goes into the session as the cart shows it: a line the waiter sees on the table's
// order is on the disk, where a save held back for a burst of taps lost the last item added
// before a stop.
void TableOrderBridge::onCartChanged() {
    if (m_applyingSession || !m_sessionId || !m_restaurant || !m_billing) return;
    saveIntoSession(m_billing->state());
}

void TableOrderBridge::saveIntoSession(const BillingState& sale) {
    if (!m_sessionId || !m_restaurant) return;
    const TableSession* stored = m_restaurant->state().sessionById(m_sessionId);
    if (!stored || stored->status != TableSessionStatus::open) return;
    TableOrderSave save = tableOrderSave(*stored, sale, {.waiterName = m_waiterName.value_or(QString()),
                                                         .guestCount = m_guestCount},
                                         m_keptAside, m_services.newLineId);
    // The cart changes far more often than the order: a change of what it shows alone, or of a
    // checkout's progress, writes nothing.
    TableSession unchanged = save.session;
    unchanged.updatedAt = stored->updatedAt;
    if (unchanged == *stored && save.voidLines.isEmpty()) return;
    const QString sessionId = save.session.id;
    m_restaurant->add(UpdateTableSession{std::move(save.session)});
    if (!save.voidLines.isEmpty()) m_restaurant->add(VoidSentLines{sessionId, std::move(save.voidLines)});
}

QCoro::Task<> TableOrderBridge::openSession(TableSession session) {
    const std::uint64_t opening = ++m_opening;
    m_sessionId = session.id;
    m_tableId = session.tableId;
    m_tableLabel = session.tableLabel;
    m_waiterName = session.waiterName;
    m_guestCount = session.guestCount;
    m_keptAside.clear();
    if (!m_billing) co_return;
    m_applyingSession = true;

    m_billing->add(ClearCartEvent{});
    co_await pauseFor(m_services.timers, kAfterClearMs);
    if (opening != m_opening || !m_billing) co_return;
    for (const TableOrderLine& line : session.lines)
        m_billing->add(additionOf(line, m_services.storedProduct(line.productId)));
    m_billing->add(SetDiscountEvent{discountTypeFromName(session.discountType), session.discountValue});
    m_billing->add(SetGstPercentEvent{session.gstPercent});
    m_billing->add(SetInterstateEvent{session.isInterstate});
    const QString customer = session.customerName.isEmpty() ? tableCaption(session.tableLabel) : session.customerName;
    m_billing->add(SetCustomerEvent{customer, session.customerMobile});
    if (!session.customerGstin.isEmpty()) m_billing->add(SetCustomerGstinEvent{session.customerGstin});
    co_await pauseFor(m_services.timers, kAfterFillMs);
    if (opening != m_opening) co_return;
    // A line the cart would not take is still ordered, and maybe cooked: the next save keeps it.
    if (m_billing) m_keptAside = linesMissingFromCart(session, m_billing->state().cartItems);
    m_applyingSession = false;

    if (session.isHeld && m_restaurant) m_restaurant->add(ResumeHeldSession{session.id});
}

QCoro::Task<> TableOrderBridge::flushPendingSave() {
    if (m_billing) saveIntoSession(m_billing->state());
    co_await pauseFor(m_services.timers, kAfterFlushMs);
}

void TableOrderBridge::clearActive() {
    // An opening still filling the cart stops at its next step.
    ++m_opening;
    m_applyingSession = false;
    m_sessionId.reset();
    m_tableId.reset();
    m_tableLabel.reset();
    m_waiterName.reset();
    m_guestCount = 0;
    m_keptAside.clear();
}

QString TableOrderBridge::activeTokenNo() const {
    if (!m_sessionId || !m_restaurant) return {};
    const TableSession* session = m_restaurant->state().sessionById(m_sessionId);
    return session ? session->tokenNo : QString();
}

void TableOrderBridge::setActiveWaiterGuests(QString waiterName, int guestCount) {
    if (!m_sessionId) return;
    m_waiterName = std::move(waiterName);
    m_guestCount = guestCount;
}

std::optional<SaleTableDetails> TableOrderBridge::activeSession() const {
    if (!m_sessionId) return std::nullopt;
    return SaleTableDetails{.tableId = m_tableId.value_or(QString()),
                            .tableLabel = m_tableLabel.value_or(QString()),
                            .waiterName = m_waiterName.value_or(QString()),
                            .guestCount = m_guestCount,
                            .sessionId = *m_sessionId,
                            .tokenNo = activeTokenNo()};
}

QCoro::Task<QString> TableOrderBridge::ensureTokenNo() {
    if (!m_services.tokensEnabled()) co_return QString();
    if (const QString active = activeTokenNo().trimmed(); !active.isEmpty()) co_return active;
    // The bill belongs to the session active when it asked, whatever the floor does meanwhile.
    const std::optional<QString> sessionId = m_sessionId;
    const std::optional<QString> next = co_await m_services.allocateToken();
    if (!next || next->isEmpty()) co_return QString();
    if (sessionId && m_restaurant) {
        // A ticket sent while the number was drawn gave the session its token, which the kitchen
        // has already seen: the bill takes that one.
        const TableSession* session = m_restaurant->state().sessionById(*sessionId);
        if (session && !session->tokenNo.trimmed().isEmpty()) co_return session->tokenNo.trimmed();
        m_restaurant->add(SetSessionTokenNo{*sessionId, *next});
    }
    co_return *next;
}

bool TableOrderBridge::drawsTokenNo() const {
    return m_services.tokensEnabled() && activeTokenNo().trimmed().isEmpty();
}

bool TableOrderBridge::onBillCompleted(const Bill& bill) {
    // The session the bill was made for, whatever the cart holds by now.
    const QString sessionId = bill.sessionId.isEmpty() ? m_sessionId.value_or(QString()) : bill.sessionId;
    if (sessionId.isEmpty() || !m_restaurant) return false;
    if (m_sessionId == sessionId) {
        // The emptied cart is never written into the billed session.
        clearActive();
    }
    m_restaurant->add(CloseSessionAfterBill{sessionId, bill.id, bill.billNo, bill.dueAmount});
    const TableSession* closed = m_restaurant->state().sessionById(sessionId);
    return closed && closed->billId == bill.id;
}

bool TableOrderBridge::canBill(const QString& sessionId) {
    if (!m_restaurant) return true;
    const TableSession* session = m_restaurant->currentSession(sessionId);
    return !session || session->status == TableSessionStatus::open;
}

}  // namespace morvane
