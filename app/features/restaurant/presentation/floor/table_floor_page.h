// The restaurant's floor at "/tables": every table as a card, or a coloured tile on a desktop,
// with its status, narrowed by filter and section chips with counts, and each table's actions
// behind a tap, its buttons and its detail sheet. It reads the floor only from its owner's state
// and changes it only by the owner's events.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/auth/app_permission.h"
#include "core/auth/auth_user.h"
#include "core/auth/platform/connectivity_monitor.h"
#include "core/auth/staff_role.h"
#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/one_shot.h"
#include "core/utils/value_notifier.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"
#include "features/restaurant/presentation/floor/floor_action_handler.h"
#include "features/restaurant/presentation/floor/floor_status.h"
#include "features/restaurant/presentation/floor/floor_table_views.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace morvane {

class AppSwitch;
class FloorGrid;
class FloorPrompts;
class RestaurantBloc;
class RunTicker;

class TableFloorPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kKitchenRoute = QStringLiteral("/kitchen");
    static inline const QString kKotHistoryRoute = QStringLiteral("/tables/kot-history");

    struct Setup {
        RestaurantBloc& restaurant;  // all borrowed outlive the page
        std::shared_ptr<FloorOrderBridge> bridge;  // shared with whoever else follows the cart
        RunTicker& ticker;
        std::function<QCoro::Task<bool>(QWidget* context, QString reason)> requireManagerPin;
        std::function<QCoro::Task<KotSendResult>(QString sessionId)> sendKot;
        PageNavigation navigation{};
        std::function<StaffRole()> role;
        std::function<bool(AppPermission)> can;
        std::function<std::optional<AuthUser>()> user;
        std::function<bool()> waiterBillingOn;
        std::function<void(bool on)> setWaiterBilling;
        // Tells when the switch changes, here or by a pull from another counter; none: never.
        ValueNotifier<bool>* waiterBillingChanges = nullptr;
        // Whether the router has a page for a location: nothing here leads to a missing one.
        std::function<bool(const QString& location)> routeExists;
        std::unique_ptr<ConnectivityMonitor> connectivity;  // the floor's own watch of the network
        std::function<void(const RestaurantAuditEntry&)> audit{};
        PullToRefreshServices refresh{};
        // None: the floor's own sheets ask.
        std::shared_ptr<FloorPrompts> prompts{};
    };

    explicit TableFloorPage(Setup setup, QWidget* parent = nullptr);
    ~TableFloorPage() override;

    FloorFilter floorFilter() const { return m_filter; }
    SectionFilter sectionFilter() const { return m_section; }
    bool offline() const { return m_offline; }
    // The tables drawn now, in order, as cards or tiles.
    QList<FloorTableWidget*> tableWidgets() const;
    bool showsTiles() const { return m_tiles; }

    // What a tap, a card button or the detail sheet asks; ends when the action is done.
    QCoro::Task<> act(QString id, DiningTable table, std::optional<TableSession> session);
    QCoro::Task<> showMoreActions(DiningTable table, std::optional<TableSession> session);
    QCoro::Task<> addTable();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onState();
    void redraw();
    void redrawChips();
    void redrawTables();
    void setOffline(bool offline);
    bool mayManage() const;
    FloorViewer viewer() const;
    FloorActionContext actionContext() const;
    void showEmpty(const QString& title, const QString& message, const QString& actionLabel,
                   std::function<void()> onAction);

    Setup m_setup;
    std::shared_ptr<FloorPrompts> m_prompts;
    FloorActionHandler m_handler;
    // The screens opened over the floor whose closing an action waits for.
    std::vector<std::weak_ptr<OneShot<bool>>> m_awaitedScreens;
    FloorFilter m_filter = FloorFilter::all;
    SectionFilter m_section = SectionFilter::all;
    bool m_offline = false;
    bool m_tiles = false;
    // What was drawn last: the floor redraws only when these change.
    bool m_drawnLoaded = false;
    QList<DiningTable> m_drawnTables;
    QList<TableSession> m_drawnSessions;
    bool m_everDrawn = false;
    std::size_t m_waiterBillingListener = 0;

    QLabel* m_offlineBanner = nullptr;
    QWidget* m_waiterRow = nullptr;
    AppSwitch* m_waiterSwitch = nullptr;
    QLabel* m_waiterSubtitle = nullptr;
    QWidget* m_filterRow = nullptr;
    QWidget* m_sectionRow = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_stage = nullptr;
    QVBoxLayout* m_stageColumn = nullptr;
    QWidget* m_message = nullptr;  // the loading or empty view, when shown
    FloorGrid* m_grid = nullptr;
    QHash<QString, QPointer<FloorTableWidget>> m_widgets;  // by table id
    QHash<QString, FloorTableView> m_views;                // what each was drawn from
};

}  // namespace morvane
