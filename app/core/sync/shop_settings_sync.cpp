/*
 * Turns the shop-wide settings into one JSON document for a push and writes a received document
 * back into the local settings. The change stamp in SyncMeta decides whether payload has anything
 * to send. Both ways in, applyPulled and keepServerCopy, end in take; the first refuses a document
 * while a local change is unsent or newer, the second makes no such test.
 */
#include "core/sync/shop_settings_sync.h"

#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/sync/sync_meta.h"
#include "features/billing/domain/pos_stock_policy.h"

namespace morvane {

namespace {

// A missing key and a value that is no boolean both give none, so take leaves that setting alone.
std::optional<bool> flagOf(const SyncJson& document, const char* key) {
    const auto found = document.find(key);
    if (found == document.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

}  // namespace

std::optional<SyncJson> ShopSettingsSync::payload(std::int64_t since, std::int64_t cut) const {
    const std::optional<ChangeStamp> stamp = m_meta.changeStamp(kEntity, kId);
    // The cut itself still belongs to the push: with a cut of 10000, a change stamped 10000 may go
    // and one stamped 10001 waits.
    if (!stamp || !SyncMeta::pushedAfter(*stamp, since) || stamp->atMs > cut) return std::nullopt;
    SyncJson document{{"type", storageName(m_profile.type()).toStdString()},
                      {"flags", m_profile.flags().toJson()},
                      {"gst_inclusive", GstPricingSettings::inclusive()},
                      {"round_off", RoundOffSettings::enabled()}};
    // A choice nobody has made is left out rather than sent as false, which the receiver would
    // take for a decision.
    if (const std::optional<bool> gst = m_profile.gstChoice()) document["gst_bill_choice"] = *gst;
    if (const std::optional<bool> stock = m_stock.choice()) document["stock_tracking"] = *stock;
    document["updated_at_ms"] = stamp->atMs;
    return document;
}

bool ShopSettingsSync::applyPulled(const SyncJson& document) {
    if (!document.is_object() || document.empty()) return false;
    const std::int64_t stamp = pulledInteger(document, "updated_at_ms");
    if (m_meta.holdsUnsentChange(kEntity, kId)) return false;
    const std::optional<ChangeStamp> local = m_meta.changeStamp(kEntity, kId);
    // With a local stamp of 500, a document stamped 499 is refused and one stamped 500 is taken. A
    // stamp of 0 skips the comparison.
    if (local && stamp > 0 && stamp < local->atMs) return false;
    take(document, stamp);
    return true;
}

void ShopSettingsSync::keepServerCopy(const SyncJson& document, std::int64_t cut) {
    if (!document.is_object() || document.empty()) return;
    const std::int64_t stamp = pulledInteger(document, "updated_at_ms");
    // A document without a positive stamp is recorded under the cut instead.
    take(document, stamp > 0 ? stamp : cut);
}

void ShopSettingsSync::take(const SyncJson& document, std::int64_t stamp) {
    // The GST choice first: the profile's switches are read through it.
    if (const std::optional<bool> gst = flagOf(document, "gst_bill_choice")) m_profile.takeGstChoice(*gst);
    if (const std::optional<bool> inclusive = flagOf(document, "gst_inclusive"))
        GstPricingSettings::setInclusive(*inclusive);
    if (const std::optional<bool> roundOff = flagOf(document, "round_off")) RoundOffSettings::setEnabled(*roundOff);
    if (const std::optional<bool> stock = flagOf(document, "stock_tracking")) m_stock.takeShopChoice(*stock);
    m_profile.applyFromServer(document, true);
    if (stamp > 0) m_meta.stampFromServer(kEntity, kId, stamp);
}

}  // namespace morvane
