// The signed-in sessions of the shop's account folded into one group per physical device, in the
// order the devices page shows them, with the texts it shows for their times.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/auth/active_device.h"

namespace morvane {

struct DeviceGroup {
    QString key;
    QList<ActiveDevice> sessions;  // never empty; this device's own session first, then newest first

    bool hasCurrent() const;
    const ActiveDevice& primary() const { return sessions.first(); }
    // The first session's name ("Unknown device" when blank) with its platform in brackets,
    // unless the name already says it: "Redmi Note 12 (Android)".
    QString title() const;
};

// A session's device: its device id when it has one, else its name on its platform, else the
// session alone. Two phones of one model, or every unnamed session, stay apart by their ids.
QString deviceGroupKey(const ActiveDevice& session);

// A time as the server writes it ("2025-03-01 10:15:00", ISO 8601 with or without a zone), in
// local time; none for a missing, empty or unreadable text.
std::optional<QDateTime> serverTime(const std::optional<QString>& text);

// Last seen, else last sync, else registered: the first that reads; the epoch when none does.
QDateTime sessionSortTime(const ActiveDevice& session);

// The groups in the order of the page: the one holding this device's own session first, the
// others by their first session's time, newest first.
QList<DeviceGroup> groupDevices(const QList<ActiveDevice>& sessions);

// "01 Mar 2025, 10:15 AM" in local time; "Unknown" for a missing or empty text; a text that is no
// time as it came.
QString deviceTimeText(const std::optional<QString>& text);

}  // namespace morvane
