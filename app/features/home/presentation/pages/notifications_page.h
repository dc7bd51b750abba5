// The shop's notifications: live alerts worked out afresh from the data at each build (low stock,
// a failed sync), which stay while their cause lasts, then the stored inbox grouped by day, which
// the cashier opens, marks read, swipes away or clears. A card at the top shows this device's push
// option. The page keeps no notices of its own: it redraws from the inbox and the product list.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include "core/navigation/page_navigation.h"
#include "core/widgets/confirm_action.h"

class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace morvane {

class Clock;
class NotificationInbox;
class ProductBloc;
class PushOptionCard;

struct NotificationsPageServices {
    NotificationInbox& inbox;  // everything here outlives the page
    ProductBloc& products;
    const Clock& clock;
    std::function<bool()> tracksStock;
    std::function<bool()> lastSyncOk;
    std::function<QString()> lastSyncError;
    // Whether this device shows push notifications; false where none can reach it.
    std::function<bool()> pushNotificationsEnabled;
    // The app's notifications in the system tray, all of them or the QR orders'; absent where
    // the app puts none there.
    std::function<QCoro::Task<>()> clearTray;
    std::function<QCoro::Task<>()> clearQrTray;
    std::function<QCoro::Task<bool>(QWidget* context, ConfirmRequest request)> confirm;
    PageNavigation navigation;
};

class NotificationsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 760;

    explicit NotificationsPage(NotificationsPageServices services, QWidget* parent = nullptr);
    ~NotificationsPage() override;
    Q_DISABLE_COPY_MOVE(NotificationsPage)

    QPushButton* clearButton() const { return m_clear; }
    QMenu* settingsMenu() const { return m_menu; }
    // Asks, then empties the inbox; the live alerts stay.
    QCoro::Task<> clearAll();
    QCoro::Task<> clearQrOrders();

private:
    void rebuild();
    void rebuildActions();
    bool addLiveAlerts(int lowStock);
    bool addStoredNotices();
    void open(const QString& route);

    NotificationsPageServices m_services;
    std::size_t m_inboxListener = 0;
    int m_shownLowStock = -1;  // the count the alerts were built with
    QPushButton* m_clear = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_markAllRead = nullptr;
    QAction* m_clearQr = nullptr;
    QAction* m_clearAllAction = nullptr;
    PushOptionCard* m_pushCard = nullptr;
    QVBoxLayout* m_list = nullptr;
};

}  // namespace morvane
