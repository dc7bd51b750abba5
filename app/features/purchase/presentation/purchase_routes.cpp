#include "features/purchase/presentation/purchase_routes.h"

#include "core/business/business_profile_settings.h"
#include "core/service_locator.h"
#include "core/sync/pull_to_refresh.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_repository.h"
#include "features/purchase/domain/supplier_repository.h"
#include "features/purchase/presentation/pages/purchase_entry_page.h"
#include "features/purchase/presentation/pages/purchase_history_page.h"

namespace morvane {

std::vector<RouteDefinition> purchaseRoutes(PurchaseRouteServices s) {
    RouteDefinition history{QStringLiteral("/purchases"),
                            [s](const RouteState&) -> QWidget* {
                                return new PurchaseHistoryPage({.purchases = sl().get<PurchaseRepository>(),
                                                                .clock = s.clock,
                                                                .navigation = s.navigation,
                                                                .refresh = appPullToRefresh(s.holders)});
                            },
                            {}};
    history.children.push_back({QStringLiteral("new"),
                          [s](const RouteState&) -> QWidget* {
                              BusinessProfileSettings& profile = s.businessProfile;
                              return new PurchaseEntryPage({
                                  .purchases = sl().get<PurchaseRepository>(),
                                  .suppliers = sl().get<SupplierRepository>(),
                                  .products = sl().get<ProductRepository>(),
                                  .batches = [&profile] { return profile.flags().batches; },
                                  .clock = s.clock,
                                  .pickDate = pickStockDate,
                                  .navigation = s.navigation,
                              });
                          },
                          {}});
    return {std::move(history)};
}

}  // namespace morvane
