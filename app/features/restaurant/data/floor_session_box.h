// The open floor's table sessions: one record each in a box of their own, with the order they
// joined the floor and when this counter last changed them, so a table action writes only the
// sessions it changed and a push sends only those changed since the last.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <string>

#include "features/restaurant/domain/table_session.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Box write errors (stowbox::StowboxError) reach the caller, and the records stay as they were.
class FloorSessionBox final {
public:
    static constexpr const char* kBoxName = "restaurant_floor";

    explicit FloorSessionBox(stowbox::Box<stowbox::Value> box);

    // In the order they joined the floor. A record that cannot be read is left out and logged.
    QList<TableSession> load() const;

    // A session and when this counter changed it: 0 for one written as the server sent it.
    struct Change {
        TableSession session;
        std::int64_t changedAtMs = 0;
    };
    // Writes each session that differs from its stored copy (a new one joins at the end) and
    // deletes the records of `gone`; whether anything was written.
    bool write(const QList<Change>& changes, const QSet<QString>& gone = {});
    // The floor becomes `sessions`: what differs is written stamped `changedAtMs`, and the stored
    // sessions the list lacks are deleted.
    bool replace(const QList<TableSession>& sessions, std::int64_t changedAtMs);

    // The sessions this counter changed after `sinceMs`, in floor order.
    QList<TableSession> changedAfter(std::int64_t sinceMs) const;
    std::int64_t changedAt(const QString& id) const;

    // Whether `id` can name a record: ids from other counters are not all short enough.
    static bool keyable(const QString& id);

    void flush() { m_box.flush(); }
    void clear();

private:
    struct Entry {
        std::int64_t order = 0;
        std::int64_t changedAtMs = 0;
        std::string text;  // as stored, to tell a record changed by another holder of the box
        TableSession session;
    };
    // The records as the box holds them now; unchanged ones are not read again.
    void refresh() const;
    bool writeKnown(const QList<Change>& changes, const QSet<QString>& gone);
    QList<const Entry*> ordered() const;

    stowbox::Box<stowbox::Value> m_box;
    mutable QHash<QString, Entry> m_entries;
};

}  // namespace morvane
