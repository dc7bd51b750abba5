// The screens between signing in and the first sale as routes, for the app's router to register.
#pragma once

#include <expected>
#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/error/failure.h"
#include "core/navigation/page_navigation.h"
#include "features/product/domain/product.h"

namespace morvane {

class OpenShop;
class RootStateHolders;
class ShopRepository;

struct OnboardingRouteServices {
    RootStateHolders& holders;  // the three outlive the routes
    ShopRepository& shops;
    OpenShop& openShop;
    std::function<std::expected<void, Failure>(const Product&)> addProduct;
    std::function<void()> reloadProducts;
    std::function<void()> scheduleSync;
    PageNavigation navigation;
};

// "/initial-setup" (its extra read by InitialSetupArgs) and "/onboarding".
std::vector<RouteDefinition> onboardingRoutes(OnboardingRouteServices services);

}  // namespace morvane
