// The counter's screen for the orders guests place from the QR menu: every order the watcher
// holds, grouped by table visit, searched and filtered by status and payment; orders are accepted,
// rejected, finished and marked paid, a visit is cleared on the server, and an order or a whole
// visit is billed through the sale in progress.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/utils/timer_source.h"
#include "core/widgets/confirm_action.h"
#include "features/product/domain/product.h"
#include "features/qr_orders/domain/qr_order_filter.h"
#include "features/restaurant/domain/qr_order.h"

class QLabel;
class QVBoxLayout;

namespace morvane {

class AppSelectChip;
class ListFilterHeader;
class QrOrderBilling;
class QrOrderWatcher;

class QrOrdersPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        QrOrderWatcher& watcher;  // everything borrowed outlives the page
        QrOrderBilling& billing;
        // The label of the table whose order is open at the counter (empty for one without a
        // table); none while no table's order is open there.
        std::function<std::optional<QString>()> tableOpenAtCounter;
        std::function<QList<Product>()> products;  // the whole catalogue
        PageNavigation navigation;
        TimerSource& timers;
        ConfirmAsker confirm = askToConfirm;
        // The announcement switch with its voice choices; none: not shown.
        std::function<QWidget*(QWidget* parent)> announceSwitch{};
    };

    explicit QrOrdersPage(Setup setup, QWidget* parent = nullptr);

    const QrOrderFilter& filter() const { return m_filter; }

private:
    void rebuild();
    void setFilter(QrOrderFilter filter);
    QWidget* orderCard(const QrOrder& order);
    QWidget* visitCard(const QrOrderGroup& group);
    QCoro::Task<> changeStatus(QrOrder order, QString status);
    QCoro::Task<> togglePaid(QrOrder order);
    QCoro::Task<> clearVisit(QrOrder first);
    QCoro::Task<> bill(QList<QrOrder> orders);

    Setup m_setup;
    QrOrderFilter m_filter;
    ListFilterHeader* m_header = nullptr;
    QList<std::pair<AppSelectChip*, std::function<bool(const QrOrderFilter&)>>> m_chips;
    QVBoxLayout* m_list = nullptr;
};

}  // namespace morvane
