// Every saved bill as a card, newest first: searched through the order list state holder, then
// narrowed here by date, status, payment and customer. The holder loads the recent days; older
// ones come in as the list of all dates scrolls to its end, and a picked range is read when it is
// picked. A card opens the bill's preview; its menu edits, voids or returns items of the bill. A
// scanned bill barcode finds its bill, on a loaded day or not.
#pragma once

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/timer_source.h"
#include "features/order/presentation/widgets/bill_actions.h"
#include "features/order/presentation/widgets/order_history_filter.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace morvane {

class AppSelectChip;
class BillListModel;
class Clock;
class SyncPullPhase;

// The first and last day picked between `first` and `last`, starting at `initial`; none when
// cancelled.
using BillRangePicker = std::function<std::optional<std::pair<QDate, QDate>>(
    QWidget* parent, std::pair<QDate, QDate> initial, QDate first, QDate last)>;

// A modal pair of calendars with OK and Cancel.
std::optional<std::pair<QDate, QDate>> pickBillDateRange(QWidget* parent, std::pair<QDate, QDate> initial,
                                                         QDate first, QDate last);

class OrderHistoryPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 200;

    struct Setup {
        bool startToday = false;  // the location asked for "range=today"
        BillActions::Services actions;  // the order list, rights, PIN, question, reloads, sale
        // The camera scanner in its bill mode: the code it read, or none when backed out of.
        std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> scanBillCode{};
        // Shows the bill's preview over the page; ends when the preview closes.
        std::function<QCoro::Task<>(Bill bill)> openPreview{};
        BillRangePicker pickRange = pickBillDateRange;
        const SyncPullPhase* pullPhase = nullptr;  // none: no pull is ever running
        PullToRefreshServices refresh{};  // what a pull on the list or its empty state runs
        const Clock& clock;
        TimerSource& timers;
        PageNavigation navigation;
    };

    explicit OrderHistoryPage(Setup setup, QWidget* parent = nullptr);
    ~OrderHistoryPage() override;
    Q_DISABLE_COPY_MOVE(OrderHistoryPage)

    const OrderHistoryFilter& filter() const { return m_filter; }
    const BillListModel& cards() const { return *m_model; }

    // The bill the barcode names, as the scan button does after the scanner closes.
    QCoro::Task<> findScannedBill(std::optional<QString> code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onOrderState();
    // Asks for the next older days after this frame, while the list of all dates has more and
    // its end is in view; one the user did not reach by scrolling only while nothing narrows it.
    void loadOlderSoon(bool byUser);
    void rebuildList();
    void rebuildChips();
    void setFilter(OrderHistoryFilter filter);
    void searchNow(const QString& text);
    void openDateSheet();
    void openStatusSheet();
    void openPaymentSheet();
    void openCustomerSheet();
    void pickRange();
    void openMenu(int row, const QPoint& at);
    QCoro::Task<> voidFromCard(Bill bill);
    QCoro::Task<> scan();
    QCoro::Task<> preview(Bill bill);

    Setup m_setup;
    BillActions m_actions;
    OrderHistoryFilter m_filter;
    std::unique_ptr<TimerSource::Pending> m_searchTimer;
    std::optional<QString> m_lastMessage;
    QList<Bill> m_shownBills;
    QStringList m_customers;
    bool m_olderAsked = false;  // a page of older days is on its way

    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    AppSelectChip* m_dateChip = nullptr;
    AppSelectChip* m_statusChip = nullptr;
    AppSelectChip* m_paymentChip = nullptr;
    AppSelectChip* m_customerChip = nullptr;
    QWidget* m_clearFilters = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_count = nullptr;
    QListView* m_list = nullptr;
    BillListModel* m_model = nullptr;
};

}  // namespace morvane
