// The test store keeps its entries in a map.
#include "tests/support/memory_secure_store.h"

namespace morvane::test {

std::expected<std::optional<QString>, QString> MemorySecureStore::get(const QString& key) {
    if (m_failure) return std::unexpected(*m_failure);
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd()) return std::optional<QString>();
    return std::optional<QString>(*found);
}

std::expected<void, QString> MemorySecureStore::set(const QString& key, const QString& value) {
    if (m_failure) return std::unexpected(*m_failure);
    m_entries.insert(key, value);
    return {};
}

std::expected<void, QString> MemorySecureStore::remove(const QString& key) {
    if (m_failure) return std::unexpected(*m_failure);
    m_entries.remove(key);
    return {};
}

}  // namespace morvane::test
