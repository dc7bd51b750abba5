/*
 * Keeps the recent product ids as one comma-separated text under a single settings key. `record`
 * reads the stored list back through `ids`, builds a new one with the product in front and writes
 * it whole, so the cleaning done in `ids` also reaches the stored text at the next record.
 */
#include "features/restaurant/data/recent_orders_store.h"

#include <utility>

#include "core/data/stored_fields.h"

namespace morvane {

RecentOrdersStore::RecentOrdersStore(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

QStringList RecentOrdersStore::ids() const {
    const std::optional<stowbox::Value> stored = m_settings.get(kKey);
    const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
    if (!text) return {};
    QStringList ids;
    for (const QString& piece : QString::fromStdString(*text).split(QLatin1Char(','))) {
        const QString id = piece.trimmed();
        if (!id.isEmpty()) ids.append(id);
    }
    return ids;
}

void RecentOrdersStore::record(const QString& productId) {
    const QString id = productId.trimmed();
    if (id.isEmpty()) return;
    QStringList ids{id};
    for (const QString& older : this->ids()) {
        // The new id counts towards the limit, so at most 19 older ones follow it.
        if (ids.size() >= kMaxIds) break;
        if (older != id) ids.append(older);
    }
    m_settings.put(kKey, storedText(ids.join(QLatin1Char(','))));
}

}  // namespace morvane
