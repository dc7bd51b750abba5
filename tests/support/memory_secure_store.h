// A secure store in memory for tests, which can also stand for an unreachable secret service.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

#include "core/security/secure_store.h"

namespace morvane::test {

class MemorySecureStore final : public SecureStore {
public:
    std::expected<std::optional<QString>, QString> get(const QString& key) override;
    std::expected<void, QString> set(const QString& key, const QString& value) override;
    std::expected<void, QString> remove(const QString& key) override;

    // From now on every call fails with `reason` and changes nothing, until failWith(std::nullopt).
    void failWith(std::optional<QString> reason) { m_failure = std::move(reason); }

    // What the store holds, to check and to prepare without going through a failure.
    QMap<QString, QString>& entries() { return m_entries; }

    // The entries kept in a file, for a test's child process to open the same database: written
    // whole, and read back over what the store holds. Throws when the file cannot be written or read.
    void saveTo(const QString& path) const;
    void loadFrom(const QString& path);

private:
    QMap<QString, QString> m_entries;
    std::optional<QString> m_failure;
};

}  // namespace morvane::test
