// Keeps the one billing cart and the table session open in it in step: the cart is filled from the
// session when a table's order is opened, every change of the cart is written back into the
// session as it comes, and the session is closed when its bill is saved.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/timer_source.h"
#include "features/billing/domain/sale_table_bridge.h"
#include "features/product/domain/product.h"
#include "features/restaurant/domain/table_session.h"
#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"

namespace morvane {

class BillingBloc;
class RestaurantBloc;

// Everything runs on the UI thread. It never writes restaurant data itself: it sends events to
// the floor's owner and to the billing owner. The app has one (the locator's), attached by the
// root view once the floor's owner exists.
class TableOrderBridge final : public QObject, public SaleTableBridge {
    Q_OBJECT

public:
    // Everything outlives the bridge.
    struct Services {
        TimerSource& timers;
        std::function<std::optional<Product>(const QString& productId)> storedProduct;
        std::function<bool()> tokensEnabled;
        // The next token number; may wait on the back office.
        std::function<QCoro::Task<std::optional<QString>>()> allocateToken;
        std::function<QString()> newLineId{};                   // none: random UUIDs
    };

    explicit TableOrderBridge(Services services, QObject* parent = nullptr);
    ~TableOrderBridge() override;

    // Binds both owners and follows the cart; again with the same owners it does nothing, with
    // others it binds those instead. The owners must outlive the binding (until `dispose`).
    void attach(BillingBloc& billing, RestaurantBloc& restaurant);
    void attach(TableOrderCart& billing, TableOrderFloor& restaurant);
    bool isAttached() const { return m_attached; }
    // Unbinds everything and forgets the active session.
    void dispose();

    // Loads the session into the bound cart and makes it the active session. Ordered lines come
    // back beyond the stock; one the cart takes anyway is kept in the session as it is.
    QCoro::Task<> openSession(TableSession session);
    // Writes the cart into the active session now, where it differs, then gives the floor a
    // moment. Every change of the cart is written as it comes; this makes sure of it before a
    // bill or a ticket reads the session.
    QCoro::Task<> flushPendingSave();
    // Forgets the active session, leaving it as it is.
    void clearActive();
    // The waiter and guests that the active session's saves write from now on, after the floor
    // changed them, so the next save of the cart does not put the old ones back.
    void setActiveWaiterGuests(QString waiterName, int guestCount);

    const std::optional<QString>& activeSessionId() const { return m_sessionId; }
    const std::optional<QString>& activeTableId() const { return m_tableId; }
    const std::optional<QString>& activeTableLabel() const { return m_tableLabel; }
    const std::optional<QString>& activeWaiterName() const { return m_waiterName; }
    // The active session's token; empty without one.
    QString activeTokenNo() const;

    // What the sale engine asks.
    std::optional<SaleTableDetails> activeSession() const override;
    QCoro::Task<QString> ensureTokenNo() override;
    bool drawsTokenNo() const override;
    bool onBillCompleted(const Bill& bill) override;
    bool canBill(const QString& sessionId) override;

private:
    void onCartChanged();
    void saveIntoSession(const BillingState& sale);
    void bind(TableOrderCart& billing, TableOrderFloor& restaurant);

    Services m_services;
    TableOrderCart* m_billing = nullptr;
    TableOrderFloor* m_restaurant = nullptr;
    std::unique_ptr<BillingBlocCart> m_ownBilling;  // when bound to the app's owners
    std::unique_ptr<RestaurantBlocFloor> m_ownRestaurant;
    bool m_attached = false;
    bool m_applyingSession = false;  // the cart is being filled: its changes are not written back
    std::uint64_t m_opening = 0;     // counts openings, so a later one wins over one still filling

    std::optional<QString> m_sessionId;
    std::optional<QString> m_tableId;
    std::optional<QString> m_tableLabel;
    std::optional<QString> m_waiterName;
    int m_guestCount = 0;  // 0: none set
    QList<QString> m_keptAside;  // order lines the cart would not take back at the opening
};

}  // namespace morvane
