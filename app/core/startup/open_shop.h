// The shop entry that the splash, the set-up screen and the sign-in flows share: the server's
// shop and business profile applied, the set-up marked done, and the location to open next.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace morvane {

class BusinessProfileSettings;
class SyncService;

class OpenShop final {
public:
    // Both outlive this object.
    OpenShop(SyncService& sync, BusinessProfileSettings& businessProfile);

    // `shop` and `businessProfile` are maps as the server sends them. Returns "/onboarding",
    // "/kitchen" or "/". With `syncInBackground` a forced sync is started and not waited for.
    QCoro::Task<QString> enter(std::optional<nlohmann::ordered_json> shop,
                               std::optional<nlohmann::ordered_json> businessProfile,
                               bool syncInBackground = true) const;

private:
    SyncService& m_sync;
    BusinessProfileSettings& m_businessProfile;
};

}  // namespace morvane
