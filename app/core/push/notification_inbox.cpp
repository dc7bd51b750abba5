/*
 * Keeps the notices in memory and copies the whole list to the settings box after a change. Each
 * operation that alters the list first calls ensureLoaded(), so stored notices are merged in
 * before anything is written over them, then edits m_items and ends in changed() if something
 * differs. Store errors are logged and go no further, which leaves the list in memory usable.
 */
#include "core/push/notification_inbox.h"

#include <QDebug>

#include <algorithm>

#include <exception>

#include "core/data/stowbox_database.h"
#include "core/utils/clock.h"

namespace morvane {

NotificationInbox::NotificationInbox(SettingsSource settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {}

NotificationInbox& NotificationInbox::instance() {
    // The inbox holds a reference to the clock, so the clock is constructed first and, as statics
    // go in reverse order, destroyed last.
    static SystemClock clock;
    static NotificationInbox inbox(StowboxDatabase::settingsBoxIfOpen, clock);
    return inbox;
}

QDateTime NotificationInbox::now() const {
    return QDateTime::fromMSecsSinceEpoch(m_clock.nowMs());
}

void NotificationInbox::ensureLoaded() {
    if (m_loaded) return;
    load();
}

// Merges the stored list behind what is already in memory. It neither saves nor notifies; the
// merged list reaches the store with the next change.
void NotificationInbox::load() {
    try {
        const std::optional<stowbox::Box<stowbox::Value>> settings = m_settings();
        // Not open yet: asked again next time, so what is stored is never saved over unread.
        if (!settings) return;
        // Set before the value is looked at, so a value that is no list, or one that throws on
        // reading, is not tried again.
        m_loaded = true;
        const std::optional<stowbox::Value> stored = settings->get(stowbox::Key(kKey));
        if (!stored || !stored->is<stowbox::ValueList>()) return;
        const QDateTime loadedAt = now();
        // Notices that came while the store was closed are newer than the stored ones.
        for (const stowbox::Value& element : stored->as<stowbox::ValueList>()) {
            const auto* map = element.tryAs<stowbox::ValueMap>();
            if (!map) continue;
            AppNotice notice = AppNotice::fromJson(*map, loadedAt);
            // On an equal id the notice in memory wins, being the newer one. This also drops
            // repeats within the stored list.
            if (std::none_of(m_items.begin(), m_items.end(), [&](const AppNotice& n) { return n.id == notice.id; }))
                m_items.append(std::move(notice));
        }
        // Newest come first, so cutting the tail removes the oldest: 3 early notices and 40 stored
        // ones keep 37 of the stored.
        if (m_items.size() > kLimit) m_items.resize(kLimit);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Notification inbox load skipped: " + QString::fromUtf8(error.what());
    }
}

void NotificationInbox::save() {
    try {
        std::optional<stowbox::Box<stowbox::Value>> settings = m_settings();
        // With the store closed the change stays in memory, and a save after a later change writes
        // it along with the rest.
        if (!settings) return;
        stowbox::ValueList list;
        list.reserve(static_cast<std::size_t>(m_items.size()));
        for (const AppNotice& notice : m_items) list.push_back(notice.toJson());
        settings->put(stowbox::Key(kKey), stowbox::Value(std::move(list)));
    } catch (const std::exception& error) {
        qDebug().noquote() << "Notification inbox save skipped: " + QString::fromUtf8(error.what());
    }
}

void NotificationInbox::changed() {
    // Saved before the count moves, so a listener that looks at the store finds the new list. A
    // failed save still notifies, because the list in memory did change.
    save();
    m_changes.setValue(m_changes.value() + 1);
}

int NotificationInbox::unreadCount() const {
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const AppNotice& n) { return !n.read; }));
}

void NotificationInbox::addPush(const QString& title, const QString& body, const QString& id, const QString& route) {
    ensureLoaded();
    const auto present = [this](const QString& key) {
        return std::any_of(m_items.begin(), m_items.end(), [&key](const AppNotice& n) { return n.id == key; });
    };
    QString key = id.trimmed();
    if (key.isEmpty()) {
        // Two staff rings of one poll come within a millisecond: each keeps its own notice.
        const QString ms = QString::number(m_clock.nowMs());
        key = ms;
        // If "1000" is taken the loop tries "1000-1", then "1000-2", until one is free.
        for (int n = 1; present(key); ++n) key = ms + u'-' + QString::number(n);
    } else if (present(key)) {
        // Leaves before changed(), so a message delivered twice is neither saved nor announced
        // again.
        return;
    }
    const QString trimmedTitle = title.trimmed();
    const QString trimmedRoute = route.trimmed();
    m_items.prepend({.id = key,
                     .title = trimmedTitle.isEmpty() ? QStringLiteral("Morvane") : trimmedTitle,
                     .body = body.trimmed(),
                     .route = trimmedRoute.isEmpty() ? QStringLiteral("/") : trimmedRoute,
                     .at = now(),
                     .read = false,
                     .type = QStringLiteral("push")});
    // Done after the prepend, so a 41st notice pushes out the last one and not itself.
    if (m_items.size() > kLimit) m_items.resize(kLimit);
    changed();
}

void NotificationInbox::markRead(const QString& id) {
    ensureLoaded();
    for (AppNotice& notice : m_items) {
        if (notice.id != id) continue;
        // An already read notice ends the search without a save or a notification.
        if (notice.read) return;
        notice = notice.copyWith();
        changed();
        return;
    }
}

void NotificationInbox::markAllRead() {
    ensureLoaded();
    bool any = false;
    for (AppNotice& notice : m_items) {
        if (notice.read) continue;
        notice = notice.copyWith();
        any = true;
    }
    // One save and one notification cover the whole pass, however many notices were marked.
    if (any) changed();
}

void NotificationInbox::remove(const QString& id) {
    ensureLoaded();
    if (m_items.removeIf([&id](const AppNotice& notice) { return notice.id == id; }) > 0) changed();
}

void NotificationInbox::clearQrOrders() {
    ensureLoaded();
    if (m_items.removeIf(isQrOrder) > 0) changed();
}

void NotificationInbox::clearAll() {
    ensureLoaded();
    if (m_items.isEmpty()) return;
    m_items.clear();
    changed();
}

bool NotificationInbox::isQrOrder(const AppNotice& notice) {
    return notice.id.startsWith(QLatin1String("qr-order")) || notice.route.contains(QLatin1String("qr-orders"));
}

}  // namespace morvane
