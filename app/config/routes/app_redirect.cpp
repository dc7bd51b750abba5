/*
 * Gathers the facts the redirect chain decides on and wraps the chain in a function the router can
 * call. Sign-in, the pending profile and the shop type are read at once; the permission and gate
 * checks are handed over as functions of a path, so they run when the chain asks for them. A
 * refusal goes to the caller's callback before the new location is returned.
 */
#include "config/routes/app_redirect.h"

#include <exception>

#include "config/routes/settings_route_guard.h"
#include "config/routes/menu_route_guard.h"
#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/business/business_profile_settings.h"
#include "core/startup/onboarding_gate.h"

namespace morvane {

namespace {

bool isClothingShop(const BusinessProfileSettings& businessProfile) {
    try {
        return businessProfile.type() == BusinessType::clothing;
    } catch (const std::exception&) {
        // An unreadable type sends nobody away.
        return false;
    }
}

}  // namespace

RedirectFacts currentRedirectFacts(const BusinessProfileSettings& businessProfile) {
    // Read once: when signed out, both shop facts below are false without the gate or the profile
    // being asked.
    const bool signedIn = AuthSession::instance().isLoggedIn();
    return {
        .signedIn = signedIn,
        .shopProfilePending = signedIn && OnboardingGate::shopProfilePending(),
        .clothingShop = signedIn && isClothingShop(businessProfile),
        .permissionRefusal = [](const QString& path) -> std::optional<QString> {
            std::optional<AppPermission> refused = settingsRefusal(path, currentSettingsAccess());
            // Asked when the settings rules refuse nothing, so a path refused by both gets the
            // message of the settings permission.
            if (!refused)
                refused = menuRouteRefusal(path, [](AppPermission p) { return PermissionService::instance().can(p); });
            if (!refused) return std::nullopt;
            return PermissionService::instance().deniedMessage(*refused);
        },
        .gateRedirect = [](const QString& path) { return OnboardingGate::redirectPath(path); },
    };
}

std::function<std::optional<QString>(const QString& path)> appRedirect(
    const BusinessProfileSettings& businessProfile, std::function<void(const QString&)> showRefusal) {
    // The profile is held by reference and has to outlive the returned function.
    return [&businessProfile, showRefusal = std::move(showRefusal)](const QString& path) {
        const RedirectDecision decision = redirectChain(path, currentRedirectFacts(businessProfile));
        if (decision.refusal && showRefusal) showRefusal(*decision.refusal);
        return decision.location;
    };
}

}  // namespace morvane
