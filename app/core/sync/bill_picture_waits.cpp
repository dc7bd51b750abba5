/*
 * Keeps, under each product id, the list of bill ids that still wait for that product's picture.
 * add() merges new waits into the stored lists, billsWaitingFor() reads one list back and settle()
 * drops it whole; the box is the only state they share. Product ids pass through keyOf() first, so
 * one that cannot be a key is skipped on writing and finds nothing on reading.
 */
#include "core/sync/bill_picture_waits.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/utils/utf8_text.h"

namespace morvane {

namespace {

// None for an id no box key could hold, as a line from another device may name.
std::optional<stowbox::Key> keyOf(const QString& id) {
    std::string text = utf8Of(id);
    if (text.empty() || text.size() > stowbox::Key::kMaxTextKeyBytes) return std::nullopt;
    return stowbox::Key(std::move(text));
}

// A missing entry and a value of another type both read as an empty list, so add() starts such a
// product afresh.
stowbox::TextList storedBillIds(const std::optional<stowbox::Value>& value) {
    if (!value) return {};
    if (const stowbox::TextList* ids = value->tryAs<stowbox::TextList>()) return *ids;
    return {};
}

}  // namespace

BillPictureWaits::BillPictureWaits(stowbox::LazyBox<stowbox::Value> box) : m_box(std::move(box)) {}

void BillPictureWaits::add(const std::vector<Wait>& waits) {
    std::map<std::string, stowbox::TextList> grown;
    for (const Wait& wait : waits) {
        const std::string billId = utf8Of(wait.billId);
        for (const QString& productId : wait.productIds) {
            const std::optional<stowbox::Key> key = keyOf(productId);
            if (!key) continue;
            auto [entry, fresh] = grown.try_emplace(key->asText());
            // Read from the box only at the product's first mention in this call; later waits
            // extend the list in memory, which already holds the earlier ones.
            if (fresh) entry->second = storedBillIds(m_box.get(*key));
            // A bill pulled again keeps its one place in the list.
            if (std::ranges::find(entry->second, billId) == entry->second.end()) entry->second.push_back(billId);
        }
    }
    if (grown.empty()) return;
    stowbox::LazyBox<stowbox::Value>::Entries entries;
    for (auto& [productId, billIds] : grown) entries.emplace_back(stowbox::Key(productId), stowbox::Value(std::move(billIds)));
    m_box.putAll(std::move(entries));
}

std::vector<QString> BillPictureWaits::billsWaitingFor(const QString& productId) const {
    const std::optional<stowbox::Key> key = keyOf(productId);
    if (!key) return {};
    std::vector<QString> billIds;
    for (const std::string& id : storedBillIds(m_box.get(*key))) billIds.push_back(QString::fromStdString(id));
    return billIds;
}

void BillPictureWaits::settle(const QString& productId) {
    if (const std::optional<stowbox::Key> key = keyOf(productId); key && m_box.containsKey(*key)) m_box.deleteKey(*key);
}

}  // namespace morvane
