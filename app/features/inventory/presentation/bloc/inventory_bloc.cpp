/*
 * Turns load, create and filter events into a sequence of states and signals each one that differs
 * from the last. State changes end in emitState; loads and filter changes go through emitFiltered
 * first, which renews the filtered ledger, using the worker when a filter is set. Passes are
 * numbered, so a result overtaken by a newer request is dropped. Repository calls run inside
 * `add`, on the caller's thread.
 */
#include "features/inventory/presentation/bloc/inventory_bloc.h"

#include "core/utils/worker_thread.h"
#include "features/inventory/domain/inventory_repository.h"

namespace morvane {

namespace {

// Joins the lambdas into one visitor. An event kind that none of them accepts fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

InventoryBloc::InventoryBloc(InventoryRepository& repository, QObject* parent, FilterWorker worker)
    : QObject(parent), m_repository(repository), m_worker(std::move(worker)) {
    if (!m_worker) m_worker = [](std::function<StockLedger()> pass) { return runOnWorker(std::move(pass)); };
}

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
        // Sets just status and message, so the lists already shown stay on screen.
        emitState(m_state.copyWith({.status = InventoryStatus::error, .message = loaded.error().message}));
        return;
    }
    emitFiltered(m_state.copyWith({.status = InventoryStatus::loaded, .movements = *loaded}));
}

void InventoryBloc::onCreate(const CreateInventoryMovement& event) {
    // An unset message in copyWith means "keep", so removing the old one takes a flag of its own.
    emitState(m_state.copyWith({.status = InventoryStatus::saving, .clearMessage = true}));
    const std::expected<StockMovement, Failure> created = m_repository.createMovement(event.params);
    if (!created) {
        emitState(m_state.copyWith({.status = InventoryStatus::error, .message = created.error().message}));
        return;
    }
    emitState(m_state.copyWith({.status = InventoryStatus::success,
                                .message = created->typeLabel() + QStringLiteral(" saved successfully"),
                                .lastCreated = *created}));
    // The load sets no message, so the success text stays through the loading and loaded states.
    add(LoadInventoryMovements{false});
}

void InventoryBloc::onFilter(const FilterInventoryMovements& event) {
    emitFiltered(
        m_state.copyWith({.filterType = event.type, .clearFilterType = !event.type, .searchQuery = event.query}));
}

void InventoryBloc::emitFiltered(InventoryState next) {
    // Counted even when no filter is set, so that a pass still running cannot overwrite the full
    // ledger shown below.
    const std::uint64_t pass = ++m_filterPass;
    const StockLedger ledger = next.movements;
    const std::optional<StockMovementType> type = next.filterType;
    const QString query = next.searchQuery;
    if (!type && query.trimmed().isEmpty()) {
        emitState(next.copyWith({.filtered = ledger}));
        return;
    }
    emitState(std::move(next));
    // The ledger is a snapshot that nothing changes, so the pass made of it here reads it on the worker.
    whenFinished(m_worker([search = ledger.search(), type, query] { return search(type, query); }), this,
                 [this, pass](const StockLedger& filtered) {
                     // Builds on the state as it is when the pass ends, so changes made meanwhile
                     // are kept.
                     if (pass == m_filterPass) emitState(m_state.copyWith({.filtered = filtered}));
                 });
}

void InventoryBloc::emitState(InventoryState state) {
    if (m_emitted && state == m_state) return;
    // Stored before the signal, because listeners read the new state through state().
    m_state = std::move(state);
    m_emitted = true;
    emit stateChanged();
}

}  // namespace morvane
