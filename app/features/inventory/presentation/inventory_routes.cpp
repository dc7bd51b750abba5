/*
 * Turns the borrowed services into two top-level routes, the hub with its children and the
 * low-stock list, each with a builder that makes its page when called. Every builder captures its
 * own copy of the services struct, but the references inside still point at the shared objects.
 * Settings that a page must re-check go in as callbacks, while the movement form gets the batch
 * flag as a plain value, fixed when the form is built.
 */
#include "features/inventory/presentation/inventory_routes.h"

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/timer_source.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/inventory/presentation/pages/inventory_history_page.h"
#include "features/inventory/presentation/pages/inventory_hub_page.h"
#include "features/inventory/presentation/pages/stock_movement_form_page.h"
#include "features/product/data/product_model.h"
#include "features/product/presentation/pages/low_stock_page.h"

namespace morvane {

namespace {

bool batchesOn(const BusinessProfileSettings& profile) {
    return profile.flags().batches;
}

// Makes one child route of the hub. The movement forms share a single page class and differ only
// in the kind captured here, so a new form needs a row in the table below and no builder of its
// own.
RouteDefinition formRoute(const InventoryRouteServices& s, const char* child, StockMovementType type) {
    return {QString::fromLatin1(child),
            [s, type](const RouteState& state) -> QWidget* {
                // Only a product is taken from the caller; anything else it hands over is ignored.
                const Product* product = std::any_cast<Product>(&state.extra);
                // The pointer form of any_cast gives null instead of throwing when the extra is
                // empty or holds another type, and the form then opens with no product chosen.
                return new StockMovementFormPage({
                    .type = type,
                    .product = product ? std::optional(*product) : std::nullopt,
                    .inventory = s.holders.inventoryBloc(),
                    .products = s.holders.productBloc(),
                    .batches = batchesOn(s.businessProfile),
                    .timers = QtTimerSource::instance(),
                    .clock = s.clock,
                    .pickDate = pickStockDate,
                    .permissions = StockPermissions::current(),
                    .navigation = s.navigation,
                });
            },
            {}};
}

// Gives the stored name of a product, or nothing when the box has no such record or reading it
// throws, so one bad record does not stop the expiry list from being drawn.
std::optional<QString> storedProductName(const QString& productId) {
    try {
        const std::shared_ptr<ProductModel> model =
            StowboxDatabase::productBox().get(stowbox::Key(productId.toStdString()));
        if (model) return model->toEntity().name;
    } catch (const std::exception&) {
        // An unreadable record names its lot as a deleted product's would be.
    }
    // Reached for a missing record and after a caught exception alike; the hub then falls back to
    // its generic item title.
    return std::nullopt;
}

}  // namespace

std::vector<RouteDefinition> inventoryRoutes(InventoryRouteServices s) {
    using T = StockMovementType;
    RouteDefinition hub{
        QStringLiteral("/inventory"),
        [s](const RouteState&) -> QWidget* {
            // These references bind to the shared objects themselves, so the callbacks that
            // capture them stay valid after this builder has returned.
            const Clock& clock = s.clock;
            BusinessProfileSettings& profile = s.businessProfile;
            return new InventoryHubPage({
                .inventory = s.holders.inventoryBloc(),
                .permissions = StockPermissions::current(),
                .batches = [&profile] { return batchesOn(profile); },
                .expiringLots = [&clock](const QDateTime& now) {
                    // The box is queried on each call with the time the page passes in, so a
                    // redraw sees the lots as they are then.
                    return StockLotStore(StowboxDatabase::stockLotBox(), clock).expiring(now);
                },
                .productName = storedProductName,
                .clock = s.clock,
                .navigation = s.navigation,
                .refresh = appPullToRefresh(s.holders),
            });
        },
        {}};
    // Child paths are relative: "history" under the hub matches as "/inventory/history".
    hub.children.push_back({QStringLiteral("history"),
                            [s](const RouteState& state) -> QWidget* {
                                return new InventoryHistoryPage({
                                    .startQuery = state.queryParameter(QStringLiteral("q")),
                                    .inventory = s.holders.inventoryBloc(),
                                    .timers = QtTimerSource::instance(),
                                    .navigation = s.navigation,
                                    .refresh = appPullToRefresh(s.holders),
                                });
                            },
                            {}});
    // Each child path with the kind its form records. The hub's cards push these paths as full
    // strings, so a path renamed here must be renamed there too.
    const std::pair<const char*, T> forms[] = {
        {"stock-in", T::stockIn},        {"stock-out", T::stockOut},
        {"purchase", T::purchase},       {"adjustment", T::adjustment},
        {"sale-return", T::saleReturn},  {"purchase-return", T::purchaseReturn},
        {"damage", T::damage},           {"wastage", T::wastage},
        {"opening", T::opening},
    };
    for (const auto& [child, type] : forms) hub.children.push_back(formRoute(s, child, type));

    // A top-level route of its own, since its path does not lie under the hub's; it does not make
    // "/products" a location.
    RouteDefinition lowStock{
        QStringLiteral("/products/low-stock"),
        [s](const RouteState&) -> QWidget* {
            BusinessProfileSettings& profile = s.businessProfile;
            // The stock policy is built inside the callback, so each call works from the settings
            // box and profile as they stand then.
            return new LowStockPage({
                .products = s.holders.productBloc(),
                .inventory = s.holders.inventoryBloc(),
                .tracksStock = [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); },
                .permissions = StockPermissions::current(),
                .navigation = s.navigation,
                .refresh = appPullToRefresh(s.holders),
            });
        },
        {}};
    return {std::move(hub), std::move(lowStock)};
}

}  // namespace morvane
