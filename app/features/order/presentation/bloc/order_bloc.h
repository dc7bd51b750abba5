// The saved bills for the screens: a window of recent bills (this month and the last seven days,
// what the dashboard and the bill history show first), older days as the history asks for them,
// and the bills a search names wherever they lie. It follows the bill store's writes and reads
// again only the bills they changed. It voids a bill and tells the screens each new state.
#pragma once

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

#include "features/order/presentation/bloc/order_event.h"
#include "features/order/presentation/bloc/order_state.h"

namespace morvane {

class Clock;
class OrderRepository;

class OrderBloc final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageDays = 7;      // local days per stretch of older bills
    static constexpr int kFoundLimit = 200;  // bills a search finds beyond the loaded ones

    // `repository` and `clock` outlive the state holder.
    OrderBloc(OrderRepository& repository, const Clock& clock, QObject* parent = nullptr);

    const OrderState& state() const { return m_state; }
    void add(const OrderEvent& event);

    // The stored bills whose number is `code` but for letter case and separators, wherever they
    // lie in time; none when the look-up fails.
    QList<Bill> billsNumbered(const QString& code);

    // The bills whose number, customer name, waiter, table or tenders contain the query (given
    // trimmed and lower-cased), or whose mobile number contains it as typed; all of them for an
    // empty query.
    static QList<Bill> filterBills(const QList<Bill>& bills, const QString& query);
    // Where the window begins at `now`: local midnight of the first of its month, or of the day
    // seven days before, whichever is earlier.
    static QDateTime windowStart(const QDateTime& now);

signals:
    void stateChanged();

private:
    void onLoad(const LoadOrders& event);
    // A full reload shows the loading status and the days of the window again; a silent one
    // keeps the days paged in. A silent reload keeps the search the user typed, as a void does.
    void load(bool silent, bool keepsSearch);
    void onLoadOlder();
    void onLoadPeriod(const LoadOrderPeriod& event);
    void onVoid(const VoidOrder& event);
    void onSearch(const SearchOrders& event);

    // The bills written since the last look, read again into `bills`.
    void applyChanges(QList<Bill>& bills);
    // Adds the stored bills from `from` to just before the loaded stretch.
    std::expected<void, Failure> extendTo(const QDateTime& from, QList<Bill>& bills);
    bool keeps(const QDateTime& at) const;
    // `filterBills`, and the bills the search names beyond those loaded.
    QList<Bill> searched(const QList<Bill>& bills, const QString& query);
    void emitLoaded(QList<Bill> bills, const QString& query);
    void emitState(OrderState state);

    OrderRepository& m_repository;
    const Clock& m_clock;
    OrderState m_state;
    bool m_loaded = false;
    std::optional<BillPeriod> m_picked;  // the period picked before the loaded stretch
    // Ids of the bills written since the last look; the store's listener holds it weakly.
    std::shared_ptr<QSet<QString>> m_changed = std::make_shared<QSet<QString>>();
};

}  // namespace morvane
