// The stock ledger for the screens: loads it, filters it, posts manual movements, and tells the
// screens each new state.
#pragma once

#include <QFuture>
#include <QObject>

#include <cstdint>
#include <functional>

#include "features/inventory/presentation/bloc/inventory_event.h"
#include "features/inventory/presentation/bloc/inventory_state.h"

namespace morvane {

class InventoryRepository;

class InventoryBloc final : public QObject {
    Q_OBJECT

public:
    // Runs a filter's pass over the ledger and gives its result; a thread of Qt's pool unless a
    // test gives its own.
    using FilterWorker = std::function<QFuture<StockLedger>(std::function<StockLedger()>)>;

    // `repository` outlives the state holder.
    explicit InventoryBloc(InventoryRepository& repository, QObject* parent = nullptr, FilterWorker worker = {});

    const InventoryState& state() const { return m_state; }
    void add(const InventoryEvent& event);

signals:
    void stateChanged();

private:
    void onLoad(const LoadInventoryMovements& event);
    void onCreate(const CreateInventoryMovement& event);
    void onFilter(const FilterInventoryMovements& event);
    // Emits `next` with `filtered` made anew from its ledger and filter: at once when no filter is
    // in force; otherwise `next` as it is, then the result of a pass on the worker, since a pass
    // over years of movements would hold the screen. Only the newest pass asked for is shown.
    void emitFiltered(InventoryState next);
    void emitState(InventoryState state);

    InventoryRepository& m_repository;
    FilterWorker m_worker;
    std::uint64_t m_filterPass = 0;  // the newest pass asked for
    InventoryState m_state;
    bool m_emitted = false;  // the first state goes out even when it equals the initial one
};

}  // namespace morvane
