// The operating system's store of secrets, as text values under names.
#pragma once

#include <QString>

#include <expected>
#include <optional>

namespace morvane {

// Every failure carries the store's own reason (an unreachable secret service, a locked
// keyring); "no such entry" is no failure but an empty optional. Callers never treat a failure as
// an absent entry: that would make a new secret over one that is only out of reach.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual std::expected<std::optional<QString>, QString> get(const QString& key) = 0;
    virtual std::expected<void, QString> set(const QString& key, const QString& value) = 0;
    // Removing an absent entry succeeds.
    virtual std::expected<void, QString> remove(const QString& key) = 0;
};

}  // namespace morvane
