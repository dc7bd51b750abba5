// The stock ledger for the screens: loads it, filters it, posts manual movements, and tells the
// screens each new state.
#pragma once

#include <QObject>

#include "features/inventory/presentation/bloc/inventory_event.h"
#include "features/inventory/presentation/bloc/inventory_state.h"

namespace morvane {

class InventoryRepository;

class InventoryBloc final : public QObject {
    Q_OBJECT

public:
    // `repository` outlives the state holder.
    explicit InventoryBloc(InventoryRepository& repository, QObject* parent = nullptr);

    const InventoryState& state() const { return m_state; }
    void add(const InventoryEvent& event);

signals:
    void stateChanged();

private:
    void onLoad(const LoadInventoryMovements& event);
    void onCreate(const CreateInventoryMovement& event);
    void onFilter(const FilterInventoryMovements& event);
    void emitState(InventoryState state);

    InventoryRepository& m_repository;
    InventoryState m_state;
    bool m_emitted = false;  // the first state goes out even when it equals the initial one
};

}  // namespace morvane
