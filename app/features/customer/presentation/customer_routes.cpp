/*
 * Builds the route table of the customer screens, one "/customers" route with four children. Each
 * route holds a closure that creates its page when the route is opened, handing it the repository
 * from the service locator and the services given here. Records travel in the route state's
 * `extra`, while the ledger page gets only an id from the path.
 */
#include "features/customer/presentation/customer_routes.h"

#include <QStandardPaths>

#include "core/service_locator.h"
#include "core/sync/pull_to_refresh.h"
#include "features/customer/domain/customer_repository.h"
#include "features/customer/presentation/pages/collect_payment_page.h"
#include "features/customer/presentation/pages/customer_detail_page.h"
#include "features/customer/presentation/pages/customer_form_page.h"
#include "features/customer/presentation/pages/customers_page.h"

namespace morvane {

// The services are copied into each closure, but their references are not: the holders, clock and
// file export must live as long as the routes. `list` and `form` are captured by value as well,
// because the closures run after this function has returned.
std::vector<RouteDefinition> customerRoutes(CustomerRouteServices s) {
    // A page that needs a record it was not handed falls back to the list, as a typed location does.
    const auto list = [s]() -> QWidget* {
        // The repository is looked up when a page is built, not when the table is, so it has to be
        // registered only before the first customer page opens.
        return new CustomersPage({.customers = sl().get<CustomerRepository>(),
                                  .files = s.files,
                                  .clock = s.clock,
                                  .exportsFolder = s.exportsFolder,
                                  .documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  .navigation = s.navigation,
                                  .refresh = appPullToRefresh(s.holders)});
    };
    const auto form = [s](std::optional<Customer> editing) -> QWidget* {
        return new CustomerFormPage({.customers = sl().get<CustomerRepository>(),
                                     .clock = s.clock,
                                     .editing = std::move(editing),
                                     .navigation = s.navigation});
    };
    RouteDefinition customers{QStringLiteral("/customers"), [list](const RouteState&) { return list(); }, {}};
    customers.children.push_back({QStringLiteral("add"), [form](const RouteState&) { return form(std::nullopt); }, {}});
    // Without a customer in `extra` this opens the same empty form as "add", not the list.
    customers.children.push_back({QStringLiteral("edit"),
                                  [form](const RouteState& state) {
                                      // The pointer form of any_cast gives null when `extra` is
                                      // empty or holds another type, where the reference form
                                      // would throw.
                                      const Customer* given = std::any_cast<Customer>(&state.extra);
                                      return form(given ? std::optional(*given) : std::nullopt);
                                  },
                                  {}});
    customers.children.push_back({QStringLiteral("collect"),
                                  [s, list](const RouteState& state) -> QWidget* {
                                      const auto* request = std::any_cast<CollectPaymentRequest>(&state.extra);
                                      if (!request) return list();
                                      return new CollectPaymentPage({.customers = sl().get<CustomerRepository>(),
                                                                     .request = *request,
                                                                     .navigation = s.navigation});
                                  },
                                  {}});
    // Placed after the fixed segments, so a matcher going in order meets "add", "edit" and
    // "collect" before this pattern could take them for ids.
    customers.children.push_back({QStringLiteral(":id"),
                                  [s, list](const RouteState& state) -> QWidget* {
                                      const QString id = state.pathParameter(QStringLiteral("id"));
                                      if (id.isEmpty()) return list();
                                      return new CustomerDetailPage({.customers = sl().get<CustomerRepository>(),
                                                                     .customerId = id,
                                                                     .navigation = s.navigation,
                                                                     .openBill = s.openBill,
                                                                     .refresh = appPullToRefresh(s.holders)});
                                  },
                                  {}});
    return {std::move(customers)};
}

}  // namespace morvane
