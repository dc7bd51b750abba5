// Where a navigation really goes: signed-out users stay in the sign-in flow, a new shop in its
// set-up screens, and nobody reaches a settings page their role may not open.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace morvane {

// What the chain needs to know, read by the caller before every navigation.
struct RedirectFacts {
    bool signedIn = false;
    // The sign-up signed in but has not saved the shop's name and type yet.
    bool shopProfilePending = false;
    // A failed read of the business type counts as no clothing shop.
    bool clothingShop = false;
    // The refusal text for a settings or stock location this user may not open; none when allowed.
    std::function<std::optional<QString>(const QString& path)> permissionRefusal;
    // The set-up and onboarding gates' answer for the location; none to stay.
    std::function<std::optional<QString>(const QString& path)> gateRedirect;
};

struct RedirectDecision {
    std::optional<QString> location;  // none: stay
    // Shown to the user when the location was refused for the role.
    std::optional<QString> refusal;

    bool operator==(const RedirectDecision&) const = default;
};

// `path` is the location without its query.
RedirectDecision redirectChain(const QString& path, const RedirectFacts& facts);

}  // namespace morvane
