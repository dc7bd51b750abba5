// The three gates between a signed-in user and the working screens: the sign-up's shop profile,
// the first set-up of the shop on this device and the onboarding.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

// Static operations over the box "settings"; no state of its own. The set-up and onboarding flags
// are kept per user ("initial_setup_done_u" and "onboarding_done_u" followed by the signed-in
// user's id, 0 without a user), so a second user on the same device passes their own gates; the
// pending shop profile is per device. Only a stored true counts as done.
//
// Signed in means the session (AuthSession) has a token that is not empty. Signed out, every gate
// is open. Writes made while answering a question are best effort: a failed one is only logged,
// and the question is asked again on the next redirect.
class OnboardingGate final {
public:
    OnboardingGate() = delete;

    static bool isComplete();
    static void markComplete();
    // A user with the onboarding done, or a shop that already has data (a restore on a new
    // device), has done the set-up too; that answer is stored on the way.
    static bool isInitialSetupComplete();
    static void markInitialSetupComplete();
    // A shop name that is not blank, a product or a bill.
    static bool hasExistingBusinessData();

    // The sign-up signed the user in but has not yet saved the shop's name and type.
    static bool shopProfilePending();
    // False deletes the key rather than storing false.
    static void setShopProfilePending(bool pending);

    // Where the shop entry goes once the start-up sync is done: "/initial-setup", "/onboarding",
    // "/kitchen" for the kitchen role, or "/".
    static QString resolveDestinationAfterSync();
    // The last rule of the redirect chain: the location to go to, or none to stay.
    static std::optional<QString> redirectPath(const QString& location);
};

}  // namespace morvane
