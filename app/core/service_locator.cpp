#include "core/service_locator.h"

#include "core/app_services.h"
#include "core/data/stowbox_database.h"
#include "core/sync/sync_requests.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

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
    locator.registerFactory<ShopBloc>([&locator] {
        return std::make_unique<ShopBloc>(locator.get<GetShopUseCase>(), locator.get<UpdateShopUseCase>());
    });
}

}  // namespace morvane
