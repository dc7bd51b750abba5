/*
 * Keeps two tables in step: from a scan code to the keys that carry it, and from a key to the
 * codes it was entered with. A put first undoes what the key held, then enters the product's codes
 * in lower case, so the same call serves for adding, changing and deleting. The second table lets
 * the old codes be removed without the old product at hand.
 */
#include "features/product/data/scan_code_index.h"

#include <algorithm>

#include "features/product/domain/product.h"
#include "stowbox/box/key_comparator.h"

namespace morvane {

void ScanCodeIndex::put(const stowbox::Key& key, const Product* product) {
    forget(key);
    if (!product) return;
    QStringList codes;
    for (const QString& code : product->scanCodes()) codes << code.toLower();
    // The upper bound is the place that keeps the list in key order, so no sort is needed
    // afterwards.
    for (const QString& code : codes) {
        std::vector<stowbox::Key>& keys = m_carriers[code];
        keys.insert(std::upper_bound(keys.begin(), keys.end(), key, stowbox::KeyLess{}), key);
    }
    // emplace does not replace an entry that exists; the forget above has freed the key. The codes
    // are moved last, as the loop still reads them.
    if (!codes.isEmpty()) m_codes.emplace(key, std::move(codes));
}

// The reference leads into the index itself, so a later put can change or end what it refers to.
// The static empty list gives a miss something to refer to.
const std::vector<stowbox::Key>& ScanCodeIndex::carriers(const QString& lowerCode) const {
    static const std::vector<stowbox::Key> kNone;
    const auto found = m_carriers.constFind(lowerCode);
    return found == m_carriers.cend() ? kNone : *found;
}

void ScanCodeIndex::forget(const stowbox::Key& key) {
    const auto held = m_codes.find(key);
    if (held == m_codes.end()) return;
    for (const QString& code : held->second) {
        const auto keys = m_carriers.find(code);
        // A code that stands twice in the key's list may already be gone on its second turn, since
        // std::erase takes out all equal keys at once.
        if (keys == m_carriers.end()) continue;
        std::erase(*keys, key);
        if (keys->empty()) m_carriers.erase(keys);
    }
    // Must come after the loop, which reads the codes inside this entry.
    m_codes.erase(held);
}

}  // namespace morvane
