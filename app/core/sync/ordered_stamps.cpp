/*
 * Looks up a record's stamp in a sorted list, trying the place after the last hit before a binary
 * search.
 */
#include "core/sync/ordered_stamps.h"

#include <algorithm>

#include "core/utils/utf8_text.h"
#include "stowbox/box/key_comparator.h"

namespace morvane {

std::optional<ChangeStamp> OrderedStamps::find(const QString& id) {
    const std::string key = utf8Of(id);
    auto found = m_stamps.end();
    if (m_next < m_stamps.size() && m_stamps[m_next].first == key) {
        found = m_stamps.begin() + std::ptrdiff_t(m_next);
    } else {
        found = std::lower_bound(m_stamps.begin(), m_stamps.end(), key, [](const Entry& entry, const std::string& k) {
            return stowbox::compareTextKeys(entry.first, k) < 0;
        });
        // A miss leaves m_next alone: with stamps for a and c, asking for a, b, c searches for b
        // and still finds c at place 1.
        if (found == m_stamps.end() || found->first != key) return std::nullopt;
    }
    m_next = std::size_t(found - m_stamps.begin()) + 1;
    return found->second;
}

}  // namespace morvane
