// What a push message from the back-office server shows: its data merged with the notification
// part, the tray id, the button label, and a picture address that is safe to fetch. Pure
// functions; every reader takes the text form of a value and reads an absent one as "".
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace morvane {

class Clock;

// The notification part of a push message, each field absent when the message had none.
struct PushNotificationPart {
    std::optional<QString> title{};
    std::optional<QString> body{};
    std::optional<QString> imageUrl{};
};

// The data map with the notification part's title and body filling blank ones, its picture when
// the data names no safe one, and the message id as "nid" when the data has none.
nlohmann::ordered_json mergePushData(const nlohmann::ordered_json& data, const PushNotificationPart& notification,
                                     const std::optional<QString>& messageId);

// A tray id of at most 31 bits: the same key gives the same id, in every run; an empty key takes
// the time.
int pushNotificationId(const QString& key, const Clock& clock);

// "cta", else "button", else "action_label", trimmed, at most 32 characters.
QString pushCtaLabel(const nlohmann::ordered_json& data);

// The first of "image", "image_url", "imageUrl" and "banner" that is safe to fetch.
std::optional<QString> pushImageUrlFromData(const nlohmann::ordered_json& data);

// An https address of at most 2048 characters to a public host, with no user information and no
// ".." in its path.
bool isSafeHttpsImageUrl(const QString& text);

// Loopback, unspecified, multicast and the private and link-local ranges of IPv4 and IPv6, an IPv4
// address carried in an IPv6 one as that address; host names are not.
bool isPrivateHost(const QString& lowerCaseHost);

// The text form of `key` in a data map: "" when absent or null.
QString pushText(const nlohmann::ordered_json& data, const char* key);

}  // namespace morvane
