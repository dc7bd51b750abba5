/*
 * Builds the route tree for the expense screens: a list page with two child routes that open the
 * same form, blank or filled. Pages are created when a route's builder runs, and only then is the
 * repository fetched from the service locator. The expense to edit travels in the route state's
 * `extra`, not in the path.
 */
#include "features/expense/presentation/expense_routes.h"

#include "core/service_locator.h"
#include "core/sync/pull_to_refresh.h"
#include "features/expense/domain/expense_repository.h"
#include "features/expense/presentation/pages/expense_form_page.h"
#include "features/expense/presentation/pages/expenses_page.h"

namespace morvane {

std::vector<RouteDefinition> expenseRoutes(ExpenseRouteServices s) {
    RouteDefinition list{QStringLiteral("/expenses"),
                         [s](const RouteState&) -> QWidget* {
                             return new ExpensesPage({.expenses = sl().get<ExpenseRepository>(),
                                                      .clock = s.clock,
                                                      .navigation = s.navigation,
                                                      .refresh = appPullToRefresh(s.holders)});
                         },
                         {}};
    // Shared by both child routes and copied into each of their builders, along with its copy of
    // `s`, so nothing here refers to locals of expenseRoutes().
    const auto form = [s](std::optional<Expense> editing) -> QWidget* {
        return new ExpenseFormPage({.expenses = sl().get<ExpenseRepository>(),
                                    .clock = s.clock,
                                    .editing = std::move(editing),
                                    .navigation = s.navigation});
    };
    list.children.push_back({QStringLiteral("add"), [form](const RouteState&) { return form(std::nullopt); }, {}});
    list.children.push_back({QStringLiteral("edit"),
                             [form](const RouteState& state) {
                                 // The pointer form of any_cast gives null instead of throwing
                                 // when `extra` is empty or holds another type. In that case
                                 // "edit" opens a blank form, which saves a new expense.
                                 const Expense* given = std::any_cast<Expense>(&state.extra);
                                 return form(given ? std::optional(*given) : std::nullopt);
                             },
                             {}});
    return {std::move(list)};
}

}  // namespace morvane
