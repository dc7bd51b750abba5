/*
 * Pairs each sign-in path with a function that builds its page when the route is opened. The
 * services are captured by value, because those functions run after authRoutes has returned.
 */
#include "features/auth/presentation/auth_routes.h"

#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/trial_onboarding_page.h"

namespace morvane {

std::vector<RouteDefinition> authRoutes(const SignInServices& services) {
    return {
        {QStringLiteral("/login"),
         [services](const RouteState& state) -> QWidget* {
             // Without the query, or with any other value, the page opens in mobile mode.
             return new LoginPage(services, state.queryParameter(QStringLiteral("mode")) == QStringLiteral("password"));
         },
         {}},
        {QStringLiteral("/trial-onboarding"),
         [services](const RouteState&) -> QWidget* { return new TrialOnboardingPage(services); },
         {}},
    };
}

}  // namespace morvane
