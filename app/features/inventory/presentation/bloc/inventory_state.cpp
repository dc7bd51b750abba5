/*
 * Builds the next state by copying the current one and overwriting only the fields that a change
 * carries.
 */
#include "features/inventory/presentation/bloc/inventory_state.h"

namespace morvane {

InventoryState InventoryState::copyWith(const InventoryStateChanges& changes) const {
    InventoryState next = *this;
    if (changes.status) next.status = *changes.status;
    if (changes.movements) next.movements = *changes.movements;
    if (changes.filtered) next.filtered = *changes.filtered;
    if (changes.filterType) next.filterType = changes.filterType;
    // An empty optional in a change means "keep", so it cannot ask for removal; the flag does
    // that.
    if (changes.clearFilterType) next.filterType.reset();
    if (changes.searchQuery) next.searchQuery = *changes.searchQuery;
    if (changes.message) next.message = changes.message;
    if (changes.clearMessage) next.message.reset();
    if (changes.lastCreated) next.lastCreated = changes.lastCreated;
    return next;
}

}  // namespace morvane
