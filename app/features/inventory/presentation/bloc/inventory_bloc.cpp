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

QList<StockMovement> InventoryBloc::applyFilter(const QList<StockMovement>& movements,
                                                const std::optional<StockMovementType>& type, const QString& query) {
    QList<StockMovement> kept = movements;
    if (type) kept.removeIf([&](const StockMovement& movement) { return movement.type != *type; });
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) return kept;
    kept.removeIf([&](const StockMovement& movement) {
        return !movement.productName.toLower().contains(needle) && !movement.referenceNo.toLower().contains(needle) &&
               !movement.supplier.toLower().contains(needle) && !movement.note.toLower().contains(needle);
    });
    return kept;
}

void InventoryBloc::onLoad(const LoadInventoryMovements& event) {
    if (!event.silent) emitState(m_state.copyWith({.status = InventoryStatus::loading}));
    const std::expected<QList<StockMovement>, Failure> loaded = m_repository.getMovements();
    if (!loaded) {
        emitState(m_state.copyWith({.status = InventoryStatus::error, .message = loaded.error().message}));
        return;
    }
    emitState(m_state.copyWith({.status = InventoryStatus::loaded,
                                .movements = *loaded,
                                .filtered = applyFilter(*loaded, m_state.filterType, m_state.searchQuery)}));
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
    emitState(m_state.copyWith({.filtered = applyFilter(m_state.movements, event.type, event.query),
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
