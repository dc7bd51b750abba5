// The shop entry: shop record, business profile, the set-up gates, then where to go.
#include "core/startup/open_shop.h"

#include <nlohmann/json.hpp>

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/startup/onboarding_gate.h"
#include "core/sync/sync_service.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"

namespace morvane {

OpenShop::OpenShop(SyncService& sync, BusinessProfileSettings& businessProfile)
    : m_sync(sync), m_businessProfile(businessProfile) {}

QCoro::Task<QString> OpenShop::enter(std::optional<nlohmann::ordered_json> shop,
                                     std::optional<nlohmann::ordered_json> businessProfile,
                                     bool syncInBackground) const {
    // Taken before anything is written: the background sync restores an empty device from the server.
    const bool deviceEmpty = StowboxDatabase::productBox().isEmpty() && StowboxDatabase::billBox().isEmpty();

    if (shop) {
        co_await m_sync.applyShopMap(std::move(*shop));
    } else {
        m_sync.ensureShopSeededFromAuth();
    }
    if (businessProfile) m_businessProfile.applyFromServer(*businessProfile, true);

    OnboardingGate::markInitialSetupComplete();
    if (OnboardingGate::hasExistingBusinessData()) OnboardingGate::markComplete();

    if (syncInBackground) {
        SyncService::SyncOptions options{.force = true, .preferServer = deviceEmpty};
        m_sync.syncNow(std::move(options));
    }
    co_return OnboardingGate::resolveDestinationAfterSync();
}

}  // namespace morvane
