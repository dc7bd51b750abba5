/*
 * Takes the repositories and services from the locator and lets each finish its own interrupted
 * work, one after another in a fixed order.
 */
#include "core/startup/interrupted_work.h"

#include "core/backup/local_backup_service.h"
#include "core/printer/outbox/pending_receipts.h"
#include "core/service_locator.h"
#include "features/customer/data/customer_repository_impl.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/order/data/order_repository_impl.h"
#include "features/purchase/data/purchase_repository_impl.h"

namespace morvane {

void finishInterruptedWork(ServiceLocator& locator, bool tracksStock) {
    // The casts here are unchecked: the locator must hold exactly these implementations under the
    // repository interfaces, or the behaviour is undefined.
    auto& orders = static_cast<OrderRepositoryImpl&>(locator.get<OrderRepository>());
    auto& inventory = static_cast<InventoryRepositoryImpl&>(locator.get<InventoryRepository>());
    // Nothing in this function catches, so an exception from one step leaves the later steps
    // undone and goes to the caller.
    inventory.prepareAtStart();
    orders.checkoutJournal().recover(inventory, tracksStock);
    orders.checkoutJournal().recoverVoid(inventory, tracksStock);
    (void)orders.returnJournal().recover();
    (void)static_cast<PurchaseRepositoryImpl&>(locator.get<PurchaseRepository>()).finishInterruptedWork();
    (void)static_cast<CustomerRepositoryImpl&>(locator.get<CustomerRepository>()).finishInterruptedWork();
    locator.get<LocalBackupService>().finishInterruptedRestore();
    // Once the sale journal has settled which bills stand: those whose receipts never printed.
    locator.get<PendingReceipts>().settle();
}

}  // namespace morvane
