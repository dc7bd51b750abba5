// The body of the Home tab: a greeting with the shop's logo, the bell and the counter PIN switch;
// today's takings at a glance; one large "New Bill" entry into the counter; and a grid of tiles
// for the shop's other daily work; while the bills' look-ups are made again after an update, a
// line says how far they have come. Every figure comes from the state holders and stores of other
// areas; the dashboard keeps none and writes nothing, and opens other screens only by pushing
// their routes over itself.
#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/auth/app_permission.h"
#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/value_notifier.h"
#include "features/home/domain/dashboard_metrics.h"
#include "features/restaurant/domain/table_session_status.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace morvane {

class BusinessProfileSettings;
class Clock;
class DashboardBell;
class NotificationInbox;
class OrderBloc;
class ProductBloc;
class ShopBloc;
class StockTrust;
class SyncPullPhase;

struct HomeDashboardServices {
    BusinessProfileSettings& businessProfile;  // everything here outlives the dashboard
    ShopBloc& shop;
    OrderBloc& orders;
    ProductBloc& products;
    NotificationInbox& inbox;
    const Clock& clock;
    std::function<bool()> tracksStock;
    std::function<bool(AppPermission)> can;
    std::function<QString(AppPermission)> deniedMessage;
    std::function<bool()> lastSyncOk;
    std::function<QString()> lastSyncError;
    std::function<int()> customerCount;  // records in the box "customers"
    std::function<std::optional<QString>()> appVersion;  // none until it was loaded
    std::function<void(QWidget* context)> counterPinSwitch;
    SyncPullPhase* pullPhase = nullptr;    // none: nothing shows as loading
    const StockTrust* stockTrust = nullptr;  // none: no stock floor banner
    // Parts of areas this version may lack; each absent one shows nothing in its place.
    // The statuses of the stored table sittings.
    std::function<QList<TableSessionStatus>()> tableSessions;
    // The QR-order watcher's count of new orders.
    ValueNotifier<int>* newQrOrders = nullptr;
    // How far the bills' look-ups made again after an update have come, in percent; none when
    // nothing is being made.
    ValueNotifier<std::optional<int>>* billLookupsPreparing = nullptr;
    // The same of the recipe index made again after an update.
    ValueNotifier<std::optional<int>>* recipeRecordsPreparing = nullptr;
    // The same of the stock movements' index made again after an update.
    ValueNotifier<std::optional<int>>* stockRecordsPreparing = nullptr;
    // The sync status chip of the header.
    std::function<QWidget*(QWidget* parent)> syncStatusChip;
    // The printer driver's download; false when it could not start.
    std::function<QCoro::Task<bool>()> downloadPrinterSetup;
    PageNavigation navigation;
    PullToRefreshServices refresh{};  // what a pull on the page runs
};

class HomeDashboard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTileHeight = 92;
    static constexpr int kTileGap = 8;
    static constexpr int kMaxWidth = 1120;

    explicit HomeDashboard(HomeDashboardServices services, QWidget* parent = nullptr);
    ~HomeDashboard() override;
    Q_DISABLE_COPY_MOVE(HomeDashboard)

    // The view keys of the tiles shown, in order ("home_bill_history").
    QStringList tileKeys() const;
    // The figures as shown: label → value.
    QList<std::pair<QString, QString>> figures() const;
    int bellCount() const;
    QString shopTitle() const;
    QString versionText() const;  // empty when no version line shows
    // "Preparing bill look-ups… 41%"; empty when no such line shows.
    QString preparingText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Tile;
    void scheduleRebuild();
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildFigures();
    QWidget* buildDesktopFigures(const SalesWindow& sales, bool dining, int lowStock);
    QWidget* buildNarrowFigures(const SalesWindow& sales, int lowStock);
    QWidget* buildNewBillCard();
    void followPreparing();
    QWidget* buildTiles();
    QList<Tile> tiles() const;
    void openOverview(const QString& route, std::optional<AppPermission> permission = std::nullopt,
                      bool enabled = true);
    void push(const QString& route);
    QCoro::Task<> runPrinterSetup();
    bool desktop() const;
    int lowStock() const;

    HomeDashboardServices m_services;
    std::size_t m_profileListener = 0;
    std::size_t m_inboxListener = 0;
    std::size_t m_qrListener = 0;
    // Each one-time making's progress the dashboard follows, with its listener.
    std::vector<std::pair<ValueNotifier<std::optional<int>>*, std::size_t>> m_preparingListeners;
    bool m_rebuildPending = false;
    bool m_builtDesktop = false;
    int m_builtColumns = 0;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    DashboardBell* m_bell = nullptr;
    QLabel* m_preparing = nullptr;  // the line of the bills' look-ups, while it shows
};

}  // namespace morvane
