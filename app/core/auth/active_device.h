// One device signed in to the shop's account, as the server lists them.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

struct ActiveDevice {
    std::int64_t id = 0;  // the server's row id, which removal names
    QString deviceId{};
    QString deviceName = QStringLiteral("Device");
    QString platform{};
    std::optional<QString> lastSeenAt{};  // the server's times, as text
    std::optional<QString> lastSyncAt{};
    std::optional<QString> createdAt{};
    bool isCurrent = false;  // this device
    QString appVersion{};

    // "id" must be a number and "device_id", "device_name", "platform" texts when present;
    // otherwise ReplyFormatError.
    static ActiveDevice fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const ActiveDevice&, const ActiveDevice&) = default;
};

}  // namespace morvane
