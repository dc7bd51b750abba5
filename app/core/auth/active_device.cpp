// Reading a device row.
#include "core/auth/active_device.h"

#include <nlohmann/json.hpp>

#include "core/auth/reply_fields.h"

namespace morvane {

// Times and the app version may come as other JSON types and are turned into text: a last_seen_at
// of 1700000000 becomes "1700000000" and an app_version of 12 becomes "12". An is_current of 1
// stays false, because it takes a JSON true.
ActiveDevice ActiveDevice::fromJson(const nlohmann::ordered_json& json) {
    return {.id = replyId(json, "id"),
            .deviceId = replyText(json, "device_id"),
            .deviceName = replyText(json, "device_name", QStringLiteral("Device")),
            .platform = replyText(json, "platform"),
            .lastSeenAt = replyValueText(json, "last_seen_at"),
            .lastSyncAt = replyValueText(json, "last_sync_at"),
            .createdAt = replyValueText(json, "created_at"),
            .isCurrent = replyTrue(json, "is_current"),
            .appVersion = replyValueText(json, "app_version").value_or(QString())};
}

}  // namespace morvane
