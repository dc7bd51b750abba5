/*
 * Folds a flat list of sessions into devices and orders both. groupDevices gathers sessions with
 * equal deviceGroupKey, sorts inside each group and only then sorts the groups, because that last
 * step reads each group's first session. Times are compared through sessionSortTime and shown
 * through deviceTimeText; both parse with serverTime, so the order and the shown texts agree on
 * what a text means.
 */
#include "features/settings/domain/device_groups.h"
#include "core/i18n/shown_time.h"

#include <QTimeZone>

#include <algorithm>

namespace morvane {

bool DeviceGroup::hasCurrent() const {
    return std::ranges::any_of(sessions, &ActiveDevice::isCurrent);
}

QString DeviceGroup::title() const {
    QString name = primary().deviceName.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Unknown device");
    QString platform = primary().platform.trimmed().toLower();
    if (platform.isEmpty() || name.toLower().contains(platform)) return name;
    // The empty platform has already returned, so there is a first letter to raise: "ANDROID" was
    // lowered to "android" and becomes "Android".
    platform[0] = platform[0].toUpper();
    return name + QStringLiteral(" (") + platform + u')';
}

QString deviceGroupKey(const ActiveDevice& session) {
    // The prefix keeps the kinds of key apart: device id "7" gives "id::7", while a nameless
    // session with row id 7 gives "row::7".
    if (const QString id = session.deviceId.trimmed(); !id.isEmpty()) return QStringLiteral("id::") + id;
    if (const QString name = session.deviceName.trimmed().toLower(); !name.isEmpty())
        return session.platform.trimmed().toLower() + QStringLiteral("::") + name;
    return QStringLiteral("row::") + QString::number(session.id);
}

std::optional<QDateTime> serverTime(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    QString iso = *text;
    // ISO parsing expects "T" between date and time, so "2025-03-01 10:15:00" becomes
    // "2025-03-01T10:15:00".
    if (const qsizetype blank = iso.indexOf(u' '); blank >= 0) iso[blank] = u'T';
    QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(iso, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    // A text without a zone was already read as local time; one ending in "Z" is converted here.
    return time.toLocalTime();
}

QDateTime sessionSortTime(const ActiveDevice& session) {
    for (const std::optional<QString>* text : {&session.lastSeenAt, &session.lastSyncAt, &session.createdAt})
        if (std::optional<QDateTime> time = serverTime(*text)) return *time;
    return QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
}

QList<DeviceGroup> groupDevices(const QList<ActiveDevice>& sessions) {
    QList<DeviceGroup> groups;
    for (const ActiveDevice& session : sessions) {
        const QString key = deviceGroupKey(session);
        const auto found = std::ranges::find(groups, key, &DeviceGroup::key);
        // New groups are appended in the order first met, which the stable sorts below keep for
        // ties.
        if (found == groups.end())
            groups.append({key, {session}});
        else
            found->sessions.append(session);
    }
    for (DeviceGroup& group : groups)
        std::ranges::stable_sort(group.sessions, [](const ActiveDevice& a, const ActiveDevice& b) {
            if (a.isCurrent != b.isCurrent) return a.isCurrent;
            return sessionSortTime(a) > sessionSortTime(b);
        });
    std::ranges::stable_sort(groups, [](const DeviceGroup& a, const DeviceGroup& b) {
        if (a.hasCurrent() != b.hasCurrent()) return a.hasCurrent();
        return sessionSortTime(a.primary()) > sessionSortTime(b.primary());
    });
    return groups;
}

QString deviceTimeText(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return QStringLiteral("Unknown");
    const std::optional<QDateTime> time = serverTime(text);
    // An unreadable text is shown as it came, so "yesterday" stays "yesterday".
    if (!time) return *text;
    return shownDateTime(*time);
}

}  // namespace morvane
