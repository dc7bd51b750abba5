// The set-up gates over the settings box and the shop's data.
#include "core/startup/onboarding_gate.h"

#include <QtGlobal>

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/stowbox_error.h"

namespace morvane {

namespace {

// This key carries no user id, unlike the two flags below, so it is shared by whoever signs in on
// this settings box.
constexpr const char* kShopProfilePending = "trial_shop_profile_pending_v1";

bool signedIn() {
    return AuthSession::instance().isLoggedIn();
}

// User 7 gets "onboarding_done_u7", so each account has its own flags; with no user the number is
// 0.
QString userKey(const char* prefix) {
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    return QLatin1StringView(prefix) + QString::number(user ? user->id : 0);
}

QString onboardingKey() {
    return userKey("onboarding_done_u");
}

QString setupKey() {
    return userKey("initial_setup_done_u");
}

// Only the boolean true: a flag stored in another form by a damaged write is not done.
bool storedTrue(const QString& key) {
    return settingBool(StowboxDatabase::settingsBox().get(key.toStdString())).value_or(false);
}

void putTrue(const QString& key) {
    StowboxDatabase::settingsBox().put(key.toStdString(), stowbox::Value(true));
}

// For writes that a question makes on the way: the answer stands even when the write fails.
void putTrueBestEffort(const QString& key) {
    // Only a box error is logged and dropped; any other exception still reaches the caller.
    try {
        putTrue(key);
    } catch (const stowbox::StowboxError& error) {
        qWarning("Could not store %s: %s", qPrintable(key), error.what());
    }
}

bool isKitchen() {
    return PermissionService::instance().role() == StaffRole::kitchen;
}

}  // namespace

// Signed out counts as complete, so there is nothing to set up before a user is known.
bool OnboardingGate::isComplete() {
    return !signedIn() || storedTrue(onboardingKey());
}

void OnboardingGate::markComplete() {
    putTrue(onboardingKey());
}

// Without its own flag, set-up counts as done when onboarding was finished or the shop already has
// data. That answer is then stored, so it holds later even if the data is removed.
bool OnboardingGate::isInitialSetupComplete() {
    if (!signedIn() || storedTrue(setupKey())) return true;
    if (!storedTrue(onboardingKey()) && !hasExistingBusinessData()) return false;
    putTrueBestEffort(setupKey());
    return true;
}

void OnboardingGate::markInitialSetupComplete() {
    putTrue(setupKey());
}

// A shop record whose name is blank does not count by itself; a product or a bill does, whatever
// the shop is called.
bool OnboardingGate::hasExistingBusinessData() {
    const std::shared_ptr<ShopModel> shop = StowboxDatabase::shopBox().get("shop_details");
    if (shop && !shop->name.trimmed().isEmpty()) return true;
    return StowboxDatabase::productBox().isNotEmpty() || StowboxDatabase::billBox().isNotEmpty();
}

// Any failure to read the flag counts as not pending, so the question itself never throws from the
// read.
bool OnboardingGate::shopProfilePending() {
    if (!signedIn()) return false;
    try {
        return storedTrue(QString::fromLatin1(kShopProfilePending));
    } catch (const std::exception&) {
        return false;
    }
}

// Clearing removes the key instead of storing false, and a missing key reads as not pending.
void OnboardingGate::setShopProfilePending(bool pending) {
    if (pending)
        putTrue(QString::fromLatin1(kShopProfilePending));
    else
        StowboxDatabase::settingsBox().deleteKey(kShopProfilePending);
}

// The order matters: existing data marks onboarding done before it is asked about, so a user whose
// sync brought products goes on to "/kitchen" or "/" and not to "/onboarding".
QString OnboardingGate::resolveDestinationAfterSync() {
    if (!isInitialSetupComplete()) return QStringLiteral("/initial-setup");
    if (hasExistingBusinessData()) markComplete();
    if (!isComplete()) return QStringLiteral("/onboarding");
    if (isKitchen()) return QStringLiteral("/kitchen");
    return QStringLiteral("/");
}

// An empty result means stay. Each branch checks whether the user is already at its target, so a
// redirect never points to the location it was asked about.
std::optional<QString> OnboardingGate::redirectPath(const QString& location) {
    if (!signedIn() || location == QLatin1StringView("/splash") || location == QLatin1StringView("/login"))
        return std::nullopt;
    if (!isInitialSetupComplete()) {
        if (location == QLatin1StringView("/initial-setup")) return std::nullopt;
        return QStringLiteral("/initial-setup");
    }
    // Both are read before the write below, and that write may fail, so what follows relies on
    // these two values and not on the stored flag.
    const bool hasData = hasExistingBusinessData();
    const bool onboarded = isComplete();
    // Kitchen staff with data get "/" here too; asking again for "/" then gives "/kitchen".
    if (location == QLatin1StringView("/initial-setup"))
        return hasData || onboarded ? QStringLiteral("/") : QStringLiteral("/onboarding");
    if (hasData && !onboarded) putTrueBestEffort(onboardingKey());

    const bool done = onboarded || hasData;
    if (!done) {
        if (location == QLatin1StringView("/onboarding")) return std::nullopt;
        return QStringLiteral("/onboarding");
    }
    if (location == QLatin1StringView("/onboarding"))
        return isKitchen() ? QStringLiteral("/kitchen") : QStringLiteral("/");
    // Only the root, also when given as an empty location, is swapped for the kitchen; other
    // locations are left alone here.
    if (isKitchen() && (location == QLatin1StringView("/") || location.isEmpty()))
        return QStringLiteral("/kitchen");
    return std::nullopt;
}

}  // namespace morvane
