#include "core/startup/interrupted_work.h"

#include "core/service_locator.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/data/order_repository_impl.h"

namespace morvane {

void finishInterruptedWork(ServiceLocator& locator, bool tracksStock) {
    auto& orders = static_cast<OrderRepositoryImpl&>(locator.get<OrderRepository>());
    InventoryRepository& inventory = locator.get<InventoryRepository>();
    orders.checkoutJournal().recover(inventory, tracksStock);
    orders.checkoutJournal().recoverVoid(inventory);
    (void)orders.returnJournal().recover();
}

}  // namespace morvane
