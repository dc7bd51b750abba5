/*
 * Decides a navigation by a ladder of early returns in which the first step that applies wins:
 * splash, sign-in, unfinished shop profile, clothing shop, permission, gates. Moving a step
 * changes results, because later facts are not looked at once an earlier step has answered; a
 * signed-out user never gets as far as the permission callback.
 */
#include "config/routes/redirect_chain.h"

#include "core/business/clothing_redirect.h"

namespace morvane {

RedirectDecision redirectChain(const QString& path, const RedirectFacts& facts) {
    const QString splash = QStringLiteral("/splash");
    const QString login = QStringLiteral("/login");
    const QString trial = QStringLiteral("/trial-onboarding");

    // The splash decides for itself where a fresh start goes.
    if (path == splash) return {};
    if (!facts.signedIn) {
        if (path == login || path == trial) return {};
        return {trial, {}};
    }
    if (facts.shopProfilePending) {
        if (path == trial || path == QStringLiteral("/settings/delete-account")) return {};
        return {trial, {}};
    }
    // After a sign-in the sign-in screen moves on by itself.
    if (path == login) return {};
    if (path == trial) return {QStringLiteral("/"), {}};
    if (facts.clothingShop) {
        if (auto target = clothingRedirectFor(BusinessType::clothing, path)) return {*target, {}};
    }
    // An empty callback skips its step.
    if (facts.permissionRefusal) {
        if (auto refusal = facts.permissionRefusal(path)) return {QStringLiteral("/"), *refusal};
    }
    if (facts.gateRedirect) return {facts.gateRedirect(path), {}};
    return {};
}

}  // namespace morvane
