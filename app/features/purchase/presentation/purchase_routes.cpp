/*
 * Builds two route trees and returns them to the router: purchases with their entry page, and
 * suppliers with the pages below them. Each builder creates a new page when its route is opened
 * and fetches its repositories from the service locator at that moment, so building the table
 * needs no repository. Clock, settings and navigation come from the services struct. Records
 * travel in the route state's `extra`, and a builder checks their type before it hands them to a
 * page.
 */
#include "features/purchase/presentation/purchase_routes.h"

#include "core/business/business_profile_settings.h"
#include "core/service_locator.h"
#include "core/sync/pull_to_refresh.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_repository.h"
#include "features/purchase/domain/supplier_repository.h"
#include "features/purchase/presentation/pages/purchase_entry_page.h"
#include "features/purchase/presentation/pages/purchase_history_page.h"
#include "features/purchase/presentation/pages/supplier_collect_page.h"
#include "features/purchase/presentation/pages/supplier_detail_page.h"
#include "features/purchase/presentation/pages/supplier_form_page.h"
#include "features/purchase/presentation/pages/suppliers_page.h"
#include "features/shop/domain/shop_repository.h"

namespace morvane {

// The builders run long after this function has returned, so they capture `s` by copy. Its
// reference members still point at the caller's objects, which therefore have to outlive the
// routes.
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
                              // The lambda for `batches` captures this reference, which stands for
                              // the settings object itself and not for a local copy. The flag is
                              // read anew at each call, so a changed setting shows the next time
                              // the page asks.
                              BusinessProfileSettings& profile = s.businessProfile;
                              return new PurchaseEntryPage({
                                  .purchases = sl().get<PurchaseRepository>(),
                                  .suppliers = sl().get<SupplierRepository>(),
                                  .products = sl().get<ProductRepository>(),
                                  .batches = [&profile] { return profile.flags().batches; },
                                  .shopStateCode =
                                      [] {
                                          // The shop is read when the page asks for the state
                                          // code, not when the route is built. A failed read gives
                                          // an empty code instead of an error, so the page has to
                                          // cope with an empty string.
                                          const std::expected<Shop, Failure> shop = sl().get<ShopRepository>().getShop();
                                          return shop ? shop->effectiveStateCode() : QString();
                                      },
                                  .clock = s.clock,
                                  .pickDate = pickStockDate,
                                  .navigation = s.navigation,
                              });
                          },
                          {}});

    // A page that needs a record it was not handed falls back to the list, as a typed location does.
    const auto suppliersPage = [s]() -> QWidget* {
        return new SuppliersPage({.suppliers = sl().get<SupplierRepository>(),
                                  .navigation = s.navigation,
                                  .refresh = appPullToRefresh(s.holders)});
    };
    // Shared by "add" and "edit": an empty optional opens the form for a new supplier, a filled
    // one for the supplier it holds. The argument is taken by value so that it can be moved on
    // into the form's setup.
    const auto form = [s](std::optional<Supplier> editing) -> QWidget* {
        return new SupplierFormPage({.suppliers = sl().get<SupplierRepository>(),
                                     .clock = s.clock,
                                     .editing = std::move(editing),
                                     .navigation = s.navigation});
    };
    RouteDefinition suppliers{QStringLiteral("/suppliers"), [suppliersPage](const RouteState&) { return suppliersPage(); }, {}};
    suppliers.children.push_back(
        {QStringLiteral("add"), [form](const RouteState&) { return form(std::nullopt); }, {}});
    suppliers.children.push_back({QStringLiteral("edit"),
                                  [form](const RouteState& state) {
                                      // The pointer form of any_cast gives null, without throwing,
                                      // when `extra` is empty or holds another type. The match is
                                      // exact, so the caller has to put a Supplier itself in
                                      // `extra`, not a pointer to one. With null the form opens as
                                      // it does under "add".
                                      const Supplier* given = std::any_cast<Supplier>(&state.extra);
                                      return form(given ? std::optional(*given) : std::nullopt);
                                  },
                                  {}});
    suppliers.children.push_back({QStringLiteral("collect"),
                                  [s, suppliersPage](const RouteState& state) -> QWidget* {
                                      // The collect page needs a SupplierPaymentRequest, not a
                                      // Supplier; a Supplier in `extra` fails this cast as well
                                      // and leads to the list.
                                      const auto* request = std::any_cast<SupplierPaymentRequest>(&state.extra);
                                      if (!request) return suppliersPage();
                                      return new SupplierCollectPage({.purchases = sl().get<PurchaseRepository>(),
                                                                      .request = *request,
                                                                      .navigation = s.navigation});
                                  },
                                  {}});
    suppliers.children.push_back({QStringLiteral(":id"),
                                  [s, suppliersPage](const RouteState& state) -> QWidget* {
                                      // The account is built from the record in `extra`, and the
                                      // id in the path is not looked up. Opening "/suppliers/17"
                                      // with nothing handed over therefore shows the list, even if
                                      // supplier 17 exists.
                                      const Supplier* supplier = std::any_cast<Supplier>(&state.extra);
                                      if (!supplier) return suppliersPage();
                                      return new SupplierDetailPage({.purchases = sl().get<PurchaseRepository>(),
                                                                     .supplier = *supplier,
                                                                     .navigation = s.navigation});
                                  },
                                  {}});
    return {std::move(history), std::move(suppliers)};
}

}  // namespace morvane
