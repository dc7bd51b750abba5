// The secure store of a benchmark: entries in memory, so the database's key lives as long as the run.
#pragma once

#include <QMap>
#include <QString>

#include "core/security/secure_store.h"

namespace morvane::bench {

class BenchSecrets final : public SecureStore {
public:
    std::expected<std::optional<QString>, QString> get(const QString& key) override {
        return m_entries.contains(key) ? std::optional(m_entries[key]) : std::nullopt;
    }
    std::expected<void, QString> set(const QString& key, const QString& value) override {
        m_entries[key] = value;
        return {};
    }
    std::expected<void, QString> remove(const QString& key) override {
        m_entries.remove(key);
        return {};
    }

private:
    QMap<QString, QString> m_entries;
};

}  // namespace morvane::bench
