/*
 * Turns the data map of a push message and its notification part into the texts, tray id, button
 * label and picture address to show. Reads go through pushText, so a missing key and an empty
 * string look alike to the functions above it. A picture address, whether from the data or from
 * the notification part, has to pass isSafeHttpsImageUrl, which hands the host to isPrivateHost to
 * judge literal IP addresses. No function here resolves a host name or keeps state between calls.
 */
#include "core/push/push_payload.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "core/utils/stable_hash.h"

namespace morvane {

namespace {

constexpr int kMaxImageUrl = 2048;
constexpr int kMaxCtaLabel = 32;
constexpr std::uint64_t kLow31Bits = 0x7FFF'FFFF;

bool isBlank(const nlohmann::ordered_json& data, const char* key) { return pushText(data, key).trimmed().isEmpty(); }

void setText(nlohmann::ordered_json& data, const char* key, const QString& value) {
    data[key] = value.toStdString();
}

}  // namespace

QString pushText(const nlohmann::ordered_json& data, const char* key) {
    if (!data.is_object()) return {};
    const auto found = data.find(key);
    if (found == data.end()) return {};
    return jsonValueText(*found);
}

nlohmann::ordered_json mergePushData(const nlohmann::ordered_json& data, const PushNotificationPart& notification,
                                     const std::optional<QString>& messageId) {
    // Works on a copy, and starts from an empty object when the data is not one, so that setText
    // can add keys by name.
    nlohmann::ordered_json merged = data.is_object() ? data : nlohmann::ordered_json::object();
    if (isBlank(merged, "title") && notification.title && !notification.title->trimmed().isEmpty())
        setText(merged, "title", notification.title->trimmed());
    if (isBlank(merged, "body") && notification.body && !notification.body->trimmed().isEmpty())
        setText(merged, "body", notification.body->trimmed());
    if (!pushImageUrlFromData(merged) && notification.imageUrl && isSafeHttpsImageUrl(*notification.imageUrl))
        setText(merged, "image", *notification.imageUrl);
    if (isBlank(merged, "nid") && messageId && !messageId->isEmpty()) setText(merged, "nid", *messageId);
    return merged;
}

int pushNotificationId(const QString& key, const Clock& clock) {
    // The mask below leaves the sign bit of the int clear, so an id is never negative: a time of
    // 1773565200123 ms gives 1891190523.
    const std::uint64_t source = key.isEmpty() ? static_cast<std::uint64_t>(clock.nowMs()) : stableHash(key);
    return static_cast<int>(source & kLow31Bits);
}

QString pushCtaLabel(const nlohmann::ordered_json& data) {
    QString label;
    for (const char* key : {"cta", "button", "action_label"}) {
        label = pushText(data, key);
        if (!label.isEmpty()) break;
    }
    return label.trimmed().left(kMaxCtaLabel);
}

std::optional<QString> pushImageUrlFromData(const nlohmann::ordered_json& data) {
    for (const char* key : {"image", "image_url", "imageUrl", "banner"}) {
        const QString address = pushText(data, key).trimmed();
        if (isSafeHttpsImageUrl(address)) return address;
    }
    return std::nullopt;
}

bool isSafeHttpsImageUrl(const QString& text) {
    if (text.size() > kMaxImageUrl) return false;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) return false;
    // QUrl gives an IPv6 host without its brackets, so "[::1]" is compared as "::1".
    const QString host = url.host().toLower();
    if (host.isEmpty() || !url.userInfo().isEmpty()) return false;
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".local")) || host == QLatin1String("::1") ||
        isPrivateHost(host))
        return false;
    // Two dots are refused anywhere in the path, even inside a name such as "a..b.jpg".
    return !url.path().contains(QLatin1String(".."));
}

bool isPrivateHost(const QString& lowerCaseHost) {
    QHostAddress address;
    if (!address.setAddress(lowerCaseHost)) return false;  // a name, not an address
    // An IPv6 address that carries an IPv4 one ("::ffff:127.0.0.1") reaches that one.
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4) {
        const quint32 a = ipv4 >> 24;
        const quint32 b = (ipv4 >> 16) & 0xff;
        return a == 0 || a == 10 || a == 127 || (a == 192 && b == 168) || (a == 169 && b == 254) ||
               (a == 172 && b >= 16 && b <= 31);
    }
    return address.isLoopback() || address.isLinkLocal() || address.isSiteLocal() || address.isUniqueLocalUnicast() ||
           address.isMulticast() || address == QHostAddress(QHostAddress::AnyIPv6);
}

}  // namespace morvane
