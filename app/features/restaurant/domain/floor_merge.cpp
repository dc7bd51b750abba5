/*
 * Combines the tables and sessions of this device with those of a remote copy. Both kinds are
 * first joined by id, each with its own rule for a record known on both sides, and then cleaned
 * up: open sessions on one table are folded into one, and of tables that stand for the same place
 * the idle extras are dropped. The table functions need a session list to tell which tables are
 * busy.
 */
#include "features/restaurant/domain/floor_merge.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

QSet<QString> openTableIds(const QList<TableSession>& sessions) {
    QSet<QString> ids;
    for (const TableSession& session : sessions)
        if (session.status == TableSessionStatus::open) ids.insert(session.tableId);
    return ids;
}

// Two tables with the same identity are one place. Case and outer spaces of the floor do not
// count, and an empty floor, "indoor" and "main" are the same: " Indoor " and "" both give "main".
QString tableIdentity(const DiningTable& table) {
    QString floor = table.floorId.trimmed().toLower();
    if (floor.isEmpty() || floor == QLatin1String("indoor")) floor = QStringLiteral("main");
    return floor + QLatin1Char('|') + tableCaption(table.label).toLower();
}

// Lower is better. A table in use scores 0, one merely not available 1, an unused seed table such
// as tbl_7 scores 2 and another unused table 3, so among idle duplicates the seed table is the one
// kept.
int keepScore(const DiningTable& table, const QSet<QString>& openIds) {
    static const QRegularExpression kSeedId(QStringLiteral("^tbl_\\d+$"));
    if (openIds.contains(table.id)) return 0;
    if (table.activeSessionId && !table.activeSessionId->isEmpty()) return 0;
    if (table.status != TableStatus::available) return 1;
    if (kSeedId.match(table.id).hasMatch()) return 2;
    return 3;
}

int kitchenProgress(const TableSession& session) {
    int served = 0;
    for (const KotTicket& ticket : session.kots) served += servedPrepCount(ticket);
    return session.kitchenReadyLineCount() + served;
}

bool countsAsBilled(const TableSession& session) {
    return session.status == TableSessionStatus::billed && session.billId.has_value();
}

// Appends what `other` holds that `keeper` lacks; whether anything was new.
bool takeMissing(TableSession& keeper, const TableSession& other) {
    bool took = false;
    for (const TableOrderLine& line : other.lines) {
        const bool known = std::ranges::any_of(keeper.lines, [&](const TableOrderLine& l) { return l.lineId == line.lineId; });
        // Matched by lineId alone: a line both sides hold stays as the keeper has it, even if its
        // quantity differs.
        if (!known) keeper.lines.append(line), took = true;
    }
    for (const KotTicket& ticket : other.kots) {
        const bool known = std::ranges::any_of(keeper.kots, [&](const KotTicket& k) { return k.id == ticket.id; });
        if (!known) keeper.kots.append(ticket), took = true;
    }
    return took;
}

// Leaves at most one open session per table. The one opened first takes over the lines and tickets
// of the rest, which then drop out: one opened at 12:00 with lines a and b and one at 12:05 with b
// and c leave the first with a, b and c.
QList<TableSession> foldOpenSessionsPerTable(const QList<TableSession>& sessions, const QDateTime& now) {
    QHash<QString, QList<int>> groups;  // table id to the positions of its open sessions
    QStringList order;
    for (int i = 0; i < sessions.size(); ++i) {
        if (sessions[i].status != TableSessionStatus::open) continue;
        if (!groups.contains(sessions[i].tableId)) order.append(sessions[i].tableId);
        groups[sessions[i].tableId].append(i);
    }
    QList<TableSession> result = sessions;
    QSet<int> removed;
    for (const QString& tableId : order) {
        QList<int> group = groups.value(tableId);
        if (group.size() < 2) continue;
        std::ranges::stable_sort(group, [&](int a, int b) { return sessions[a].openedAt < sessions[b].openedAt; });
        TableSession& keeper = result[group.first()];
        bool took = false;
        for (int i = 1; i < group.size(); ++i) {
            // takeMissing stands first, as the other way round an earlier true would skip the call
            // and lose the lines of a third session.
            took = takeMissing(keeper, sessions[group[i]]) || took;
            removed.insert(group[i]);
        }
        // Only a keeper that gained something gets a new time, since pickSession prefers the later
        // updatedAt and a needless change could outrank a real edit.
        if (took) keeper.updatedAt = now;
    }
    if (removed.isEmpty()) return sessions;
    QList<TableSession> kept;
    kept.reserve(result.size() - removed.size());
    for (int i = 0; i < result.size(); ++i)
        if (!removed.contains(i)) kept.append(std::move(result[i]));
    return kept;
}

// The local records by id (a repeated id keeps its first place and its last value), each remote
// record combined into the local one of its id or appended.
template <class Record, class Combine>
QList<Record> mergeById(const QList<Record>& local, const QList<Record>& remote, Combine combine) {
    QList<Record> merged;
    merged.reserve(local.size() + remote.size());
    QHash<QString, qsizetype> positions;
    for (const Record& record : local) {
        if (const auto found = positions.constFind(record.id); found != positions.cend()) {
            merged[*found] = record;
        } else {
            positions.insert(record.id, merged.size());
            merged.append(record);
        }
    }
    for (const Record& record : remote) {
        if (const auto found = positions.constFind(record.id); found != positions.cend()) {
            combine(merged[*found], record);
        } else {
            positions.insert(record.id, merged.size());
            merged.append(record);
        }
    }
    return merged;
}

}  // namespace

// The best table of each group stays, chosen by keepScore, then sort order, with the id settling
// ties so that the choice does not hang on list order.
QList<DiningTable> collapseDuplicateTables(const QList<DiningTable>& tables, const QList<TableSession>& sessions) {
    const QSet<QString> openIds = openTableIds(sessions);
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < tables.size(); ++i) groups[tableIdentity(tables[i])].append(i);
    QSet<int> removed;
    for (QList<int>& group : groups) {
        if (group.size() < 2) continue;
        std::ranges::sort(group, [&](int a, int b) {
            const DiningTable& x = tables[a];
            const DiningTable& y = tables[b];
            const int sx = keepScore(x, openIds), sy = keepScore(y, openIds);
            if (sx != sy) return sx < sy;
            if (x.sortOrder != y.sortOrder) return x.sortOrder < y.sortOrder;
            return x.id < y.id;
        });
        // The others go only if idle: two duplicates that both have open sessions both stay, as
        // removing one would leave its session without a table.
        for (int i = 1; i < group.size(); ++i) {
            const DiningTable& table = tables[group[i]];
            const bool idle = !openIds.contains(table.id) &&
                              (!table.activeSessionId || table.activeSessionId->isEmpty()) &&
                              table.status == TableStatus::available;
            if (idle) removed.insert(group[i]);
        }
    }
    if (removed.isEmpty()) return tables;
    QList<DiningTable> kept;
    for (int i = 0; i < tables.size(); ++i)
        if (!removed.contains(i)) kept.append(tables[i]);
    std::ranges::stable_sort(kept, {}, &DiningTable::sortOrder);
    return kept;
}

// Steps down a list of tie-breaks and returns one of its arguments, not a copy, so the result must
// not outlive them. A billed session with a bill id wins first, whatever the times: billed at
// 12:00 beats open and updated at 12:05, so a late edit cannot undo a bill.
const TableSession& pickSession(const TableSession& local, const TableSession& remote) {
    if (countsAsBilled(local) != countsAsBilled(remote)) return countsAsBilled(local) ? local : remote;
    if (local.updatedAt != remote.updatedAt) return local.updatedAt > remote.updatedAt ? local : remote;
    if (local.kots.size() != remote.kots.size()) return local.kots.size() > remote.kots.size() ? local : remote;
    const int progressHere = kitchenProgress(local), progressThere = kitchenProgress(remote);
    if (progressHere != progressThere) return progressHere > progressThere ? local : remote;
    if (local.lines.size() != remote.lines.size()) return local.lines.size() > remote.lines.size() ? local : remote;
    return local;
}

QList<TableSession> mergeSessions(const QList<TableSession>& local, const QList<TableSession>& remote,
                                  const QDateTime& now) {
    const QList<TableSession> merged = mergeById(local, remote, [](TableSession& here, const TableSession& there) {
        // Comparing addresses tells which side won; a full tie gives `here` and leaves it alone.
        if (&pickSession(here, there) == &there) here = there;
    });
    return foldOpenSessionsPerTable(merged, now);
}

QList<DiningTable> mergeTables(const QList<DiningTable>& local, const QList<DiningTable>& remote,
                               const QList<TableSession>& sessions) {
    QSet<QString> openSessionIds;
    for (const TableSession& session : sessions)
        if (session.status == TableSessionStatus::open) openSessionIds.insert(session.id);
    const QList<DiningTable> merged = mergeById(local, remote, [&](DiningTable& here, const DiningTable& there) {
        // A link to a session that is not open in `sessions` does not make the table busy, so the
        // remote record replaces it whole, link and status included.
        if (!here.activeSessionId || !openSessionIds.contains(*here.activeSessionId)) {
            here = there;
            return;
        }
        // Busy here: the table keeps its state and session, and takes how it is named and placed.
        here.label = there.label;
        here.capacity = there.capacity;
        here.sortOrder = there.sortOrder;
        here.floorId = there.floorId;
    });
    return collapseDuplicateTables(merged, sessions);
}

}  // namespace morvane
