// The whole stock ledger, newest first, narrowed by a kind chip and a search text. The list and
// its filtering belong to the inventory state holder; the page sends it events and draws its
// filtered list.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/timer_source.h"
#include "features/inventory/domain/stock_movement_type.h"
#include "features/inventory/presentation/bloc/inventory_state.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace morvane {

class AppSelectChip;
class InventoryBloc;
class StockMovementListModel;

class InventoryHistoryPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFilterDelayMs = 200;

    struct Setup {
        QString startQuery;       // "" for none
        InventoryBloc& inventory;  // outlives the page
        TimerSource& timers;
        PageNavigation navigation;
        PullToRefreshServices refresh{};  // a pull reloads the ledger, and the filter applies anew
    };

    explicit InventoryHistoryPage(Setup setup, QWidget* parent = nullptr);
    ~InventoryHistoryPage() override;
    Q_DISABLE_COPY_MOVE(InventoryHistoryPage)

    const StockMovementListModel& rows() const { return *m_model; }

private:
    void applyFilter();
    void choose(std::optional<StockMovementType> type);
    void onInventoryState();

    Setup m_setup;
    std::optional<StockMovementType> m_chosen;
    std::unique_ptr<TimerSource::Pending> m_filterTimer;
    std::optional<InventoryStatus> m_shownStatus;
    StockLedger m_shownRows;

    QLineEdit* m_search = nullptr;
    std::vector<std::pair<std::optional<StockMovementType>, AppSelectChip*>> m_chips;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    StockMovementListModel* m_model = nullptr;
};

}  // namespace morvane
