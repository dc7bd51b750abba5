/*
 * Keeps the parked sales as one JSON array under a single settings key, reading and rewriting it
 * as a whole. Loading first carries the older single cart over, then turns readable entries into
 * tickets. Saving, removing and replacing edit the raw JSON entries instead, so an entry that
 * cannot be read survives each rewrite.
 */
#include "features/billing/data/held_cart_store.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <atomic>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

const stowbox::Key kHeldKey(HeldCartStore::kKey);
const stowbox::Key kLegacyHeldKey(HeldCartStore::kLegacyKey);

// Shared by all stores in the process and starting again at 0 with each run, so it separates ids
// made in the same millisecond while the clock part of the id separates runs.
std::atomic<std::int64_t> g_heldSequence{0};

// The stored list as it stands, unreadable entries included; none when the text is no array.
std::optional<Json> storedList(const stowbox::Box<stowbox::Value>& settings) {
    const std::optional<stowbox::Value> value = settings.get(kHeldKey);
    const QString text = settingText(value);
    // Nothing stored yet is an empty list, whereas text that does not parse gives none;
    // saveFromCart uses that difference to decide whether the old text must be set aside.
    if (!value || *value == storedText(QString())) return Json::array();
    std::optional<Json> list = readJsonText(text);
    if (!list || !list->is_array()) return std::nullopt;
    return list;
}

std::optional<HeldTicket> readTicket(const Json& entry, const QDateTime& now) {
    if (!entry.is_object()) return std::nullopt;
    try {
        return HeldTicket::fromJson(entry, now);
    } catch (const Json::exception& error) {
        qWarning().noquote() << "[HeldCartStore] a held bill that cannot be read is left as it is:" << error.what();
        return std::nullopt;
    }
}

QString idOf(const Json& entry) {
    // An entry without a text id gives an empty one, so removing or replacing by a non-empty id
    // passes it by.
    const auto id = entry.is_object() ? entry.find("id") : entry.end();
    if (!entry.is_object() || id == entry.end() || !id->is_string()) return {};
    return QString::fromStdString(id->get<std::string>());
}

}  // namespace

HeldCartStore::HeldCartStore(stowbox::Box<stowbox::Value> settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {}

void HeldCartStore::migrateLegacy() const {
    // The presence of the new key marks the move as done, whatever it holds: once the last ticket
    // is removed an empty array stays there, and the old cart does not come back.
    if (m_settings.containsKey(kHeldKey)) return;
    try {
        const QString text = settingText(m_settings.get(kLegacyHeldKey));
        if (text.isEmpty() || text == QLatin1String("[]")) return;
        const std::optional<Json> legacy = readJsonText(text);
        if (!legacy || !legacy->is_array()) return;
        HeldTicket ticket{.id = QStringLiteral("legacy"),
                          .label = QStringLiteral("Hold 1"),
                          .createdAt = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs())};
        for (const Json& entry : *legacy) {
            if (!entry.is_object()) continue;
            const HeldCartLine line = HeldCartLine::fromJson(entry);
            if (!line.productId.isEmpty() && line.quantity > 0) ticket.lines.append(line);
        }
        if (ticket.lines.isEmpty()) return;
        // A reader may migrate: the box is written, not flushed, like any setting a read fills in.
        stowbox::Box<stowbox::Value> settings = m_settings;
        // Putting through a copy lets this const method write; loadAll then reads the result
        // through m_settings, so copies of the box must share their data.
        settings.put(kHeldKey, storedText(writeJsonText(Json::array({ticket.toJson()}))));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[HeldCartStore] the old held cart was not carried over:" << error.what();
    }
}

QList<HeldTicket> HeldCartStore::loadAll() const {
    migrateLegacy();
    QList<HeldTicket> tickets;
    const std::optional<Json> list = storedList(m_settings);
    if (!list) return tickets;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs());
    for (const Json& entry : *list)
        if (std::optional<HeldTicket> ticket = readTicket(entry, now); ticket && !ticket->lines.isEmpty())
            tickets.append(*ticket);
    return tickets;
}

std::optional<HeldTicket> HeldCartStore::saveFromCart(const QString& customerMobile, const QString& customerName,
                                                      DiscountType discountType, const QList<CartItem>& cart,
                                                      double discountValue) {
    QList<HeldCartLine> lines;
    for (const CartItem& item : cart) {
        // The negated test drops a NaN quantity along with 0 and negative ones.
        if (!(item.quantity > 0)) continue;
        lines.append({.productId = item.product.id,
                      .quantity = item.quantity,
                      .note = item.note,
                      .discountPercent = item.discountPercent,
                      .name = item.product.name,
                      .price = item.priceOverride.value_or(item.product.price),
                      .serialNumber = item.serialNumber,
                      .lotId = item.lotId,
                      .batchNo = item.batchNo,
                      .expiryMs = item.expiryMs,
                      .lotMrp = item.lotMrp});
    }
    if (lines.isEmpty()) return std::nullopt;
    // Loading comes before the list is read below, so an old cart is migrated first and the new
    // ticket joins it. Only readable tickets with lines are counted, so hidden entries do not use
    // up the limit.
    const qsizetype held = loadAll().size();
    if (held >= kLimit) return std::nullopt;

    const std::int64_t nowMs = m_clock.nowMs();
    // With the clock at 5 ms and the counter at 3 the id is "5000-3". The label follows the count,
    // not the highest number in use: after holding two and removing the first, the next is "Hold
    // 2" again.
    HeldTicket ticket{.id = QString::number(nowMs * 1000) + QLatin1Char('-') + QString::number(g_heldSequence++),
                      .label = QStringLiteral("Hold ") + QString::number(held + 1),
                      .createdAt = QDateTime::fromMSecsSinceEpoch(nowMs),
                      .lines = lines,
                      .customerName = customerName,
                      .customerMobile = customerMobile,
                      .discountType = discountType,
                      .discountValue = discountValue};
    std::optional<Json> list = storedList(m_settings);
    if (!list) {
        // Not one of ours: kept for whoever looks into it before a new list goes in its place.
        qWarning().noquote() << "[HeldCartStore] an unreadable list of held bills was kept under" << kUnreadableKey;
        // storedList gives none only when a value is stored, so there is one to dereference here.
        // The copy must be made before writeList replaces the text under kHeldKey.
        m_settings.put(stowbox::Key(kUnreadableKey), *m_settings.get(kHeldKey));
        list = Json::array();
    }
    list->push_back(ticket.toJson());
    writeList(*list);
    return ticket;
}

void HeldCartStore::remove(const QString& id) {
    std::optional<Json> list = storedList(m_settings);
    // An unreadable list is left untouched here; only saveFromCart puts a new one in its place.
    if (!list) return;
    Json kept = Json::array();
    for (Json& entry : *list)
        if (idOf(entry) != id) kept.push_back(std::move(entry));
    writeList(kept);
}

void HeldCartStore::replace(const HeldTicket& ticket) {
    std::optional<Json> list = storedList(m_settings);
    if (!list) return;
    // Assigning in place keeps the ticket's position in the list; an id that is not found adds
    // nothing.
    for (Json& entry : *list)
        if (idOf(entry) == ticket.id) entry = ticket.toJson();
    writeList(*list);
}

void HeldCartStore::writeList(const Json& list) {
    m_settings.put(kHeldKey, storedText(writeJsonText(list)));
    // Flushed at once, unlike the write of the migration.
    m_settings.flush();
}

}  // namespace morvane
