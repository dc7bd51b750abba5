/*
 * Builds the next state field by field: a field absent from the changes keeps its value, so an
 * empty list clears filteredBills while leaving it out does not.
 */
#include "features/order/presentation/bloc/order_state.h"

namespace morvane {

OrderState OrderState::copyWith(const OrderStateChanges& changes) const {
    return {.status = changes.status.value_or(status),
            .bills = changes.bills.value_or(bills),
            .filteredBills = changes.filteredBills.value_or(filteredBills),
            .searchQuery = changes.searchQuery.value_or(searchQuery),
            .message = changes.message,
            .loadedFrom = changes.loadedFrom.value_or(loadedFrom),
            .hasOlder = changes.hasOlder.value_or(hasOlder)};
}

}  // namespace morvane
