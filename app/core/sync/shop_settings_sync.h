// The settings that belong to the whole shop as one document of the push and the pull, under
// "business_profile": the business type and its module switches, the shop's GST choice, GST-
// inclusive prices, round-off and stock tracking. Printers, the window and the language stay
// each device's own and never travel here.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "core/sync/sync_json.h"

namespace morvane {

class BusinessProfileSettings;
class PosStockPolicy;
class SyncMeta;

// Last writer wins by the document's stamp, which a change made here takes from
// `BusinessProfileSettings::noteShopChange`. A change made here and not yet pushed is never
// overwritten by a pull: the push takes it to the server, whose rule decides. Fields a document
// lacks (a server that does not keep them) leave the local setting as it is.
class ShopSettingsSync final {
public:
    static inline const QString kEntity = QStringLiteral("business_profile");
    static inline const QString kId = QStringLiteral("main");

    // Everything outlives the object.
    ShopSettingsSync(SyncMeta& meta, BusinessProfileSettings& profile, PosStockPolicy& stock)
        : m_meta(meta), m_profile(profile), m_stock(stock) {}

    // The document when this device changed the settings after `since` (or, for a full push,
    // ever took or made them) and no later than `cut`; none otherwise.
    std::optional<SyncJson> payload(std::int64_t since, std::int64_t cut) const;
    // A pulled document; whether it was taken.
    bool applyPulled(const SyncJson& document);
    // The server's document kept over this device's (a push conflict), whatever the stamps.
    void keepServerCopy(const SyncJson& document, std::int64_t cut);

private:
    void take(const SyncJson& document, std::int64_t stamp);

    SyncMeta& m_meta;
    BusinessProfileSettings& m_profile;
    PosStockPolicy& m_stock;
};

}  // namespace morvane
