// The start screen of stock work: a card per manual movement kind, the purchase screens, the
// batches near or past their expiry, a stock search that leads on to the history, and the latest
// movements.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "features/inventory/domain/stock_ledger.h"
#include "features/inventory/domain/stock_lot.h"
#include "features/inventory/domain/stock_movement.h"
#include "features/inventory/presentation/widgets/stock_permissions.h"

class QLineEdit;
class QVBoxLayout;

namespace morvane {

class Clock;
class InventoryBloc;

class InventoryHubPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRecentRows = 8;
    static constexpr int kSearchRows = 40;
    static constexpr int kExpiryRows = 8;

    struct Setup {
        InventoryBloc& inventory;  // outlives the page
        StockPermissions permissions;
        std::function<bool()> batches;                 // the shop keeps batch and expiry lots
        std::function<QList<StockLot>(const QDateTime& now)> expiringLots;  // earliest expiry first
        std::function<std::optional<QString>(const QString& productId)> productName;  // none: deleted
        const Clock& clock;
        PageNavigation navigation;
        PullToRefreshServices refresh{};  // a pull reloads the ledger with the rest of the app
    };

    explicit InventoryHubPage(Setup setup, QWidget* parent = nullptr);
    ~InventoryHubPage() override;
    Q_DISABLE_COPY_MOVE(InventoryHubPage)

    // Without a query the newest 8; with one, the first 40 whose name, kind label, note, supplier
    // or reference holds it, ignoring case.
    static QList<StockMovement> visibleMovements(const StockLedger& movements, const QString& search);
    // "Batch B-7 · Expires 05 Mar 2026 · Qty 3.0"
    static QString expiryDetail(const StockLot& lot, const QDateTime& now);

private:
    void build();
    void openForm(const QString& location);
    void openHistory(const QString& search);
    void rebuildExpiry();
    void rebuildRecent();

    Setup m_setup;
    QVBoxLayout* m_sections = nullptr;
    QWidget* m_expiry = nullptr;
    QVBoxLayout* m_expiryRows = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_recentRows = nullptr;
};

}  // namespace morvane
