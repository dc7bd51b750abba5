/*
 * Builds two route definitions whose closures create a fresh page each time the router asks for
 * one. Each closure keeps its own copy of the services, whose references must still be valid
 * whenever a page is built, not just during registration. Only the initial setup route reads the
 * navigation's extra.
 */
#include "features/onboarding/presentation/onboarding_routes.h"

#include <nlohmann/json.hpp>

#include "core/media/platform/desktop_image_picker.h"
#include "core/startup/open_shop.h"
#include "core/startup/root_state_holders.h"
#include "features/onboarding/presentation/initial_setup_args.h"
#include "features/onboarding/presentation/pages/initial_setup_page.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"

namespace morvane {

std::vector<RouteDefinition> onboardingRoutes(OnboardingRouteServices services) {
    RouteDefinition initialSetup{
        .path = QStringLiteral("/initial-setup"),
        .build = [services](const RouteState& state) -> QWidget* {
            InitialSetupArgs args = InitialSetupArgs::fromExtra(state.extra);
            OpenShop& openShop = services.openShop;
            // A plain function that passes on the task from OpenShop::enter. Were it a coroutine
            // itself, it would read its captures out of a closure that goes with the page.
            auto enter = [&openShop](std::optional<nlohmann::ordered_json> shop,
                                     std::optional<nlohmann::ordered_json> businessProfile, bool syncInBackground) {
                return openShop.enter(std::move(shop), std::move(businessProfile), syncInBackground);
            };
            return new InitialSetupPage(std::move(enter), std::move(args.shop), std::move(args.businessProfile),
                                        services.navigation);
        },
        .children = {},
    };
    RouteDefinition onboarding{
        .path = QStringLiteral("/onboarding"),
        .build = [services](const RouteState&) -> QWidget* {
            // Bound here so that the reload closure below refers to the long-lived holders and not
            // to this route's copy of the services.
            RootStateHolders& holders = services.holders;
            return new OnboardingPage({
                .shops = services.shops,
                .shopBloc = holders.shopBloc(),
                .makePicker = DesktopImagePicker::factory(),
                .addProduct = services.addProduct,
                .reloadProducts = services.reloadProducts,
                .scheduleSync = services.scheduleSync,
                .reloadAppData = [&holders](bool silent) { holders.reloadAppData(silent); },
                .navigation = services.navigation,
            });
        },
        .children = {},
    };
    return {std::move(initialSetup), std::move(onboarding)};
}

}  // namespace morvane
