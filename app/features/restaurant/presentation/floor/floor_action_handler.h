// The one place where the table floor acts on a table: each of its seventeen action keys, with
// the question it asks, the manager approval it needs, the events it sends the floor's owner, the
// screens it opens and what it tells the user. After every wait it goes on only while the floor
// is still shown.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/widgets/pos_toast_style.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"

namespace morvane {

class FloorPrompts;
class RestaurantOwner;

// What the floor asks of the table order bridge and the one billing cart.
class FloorOrderBridge {
public:
    virtual ~FloorOrderBridge() = default;
    // Makes the session the active one and loads its lines into the cart.
    virtual QCoro::Task<> openSession(TableSession session) = 0;
    virtual QCoro::Task<> flushPendingSave() = 0;
    virtual std::optional<QString> activeSessionId() const = 0;
    // Forgets the active session and empties the cart.
    virtual void clearActiveAndCart() = 0;
    // The waiter and guests that the active session's next save writes.
    virtual void setActiveWaiterGuests(QString waiterName, int guestCount) = 0;
};

struct FloorToast {
    ToastType type = ToastType::info;
    QString text;
    bool operator==(const FloorToast&) const = default;
};

struct FloorActionServices {
    RestaurantOwner& floor;  // all outlive the handler
    FloorPrompts& prompts;
    FloorOrderBridge& bridge;
    std::function<QCoro::Task<bool>(QString reason)> requireManagerPin;
    std::function<QCoro::Task<KotSendResult>(QString sessionId)> sendKot;
    // Opens the location over the floor and ends when that page has been closed.
    std::function<QCoro::Task<>(QString location)> pushUntilClosed;
    std::function<void(QString location)> push;
    std::function<bool()> waiterCanBill;
    std::function<QString()> waiterLabel;  // the signed-in user's; empty when nobody is
    std::function<void(const RestaurantAuditEntry&)> audit;
    std::function<void(const FloorToast&)> toast;
};

class FloorActionHandler final {
public:
    static inline const QString kTableOrderRoute = QStringLiteral("/billing/table-order");
    static inline const QString kCheckoutRoute = QStringLiteral("/billing/checkout");

    // `screen` is the floor; once it is gone nothing more is done.
    FloorActionHandler(FloorActionServices services, QWidget* screen);

    // Ends when the action and its questions are done; an unknown key does nothing. `table` and
    // `session` are those the floor showed when the user chose the action.
    QCoro::Task<> handle(QString id, DiningTable table, std::optional<TableSession> session);
    // The floor is being taken apart: whatever is resumed from now on does nothing more.
    void floorGoes() { m_screen.clear(); }

private:
    bool shown() const { return !m_screen.isNull(); }
    void toast(ToastType type, const QString& text) const;
    void clearIfActive(const QString& sessionId);

    QCoro::Task<> sessionStep(QString id, DiningTable table, TableSession session);
    QCoro::Task<> nothing();
    // The manager's approval, and the floor still shown after it.
    QCoro::Task<bool> approved(QString reason);
    QCoro::Task<> openOrder(TableSession session);
    QCoro::Task<> start(DiningTable table);
    QCoro::Task<> bill(TableSession session);
    QCoro::Task<> sendKot(QString sessionId);
    QCoro::Task<> hold(DiningTable table, TableSession session);
    QCoro::Task<> transfer(DiningTable table);
    QCoro::Task<> merge(DiningTable table);
    QCoro::Task<> split(DiningTable table, std::optional<TableSession> session);
    QCoro::Task<> cancelOrder(DiningTable table, TableSession session);
    QCoro::Task<> release(DiningTable table, TableSession session);
    QCoro::Task<> reopen(DiningTable table);
    QCoro::Task<> editWaiterGuests(TableSession session);
    QCoro::Task<> editNotes(TableSession session);
    void kotHistory(const DiningTable& table, const std::optional<TableSession>& session);

    FloorActionServices m_s;
    QPointer<QWidget> m_screen;
};

}  // namespace morvane
