// The secure store over the desktop's secret service (qtkeychain).
#pragma once

#include "core/security/secure_store.h"

namespace morvane {

// Each call waits for its keychain job in a local event loop, so the store reads as synchronous;
// it must run on a thread with a Qt application.
class KeychainSecureStore final : public SecureStore {
public:
    // `service` groups the entries in the keychain.
    explicit KeychainSecureStore(QString service = QStringLiteral("MorvanePOS"));

    std::expected<std::optional<QString>, QString> get(const QString& key) override;
    std::expected<void, QString> set(const QString& key, const QString& value) override;
    std::expected<void, QString> remove(const QString& key) override;

private:
    const QString m_service;
};

}  // namespace morvane
