// The notices the notifications page and the dashboard's bell show, newest first, at most 40,
// mirrored whole into the box "settings" under "notification_inbox_v1" after every change. The
// list in memory is the truth: a store that fails or is not open yet leaves the inbox working.
// One inbox serves the process, on the UI thread.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "core/push/app_notice.h"
#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

class NotificationInbox final {
public:
    static constexpr int kLimit = 40;
    static constexpr const char* kKey = "notification_inbox_v1";

    // The box "settings" while it is open, else none; asked at every load and save.
    using SettingsSource = std::function<std::optional<stowbox::Box<stowbox::Value>>()>;

    // `clock` outlives the inbox.
    NotificationInbox(SettingsSource settings, const Clock& clock);
    NotificationInbox(const NotificationInbox&) = delete;
    NotificationInbox& operator=(const NotificationInbox&) = delete;

    // The program's inbox over the open database and the computer's clock.
    static NotificationInbox& instance();

    // Reads the stored list the first time it is called with the store open; never again.
    void ensureLoaded();
    // False until the store was open to be read.
    bool isLoaded() const { return m_loaded; }

    // Neither loads by itself.
    const QList<AppNotice>& items() const { return m_items; }
    int unreadCount() const;

    // A notice under the trimmed id: an id already present changes nothing. Without an id it takes
    // the time in milliseconds, with "-1", "-2"… after it when another notice of that moment has it. A blank title becomes "Morvane", a blank route "/".
    void addPush(const QString& title, const QString& body, const QString& id, const QString& route);
    // Each saves and notifies only when it changed something.
    void markRead(const QString& id);
    void markAllRead();
    void remove(const QString& id);
    void clearQrOrders();
    void clearAll();

    // An id that begins "qr-order" or a route that holds "qr-orders".
    static bool isQrOrder(const AppNotice& notice);

    // Grows by one after every change of the list.
    ValueNotifier<int>& changes() { return m_changes; }

private:
    void load();
    void save();
    void changed();
    QDateTime now() const;

    SettingsSource m_settings;
    const Clock& m_clock;
    QList<AppNotice> m_items;
    bool m_loaded = false;
    ValueNotifier<int> m_changes{0};
};

}  // namespace morvane
