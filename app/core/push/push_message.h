// A push message as the push-messaging client hands it over: a flat data map, an optional
// notification part and the message id.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/push/push_payload.h"

namespace morvane {

struct PushMessage {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    std::optional<PushNotificationPart> notification{};
    std::optional<QString> messageId{};
};

}  // namespace morvane
