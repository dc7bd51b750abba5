/*
 * Stores the peer and stock-floor lists of a sync pull as JSON text in the settings box and works
 * out the warnings from them on demand. Saving goes through saveList and reading through
 * storedList, so the stored form is written and checked in one place. Nothing is cached:
 * lastUnitWarning and floorsToday read the box again on each call. A number field of the wrong
 * type throws inside this code, and the readers turn that into an empty list, dropping entries
 * already read.
 */
#include "features/inventory/data/stock_trust.h"

#include <QDateTime>

#include <cstdlib>
#include <stdexcept>

#include "core/i18n/app_language_settings.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

const char* const kPeers = "peer_devices_v1";
const char* const kFloors = "stock_floors_v1";
// Quantities are doubles, so a remainder this small counts as none: 0.1 + 0.2 - 0.3 leaves about
// 5.6e-17, not 0.
constexpr double kNothingLeft = 0.0001;

// A field that must be a number when it is there; absent or null gives 0.
std::int64_t integerField(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return 0;
    const std::optional<std::int64_t> value = jsonInteger(*found);
    if (!value) throw std::invalid_argument(key);
    return *value;
}

QString textField(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? QString() : jsonValueText(*found);
}

// Today's notices only; a time that does not read is shown every day. A time with a zone
// designator counts by its UTC date.
bool isToday(const QString& createdAt, const QDate& today) {
    QString text = createdAt;
    if (const qsizetype blank = text.indexOf(u' '); blank >= 0) text[blank] = u'T';
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) return true;
    // Text without a zone parses as local time and keeps its own date, to be compared with the
    // local date that floorsToday passes in.
    const QDate date = time.timeSpec() == Qt::LocalTime ? time.date() : time.toUTC().date();
    return date == today;
}

}  // namespace

QString StockFloorNotice::label() const {
    const QString name = productName.trimmed().isEmpty() ? t("A product") : productName.trimmed();
    const QString bill = billNo.trimmed();
    if (bill.isEmpty()) return t("{name} was clamped to 0. The bill stayed. The shelf may not match.", {{"name", name}});
    return t("{name} on bill {bill} was clamped to 0. The bill stayed. The shelf may not match.",
             {{"name", name}, {"bill", bill}});
}

StockTrust::StockTrust(stowbox::Box<stowbox::Value> settings, stowbox::Box<ProductModel> products,
                       const SyncMeta& syncMeta, const Clock& clock)
    : m_settings(std::move(settings)), m_products(std::move(products)), m_syncMeta(syncMeta), m_clock(clock) {}

void StockTrust::savePeers(const ordered_json* value) {
    saveList(kPeers, value);
}

void StockTrust::saveFloors(const ordered_json* value) {
    saveList(kFloors, value);
}

void StockTrust::saveList(const char* key, const ordered_json* value) {
    if (!value || !value->is_array()) return;
    m_settings.put(key, stowbox::Value(writeJsonText(*value).toStdString()));
}

std::optional<ordered_json> StockTrust::storedList(const char* key) const {
    const QString text = settingText(m_settings.get(key));
    if (text.isEmpty()) return std::nullopt;
    std::optional<ordered_json> list = readJsonText(text);
    // Text that is not JSON and JSON that is not an array both end as nullopt, so callers can loop
    // over the result without a type check.
    if (!list || !list->is_array()) return std::nullopt;
    return list;
}

QList<PeerDeviceSync> StockTrust::peers() const {
    const std::optional<ordered_json> list = storedList(kPeers);
    if (!list) return {};
    QList<PeerDeviceSync> peers;
    try {
        for (const ordered_json& entry : *list)
            if (entry.is_object())
                peers.append({textField(entry, "device_name"), integerField(entry, "last_sync_ms")});
    } catch (const std::invalid_argument&) {
        return {};
    }
    return peers;
}

std::optional<QString> StockTrust::lastUnitWarning(const QList<CartItem>& cartItems) const {
    const QList<PeerDeviceSync> others = peers();
    if (others.isEmpty()) return std::nullopt;
    for (const CartItem& line : cartItems) {
        const std::shared_ptr<ProductModel> stored = m_products.get(stowbox::Key(line.product.id.toStdString()));
        // The stored product gives the stock; the cart's copy stands in only for an item that is
        // not in the box.
        const double stock = stored ? stored->stock : line.product.stock;
        // Skips a line with nothing on hand or with units left over. With stock 1, a quantity of
        // 0.5 leaves 0.5 and is skipped, while 2.5 leaves -1.5 and goes on to the peers.
        if (stock <= kNothingLeft || stock - line.quantity > kNothingLeft) continue;

        const std::int64_t mine = m_syncMeta.lastSyncMs();
        for (const PeerDeviceSync& peer : others) {
            // A time of 0 or less on either side is stale whatever the gap. The gap counts in both
            // directions, and exactly 15,000 ms is still in time.
            const bool stale = peer.lastSyncMs <= 0 || mine <= 0 || std::llabs(mine - peer.lastSyncMs) > kPeerSyncWindowMs;
            if (!stale) continue;
            const QString name = peer.deviceName.trimmed().isEmpty() ? t("Another counter") : peer.deviceName.trimmed();
            return t("{name} has not synced with this phone. Selling the last unit can leave a bill that does not "
                     "match the shelf. The bill will still save if you continue.",
                     {{"name", name}});
        }
        // Peer sync times do not depend on the line, so once one last-unit line finds no stale
        // peer, a later line would not either.
        return std::nullopt;
    }
    return std::nullopt;
}

QList<StockFloorNotice> StockTrust::floorsToday() const {
    const std::optional<ordered_json> list = storedList(kFloors);
    if (!list) return {};
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).date();
    QList<StockFloorNotice> notices;
    try {
        for (const ordered_json& entry : *list) {
            // The id is read after the day check, so a bad id on an older notice does not empty
            // the list.
            if (!entry.is_object() || !isToday(textField(entry, "created_at"), today)) continue;
            notices.append({integerField(entry, "id"), textField(entry, "product_name"), textField(entry, "bill_no")});
        }
    } catch (const std::invalid_argument&) {
        return {};
    }
    return notices;
}

}  // namespace morvane
