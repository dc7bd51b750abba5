#include "core/service_locator.h"

#include "core/app_services.h"
#include "core/auth/auth_session.h"
#include "core/auth/device_identity.h"
#include "core/data/stowbox_database.h"
#include "core/printer/printing_services.h"
#include "core/sync/sync_requests.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/data/order_repository_impl.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

namespace {

template <class UseCase>
void registerProductUseCase(ServiceLocator& locator) {
    locator.registerLazySingleton<UseCase>(
        [&locator] { return std::make_unique<UseCase>(locator.get<ProductRepository>()); });
}

// The bill store moves stock through the one stock writer, which the locator must hold too.
void registerOrders(ServiceLocator& locator, AppServices& services) {
    locator.registerLazySingleton<OrderRepository, OrderRepositoryImpl>([&locator, &services] {
        return std::make_unique<OrderRepositoryImpl>(
            OrderBoxes::ofDatabase(),
            OrderRepositoryImpl::Services{
                .syncMeta = services.syncMeta,
                .clock = services.clock,
                .activityLog = services.activityLog,
                .inventory = locator.get<InventoryRepository>(),
                .scheduleOrderSync = scheduleOrderSync,
                .tracksStock =
                    [&services] {
                        return PosStockPolicy(StowboxDatabase::settingsBox(), services.businessProfile).tracksStock();
                    },
                .allowOversell =
                    [&services] {
                        return PosStockPolicy(StowboxDatabase::settingsBox(), services.businessProfile)
                            .allowOversell();
                    },
                .salePricing =
                    [&services] {
                        return SalePricing{BillPricing::current(services.businessProfile),
                                           services.businessProfile.type()};
                    },
                .deviceId = [] { return DeviceIdentity(StowboxDatabase::settingsBox()).deviceId(); },
                .sessionToken = [] { return AuthSession::instance().token().value_or(QString()); }});
    });
    locator.registerFactory<OrderBloc>([&locator] { return std::make_unique<OrderBloc>(locator.get<OrderRepository>()); });
}

}  // namespace

ServiceLocator& sl() {
    static ServiceLocator locator;
    return locator;
}

void initServiceLocator(ServiceLocator& locator, AppServices& services) {
    locator.registerLazySingleton<GetShopUseCase>(
        [&locator] { return std::make_unique<GetShopUseCase>(locator.get<ShopRepository>()); });
    locator.registerLazySingleton<UpdateShopUseCase>(
        [&locator] { return std::make_unique<UpdateShopUseCase>(locator.get<ShopRepository>()); });
    locator.registerLazySingleton<ShopRepository, ShopRepositoryImpl>([&services] {
        return std::make_unique<ShopRepositoryImpl>(StowboxDatabase::shopBox(), services.syncMeta, scheduleSync);
    });
    locator.registerLazySingleton<ExpenseRepository, ExpenseRepositoryImpl>([&services] {
        return std::make_unique<ExpenseRepositoryImpl>(
            StowboxDatabase::expenseBox(), services.syncMeta, scheduleSync,
            [&services](const QString& action, const QString& module, const QString& summary,
                        const QString& entityId) {
                services.activityLog.record(action, module, summary, {.entityId = entityId});
            });
    });
    locator.registerLazySingleton<ProductRepository, ProductRepositoryImpl>([&services] {
        return std::make_unique<ProductRepositoryImpl>(
            StowboxDatabase::productBox(), services.syncMeta, scheduleSync,
            [&services](const QString& action, const QString& module, const QString& summary,
                        const ActivityDetails& details) {
                services.activityLog.record(action, module, summary, details);
            });
    });
    registerProductUseCase<GetProductsUseCase>(locator);
    registerProductUseCase<GetProductByBarcodeUseCase>(locator);
    registerProductUseCase<AddProductUseCase>(locator);
    registerProductUseCase<UpdateProductUseCase>(locator);
    registerProductUseCase<DeleteProductUseCase>(locator);
    // Every print of the app goes through its one print service.
    locator.registerLazySingleton<PrintingServices>(
        [&services] { return std::make_unique<PrintingServices>(services.clock, services.businessProfile); });
    locator.registerFactory<ShopBloc>([&locator] {
        return std::make_unique<ShopBloc>(locator.get<GetShopUseCase>(), locator.get<UpdateShopUseCase>());
    });
    registerOrders(locator, services);
}

}  // namespace morvane
