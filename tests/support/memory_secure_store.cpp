// The test store keeps its entries in a map.
#include "tests/support/memory_secure_store.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <stdexcept>

namespace morvane::test {

std::expected<std::optional<QString>, QString> MemorySecureStore::get(const QString& key) {
    // A set failure is returned before the entries are touched, here and in set() and remove().
    if (m_failure) return std::unexpected(*m_failure);
    const auto found = m_entries.constFind(key);
    // A missing key is a success holding no value, which callers can tell from a failure.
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
    // Removing a key that is not there succeeds as well.
    m_entries.remove(key);
    return {};
}

void MemorySecureStore::saveTo(const QString& path) const {
    QJsonObject entries;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        entries.insert(entry.key(), *entry);
    // The file at path is replaced only by commit(), so a failed write leaves an earlier one as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(entries).toJson()) < 0 || !file.commit())
        throw std::runtime_error("cannot write the secure store's file " + path.toStdString());
}

void MemorySecureStore::loadFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the secure store's file " + path.toStdString());
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object();
    // Entries are merged in: a key in the file overwrites its present value and other keys stay.
    // Text that does not parse as a JSON object gives no entries and no error.
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        m_entries.insert(entry.key(), entry->toString());
}

}  // namespace morvane::test
