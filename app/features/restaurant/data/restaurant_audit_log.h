// What staff did to tables, sessions and kitchen tickets, kept on this device only (not synced,
// shown nowhere): "restaurant_audit_log_v1" in the box "settings", newest first, at most 300.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

struct RestaurantAuditEntry {
    QString action{};  // "open_table", "transfer_table", ...
    QString tableId{};
    std::optional<QString> tableLabel{};
    std::optional<QString> sessionId{};
    std::optional<QString> details{};

    bool operator==(const RestaurantAuditEntry&) const = default;
};

class RestaurantAuditLog final {
public:
    static constexpr const char* kKey = "restaurant_audit_log_v1";
    static constexpr int kMaxEntries = 300;

    // `settings` is the box "settings"; `clock` outlives the log. `userName` gives the signed-in
    // user's name, empty when nobody is signed in.
    RestaurantAuditLog(stowbox::Box<stowbox::Value> settings, const Clock& clock,
                       std::function<QString()> userName);

    // Puts the entry first; an unreadable stored log starts again. Box write errors
    // (stowbox::StowboxError) reach the caller.
    void log(const RestaurantAuditEntry& entry);
    // The stored entries' objects, in stored order; empty for anything unreadable.
    nlohmann::ordered_json entries() const;

private:
    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
    std::function<QString()> m_userName;
};

}  // namespace morvane
