// A secure store in a file of the counter's own folder, so that a counter process killed and
// started again finds its database key and session. For the test counters only: the program
// keeps secrets in the system's secret service.
#pragma once

#include <QString>

#include "core/security/secure_store.h"

namespace morvane::demo {

class FileSecureStore final : public SecureStore {
public:
    explicit FileSecureStore(QString file) : m_file(std::move(file)) {}

    std::expected<std::optional<QString>, QString> get(const QString& key) override;
    std::expected<void, QString> set(const QString& key, const QString& value) override;
    std::expected<void, QString> remove(const QString& key) override;

private:
    QString m_file;
};

}  // namespace morvane::demo
