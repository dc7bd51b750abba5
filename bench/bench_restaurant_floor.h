// A busy dining room's floor for the benchmarks: 40 tables, 10 of them running, and the ended
// sessions of its past days, 100 a day of five lines and two kitchen tickets each, stored through
// the floor's own store as the program keeps them: today's and yesterday's on the floor, the
// older ones by the day they ended.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/sync/setting_reads.h"
#include "features/restaurant/data/ended_session_days.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/domain/floor_retirement.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "tests/support/synced_stowbox.h"

namespace morvane::bench {

constexpr int kTables = 40;
constexpr int kRunning = 10;
constexpr int kEnded = 1'500;       // two weeks
constexpr int kYear = 36'500;
constexpr int kTenYears = 365'000;
constexpr int kPerDay = 100;

inline TableSession session(int n, bool open, std::int64_t atMs) {
    const QString table = QStringLiteral("tbl_%1").arg(n % kTables + 1);
    TableSession s{.id = QStringLiteral("s-%1").arg(n), .tableId = table, .tableLabel = QStringLiteral("T%1").arg(n % kTables + 1),
                   .openedAt = QDateTime::fromMSecsSinceEpoch(atMs), .updatedAt = QDateTime::fromMSecsSinceEpoch(atMs),
                   .waiterName = QStringLiteral("Ravi")};
    for (int l = 0; l < 5; ++l)
        s.lines.append({.lineId = QStringLiteral("l-%1-%2").arg(n).arg(l), .productId = QStringLiteral("p%1").arg(l),
                        .name = QStringLiteral("Paneer butter masala"), .price = 240, .quantity = 2, .kotSentQty = 2,
                        .category = QStringLiteral("Main course")});
    for (int k = 0; k < 2; ++k) {
        KotTicket ticket{.id = QStringLiteral("k-%1-%2").arg(n).arg(k), .kotNumber = k + 1, .createdAt = s.openedAt,
                         .printStatus = KotPrintStatus::printed};
        for (int l = 0; l < 3; ++l)
            ticket.lines.append({.lineId = s.lines[l].lineId, .productId = s.lines[l].productId, .name = s.lines[l].name,
                                 .quantity = 1, .category = s.lines[l].category, .prepStatus = KotPrepStatus::served});
        ticket.printerJobs.append({.id = ticket.id + QStringLiteral("-j"), .printerId = QStringLiteral("kitchen"),
                                   .printerName = QStringLiteral("Kitchen"), .lines = ticket.lines,
                                   .printStatus = KotPrintStatus::printed, .attemptCount = 1});
        s.kots.append(ticket);
    }
    if (!open) {
        s.status = TableSessionStatus::billed;
        s.closedAt = s.updatedAt;
        s.billId = QStringLiteral("b-%1").arg(n);
        s.billNo = QStringLiteral("INV/26-27/%1").arg(n);
    }
    return s;
}

// The ended session `n` of a floor of `ended`: the newest hundred ended today, the next hundred
// yesterday, and so on back, five minutes apart.
inline std::int64_t endedAtMs(int n, std::int64_t nowMs) {
    return nowMs - std::int64_t(n / kPerDay) * 86'400'000 - std::int64_t(n % kPerDay + 1) * 300'000;
}

struct Floor {
    explicit Floor(int ended = kEnded, KotServices kot = {})
        : endedSessions(ended), bloc({.store = store, .audit = audit, .clock = clock, .kot = std::move(kot)}) {
        store.ensureSeeded();
        QList<DiningTable> tables;
        for (int n = 1; n <= kTables; ++n)
            tables.append({.id = QStringLiteral("tbl_%1").arg(n), .label = QStringLiteral("T%1").arg(n), .sortOrder = n});
        store.saveTables(tables);
        // Oldest first, ten days at a time, into the kept days as the floor's retirement hands
        // them over, every one pushed long ago; today's and yesterday's stay on the floor. Ten
        // years taken round the floor and back, as a day's end does, took minutes to set up.
        EndedSessionDays days(synced.restaurantBoxes().days);
        const QDate yesterday = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date().addDays(-1);
        QList<TableSession> floorSessions;
        constexpr int kBatch = 10 * kPerDay;
        for (int last = ended - 1; last >= 0; last -= kBatch) {
            QList<TableSession> kept;
            for (int n = last; n > last - kBatch && n >= 0; --n) {
                TableSession s = session(n, false, endedAtMs(n, clock.nowMs()));
                (endedDay(s) < yesterday ? kept : floorSessions).append(std::move(s));
            }
            if (kept.isEmpty()) continue;
            days.keep(kept);
            days.flush();
        }
        store.saveSessions(floorSessions);
        meta.setLastPushMs(clock.nowMs());
        QList<TableSession> sessions = store.loadSessions();
        for (int n = 0; n < kRunning; ++n) {
            // Seated at the table that holds it, whatever table its number would give.
            TableSession running = session(ended + n, true, clock.nowMs());
            running.tableId = tables[n].id;
            running.tableLabel = tables[n].label;
            sessions.append(std::move(running));
            tables[n].status = TableStatus::runningOrder;
            tables[n].activeSessionId = sessions.back().id;
        }
        store.saveTables(tables);
        store.saveSessions(sessions);
        meta.setLastPushMs(clock.nowMs());
        clock.advance(1);
    }
    // Every byte of the floor's boxes and settings on disk.
    std::size_t storedBytes() const {
        std::size_t bytes = 0;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files)) bytes += std::size_t(file.size());
        return bytes;
    }
    QString runningId(int n = 0) const { return QStringLiteral("s-%1").arg(endedSessions + n); }

    const int endedSessions;
    QTemporaryDir folder;
    test::SyncedStowbox synced{folder.path()};
    test::FakeClock& clock = synced.clock;
    stowbox::Box<stowbox::Value>& settings = synced.settings;
    SyncMeta& meta = synced.meta;
    RestaurantStore store{synced.restaurantBoxes(), meta, clock, {}};
    RestaurantAuditLog audit{settings, clock, {}};
    RestaurantBloc bloc;
};

}  // namespace morvane::bench
