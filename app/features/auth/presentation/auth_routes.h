// The routes of the sign-in and sign-up screens, for whoever builds the router.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "features/auth/presentation/sign_in_services.h"

namespace morvane {

// "/login" (the password mode with the query "mode=password") and "/trial-onboarding"; each page
// gets its own copy of `services`.
std::vector<RouteDefinition> authRoutes(const SignInServices& services);

}  // namespace morvane
