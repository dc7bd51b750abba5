// The saved bills for the screens: loads them, searches them, voids one, and tells the screens
// each new state.
#pragma once

#include <QObject>

#include "features/order/presentation/bloc/order_event.h"
#include "features/order/presentation/bloc/order_state.h"

namespace morvane {

class OrderRepository;

class OrderBloc final : public QObject {
    Q_OBJECT

public:
    // `repository` outlives the state holder.
    explicit OrderBloc(OrderRepository& repository, QObject* parent = nullptr);

    const OrderState& state() const { return m_state; }
    void add(const OrderEvent& event);

    // The bills whose number, customer name, waiter, table or tenders contain the query (given
    // trimmed and lower-cased), or whose mobile number contains it as typed; all of them for an
    // empty query.
    static QList<Bill> filterBills(const QList<Bill>& bills, const QString& query);

signals:
    void stateChanged();

private:
    void onLoad(const LoadOrders& event);
    void onVoid(const VoidOrder& event);
    void onSearch(const SearchOrders& event);
    void emitState(OrderState state);

    OrderRepository& m_repository;
    OrderState m_state;
};

}  // namespace morvane
