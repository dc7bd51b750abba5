/*
 * Makes desktop terminals out of two sources: the references handed over in the wiring, and
 * services looked up in the service locator when a terminal is made. The returned function keeps
 * its own copy of the wiring and may be called many times; each call gives a new terminal without
 * a parent, so the caller has to place it. Settings and parked carts go in as functions rather
 * than values, so a change shows at the next read without a new terminal.
 */
#include "features/billing/presentation/widgets/desktop_pos_terminal_factory.h"

#include "core/billing/pos_shortcut_keys.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/widgets/ai_one_snap_hint.h"
#include "core/widgets/app_sync_status_chip.h"
#include "core/startup/root_state_holders.h"
#include "features/billing/data/held_cart_store.h"
#include "features/recipe/data/recipe_sales.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal.h"

namespace morvane {

std::function<QWidget*(DesktopPosTerminalInputs)> desktopPosTerminalFactory(DesktopPosTerminalWiring wiring) {
    return [wiring](DesktopPosTerminalInputs inputs) -> QWidget* {
        // The lambdas below capture this by reference and so refer to the settings object itself,
        // not to the local name; they stay valid after this call returns, as long as that object
        // lives.
        BusinessProfileSettings& profile = wiring.businessProfile;
        return new DesktopPosTerminal(
            std::move(inputs),
            {
                .billing = sl().get<BillingBloc>(),
                .products = wiring.holders.productBloc(),
                .keys = sl().get<PosShortcutKeys>(),
                .recipes = sl().get<RecipeSales>(),
                .fullscreen = wiring.fullscreen,
                .hasHeldCarts = [] { return sl().get<HeldCartStore>().hasHeld(); },
                .tracksStock = [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); },
                .allowOversell =
                    [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).allowOversell(); },
                .hideOutOfStock = [&profile] { return profile.flags().hideOutOfStock; },
                .navigation = wiring.navigation,
                .menuSnapHint = [push = wiring.navigation.push](bool banner) -> QWidget* {
                    return new AiOneSnapHint({.settings = StowboxDatabase::settingsBox(),
                                              .openMenuScan = [push] {
                                                  // An empty push leaves the tap without effect.
                                                  if (push) push(QStringLiteral("/products/menu-scan"), {}, {});
                                              }},
                                             banner);
                },
                .syncingChip = [&meta = wiring.syncMeta](QWidget* parent) -> QWidget* {
                    return makeAppSyncStatusChip(meta, {.syncingOnly = true}, parent);
                },
            });
    };
}

}  // namespace morvane
