#include "features/inventory/presentation/bloc/inventory_bloc.h"

#include "features/inventory/domain/inventory_repository.h"

namespace morvane {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

InventoryBloc::InventoryBloc(InventoryRepository& repository, QObject* parent)
    : QObject(parent), m_repository(repository) {}

void InventoryBloc::add(const InventoryEvent& event) {
    std::visit(Overloaded{[this](const LoadInventoryMovements& e) { onLoad(e); },
                          [this](const CreateInventoryMovement& e) { onCreate(e); },
                          [this](const FilterInventoryMovements& e) { onFilter(e); }},
               event);
}

void InventoryBloc::onLoad(const LoadInventoryMovements& event) {
    if (!event.silent) emitState(m_state.copyWith({.status = InventoryStatus::loading}));
    const std::expected<StockLedger, Failure> loaded = m_repository.ledger();
    if (!loaded) {
        emitState(m_state.copyWith({.status = InventoryStatus::error, .message = loaded.error().message}));
        return;
    }
    emitState(m_state.copyWith({.status = InventoryStatus::loaded,
                                .movements = *loaded,
                                .filtered = loaded->filtered(m_state.filterType, m_state.searchQuery)}));
}

void InventoryBloc::onCreate(const CreateInventoryMovement& event) {
    emitState(m_state.copyWith({.status = InventoryStatus::saving, .clearMessage = true}));
    const std::expected<StockMovement, Failure> created = m_repository.createMovement(event.params);
    if (!created) {
        emitState(m_state.copyWith({.status = InventoryStatus::error, .message = created.error().message}));
        return;
    }
    emitState(m_state.copyWith({.status = InventoryStatus::success,
                                .message = created->typeLabel() + QStringLiteral(" saved successfully"),
                                .lastCreated = *created}));
    add(LoadInventoryMovements{false});
}

void InventoryBloc::onFilter(const FilterInventoryMovements& event) {
    emitState(m_state.copyWith({.filtered = m_state.movements.filtered(event.type, event.query),
                                .filterType = event.type,
                                .clearFilterType = !event.type,
                                .searchQuery = event.query}));
}

void InventoryBloc::emitState(InventoryState state) {
    if (m_emitted && state == m_state) return;
    m_state = std::move(state);
    m_emitted = true;
    emit stateChanged();
}

}  // namespace morvane
