#include "features/order/presentation/bloc/order_bloc.h"

#include "features/order/domain/order_repository.h"

namespace morvane {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

bool matches(const Bill& bill, const QString& query) {
    return bill.billNo.toLower().contains(query) || bill.customerName.toLower().contains(query) ||
           bill.customerMobile.contains(query) || bill.waiterName.toLower().contains(query) ||
           bill.tableLabel.toLower().contains(query) || bill.settlementSummary().toLower().contains(query);
}

}  // namespace

OrderBloc::OrderBloc(OrderRepository& repository, QObject* parent) : QObject(parent), m_repository(repository) {}

void OrderBloc::add(const OrderEvent& event) {
    std::visit(Overloaded{[this](const LoadOrders& e) { onLoad(e); }, [this](const VoidOrder& e) { onVoid(e); },
                          [this](const SearchOrders& e) { onSearch(e); }, [](const DeleteOrder&) {}},
               event);
}

QList<Bill> OrderBloc::filterBills(const QList<Bill>& bills, const QString& query) {
    if (query.isEmpty()) return bills;
    QList<Bill> found;
    for (const Bill& bill : bills)
        if (matches(bill, query)) found.append(bill);
    return found;
}

void OrderBloc::onLoad(const LoadOrders& event) {
    if (!event.silent) emitState(m_state.copyWith({.status = OrderStatus::loading}));
    const std::expected<QList<Bill>, Failure> loaded = m_repository.getBills();
    if (!loaded) {
        emitState(m_state.copyWith({.status = OrderStatus::error, .message = loaded.error().message}));
        return;
    }
    // A silent reload keeps the search the user typed; a full one starts without it.
    const QString query = event.silent ? m_state.searchQuery : QString();
    emitState(m_state.copyWith({.status = OrderStatus::loaded,
                                .bills = *loaded,
                                .filteredBills = filterBills(*loaded, query),
                                .searchQuery = query}));
}

void OrderBloc::onVoid(const VoidOrder& event) {
    const std::expected<void, Failure> voided = m_repository.voidBill(event.billId);
    if (!voided) {
        emitState(m_state.copyWith({.message = voided.error().message}));
        return;
    }
    add(LoadOrders{false});
}

void OrderBloc::onSearch(const SearchOrders& event) {
    const QString query = event.query.trimmed().toLower();
    emitState(m_state.copyWith({.filteredBills = filterBills(m_state.bills, query), .searchQuery = query}));
}

void OrderBloc::emitState(OrderState state) {
    m_state = std::move(state);
    emit stateChanged();
}

}  // namespace morvane
