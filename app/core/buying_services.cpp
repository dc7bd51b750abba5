/*
 * Registers how the supplier and purchase stores are made, without making them. Their boxes are
 * fetched and their services wired when a store is first asked for. The factories hold the locator
 * and the services by reference, so both must outlive them and the stores.
 */
#include "core/buying_services.h"

#include "core/app_services.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/sync/sync_requests.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/purchase/data/purchase_repository_impl.h"
#include "features/purchase/data/supplier_repository_impl.h"

namespace morvane {

void registerBuying(ServiceLocator& locator, AppServices& services) {
    // Both factories take a copy of this, and it looks up the activity log at each call.
    const auto record = [&services](const QString& action, const QString& module, const QString& summary,
                                    const ActivityDetails& details) {
        services.activityLog.record(action, module, summary, details);
    };
    locator.registerLazySingleton<SupplierRepository, SupplierRepositoryImpl>([&services, record] {
        return std::make_unique<SupplierRepositoryImpl>(StowboxDatabase::supplierBox(), services.syncMeta,
                                                        scheduleSync, record);
    });
    locator.registerLazySingleton<PurchaseRepository, PurchaseRepositoryImpl>([&locator, &services, record] {
        // The stock writer is fetched here, inside the factory, so InventoryRepository may be
        // registered after this function runs but must be there before the first purchase store is
        // asked for.
        return std::make_unique<PurchaseRepositoryImpl>(
            PurchaseRepositoryImpl::Boxes{StowboxDatabase::purchaseInvoiceBox(), StowboxDatabase::supplierPaymentBox(),
                                          StowboxDatabase::settingsBox()},
            PurchaseRepositoryImpl::Services{
                .syncMeta = services.syncMeta,
                .clock = services.clock,
                .inventory = locator.get<InventoryRepository>(),
                .productExists =
                    [](const QString& productId) {
                        // Asks the product box at each call, so products added or removed later
                        // are seen.
                        return StowboxDatabase::productBox().containsKey(recordKey(productId));
                    },
                .scheduleSync = scheduleSync,
                .recordActivity = record});
    });
}

}  // namespace morvane
