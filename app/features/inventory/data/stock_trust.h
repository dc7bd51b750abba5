// The two warnings that come from the delay before a sale on one counter reaches the others: the
// last-unit warning before a sale, and the server's notices of stock it held at 0.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

#include "features/billing/domain/cart_item.h"
#include "features/product/data/product_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class SyncMeta;

// Another counter of the shop, as the last sync pull reported it.
struct PeerDeviceSync {
    QString deviceName{};
    std::int64_t lastSyncMs = 0;  // 0: unknown

    friend bool operator==(const PeerDeviceSync&, const PeerDeviceSync&) = default;
};

// A bill on which the server held a product's stock at 0 instead of letting it go below.
struct StockFloorNotice {
    std::int64_t id = 0;
    QString productName{};
    QString billNo{};

    QString label() const;

    friend bool operator==(const StockFloorNotice&, const StockFloorNotice&) = default;
};

// Over "peer_devices_v1" and "stock_floors_v1" in the box "settings": the lists of the last pull,
// as the server sent them. Unreadable settings give no peers and no notices, so the checks pass.
class StockTrust final {
public:
    static constexpr std::int64_t kPeerSyncWindowMs = 15'000;

    // Everything outlives the object; `clock` gives today.
    StockTrust(stowbox::Box<stowbox::Value> settings, stowbox::Box<ProductModel> products, const SyncMeta& syncMeta,
               const Clock& clock);

    // The pull reply's "peer_devices" and "stock_floors": a list replaces the stored one whole;
    // anything else, absence (nullptr) included, keeps it.
    void savePeers(const nlohmann::ordered_json* value);
    void saveFloors(const nlohmann::ordered_json* value);

    QList<PeerDeviceSync> peers() const;
    // Before a sale that sells the last units of a product while another counter has not synced
    // within 15 s of this one.
    std::optional<QString> lastUnitWarning(const QList<CartItem>& cartItems) const;
    QList<StockFloorNotice> floorsToday() const;

private:
    void saveList(const char* key, const nlohmann::ordered_json* value);
    std::optional<nlohmann::ordered_json> storedList(const char* key) const;

    stowbox::Box<stowbox::Value> m_settings;
    stowbox::Box<ProductModel> m_products;
    const SyncMeta& m_syncMeta;
    const Clock& m_clock;
};

}  // namespace morvane
