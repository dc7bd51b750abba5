#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

#include <QDebug>
#include <QUuid>

#include <QCoro/QCoroSignal>

#include <utility>

#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/domain/floor_merge.h"
#include "features/restaurant/domain/floor_links.h"
#include "features/restaurant/presentation/bloc/floor_handlers.h"

namespace morvane {

RestaurantBloc::RestaurantBloc(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {
    if (!m_services.newId) m_services.newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    m_seenMergeRevision = m_services.store.mergeRevision();
}

void RestaurantBloc::add(RestaurantEvent event) {
    enqueue(std::move(event));
}

QCoro::Task<RestaurantState> RestaurantBloc::request(RestaurantEvent event) {
    const std::uint64_t ticket = enqueue(std::move(event));
    while (m_handledTicket < ticket) co_await qCoro(this, &RestaurantBloc::eventHandled);
    // A copy: the task moves from what it is given, and the holder's state must stay.
    RestaurantState answer = m_state;
    co_return answer;
}

std::uint64_t RestaurantBloc::enqueue(RestaurantEvent event) {
    const std::uint64_t ticket = ++m_lastTicket;
    m_queue.emplace_back(ticket, std::move(event));
    drain();
    return ticket;
}

void RestaurantBloc::drain() {
    if (m_draining) return;
    m_draining = true;
    while (!m_queue.empty()) {
        auto [ticket, event] = std::move(m_queue.front());
        m_queue.pop_front();
        handle(event);
        m_handledTicket = ticket;
        emit eventHandled(ticket);
    }
    m_draining = false;
}

void RestaurantBloc::handle(const RestaurantEvent& event) {
    if (std::holds_alternative<LoadRestaurantFloor>(event)) {
        load();
        return;
    }
    // Every change saves both whole lists: one made on a floor never read would save an empty
    // floor over the stored one.
    if (!m_state.loaded) load();
    refreshAfterMerge();
    const FloorContext context{.now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs()),
                               .newId = m_services.newId,
                               .qrPlanner = m_services.qrPlanner,
                               .kot = &m_services.kot};
    std::optional<FloorChange> change = applyFloorEvent(m_state, event, context);
    if (!change) return;
    if (change->save) {
        try {
            m_services.store.saveTables(change->state.tables, change->scheduleSync);
            m_services.store.saveSessions(change->state.sessions, change->scheduleSync);
            // Shown only once on disk: a ticket the kitchen printed, or a line the waiter saw
            // saved, must outlive a power cut, and the tables come back with their sessions.
            m_services.store.flush();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[restaurant] floor not saved: %1").arg(QString::fromUtf8(error.what()));
            return;
        }
    }
    emitState(std::move(change->state));
    if (change->audit) {
        try {
            m_services.audit.log(*change->audit);
        } catch (const std::exception& error) {
            qWarning().noquote()
                << QStringLiteral("[restaurant] audit entry not written: %1").arg(QString::fromUtf8(error.what()));
        }
    }
    // Slips, rings and log entries only start here; none of them may undo or stop the change.
    for (const std::function<void()>& start : change->afterwards) {
        try {
            start();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[restaurant] %1").arg(QString::fromUtf8(error.what()));
        }
    }
}

void RestaurantBloc::load() {
    RestaurantStore& store = m_services.store;
    try {
        store.ensureSeeded();
        retireEnded();
        const QList<TableSession> sessions = store.loadSessions();
        const QList<DiningTable> stored = store.loadTables();
        // A stop between a change's table write and its session write is mended here.
        QList<DiningTable> tables = tablesLinkedToSessions(collapseDuplicateTables(stored, sessions), sessions);
        if (tables != stored) store.saveTables(tables);
        m_seenMergeRevision = store.mergeRevision();
        RestaurantState next = m_state;
        next.tables = std::move(tables);
        next.sessions = sessions;
        next.loaded = true;
        next.lastError.reset();
        emitState(std::move(next));
    } catch (const std::exception& error) {
        RestaurantState failed = m_state;
        failed.loaded = true;
        failed.lastError = t(QStringLiteral("Failed to load tables: %1")).arg(QString::fromUtf8(error.what()));
        emitState(std::move(failed));
        return;
    }
    m_queue.emplace_back(++m_lastTicket, SyncQrTables{});
}

// Sessions that ended before yesterday leave the floor for the kept days; one that cannot go
// now stays on the floor and tries again at the next load.
void RestaurantBloc::retireEnded() {
    try {
        m_services.store.retireEndedSessions();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[restaurant] ended sessions stay on the floor: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}

std::optional<TableSession> RestaurantBloc::findSession(const QString& id, const QDate& day) const {
    if (const TableSession* here = m_state.sessionById(id)) return *here;
    try {
        return m_services.store.sessionById(id, day);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[restaurant] kept session not read: %1").arg(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

const TableSession* RestaurantBloc::currentSession(const QString& id) {
    if (m_state.loaded) refreshAfterMerge();
    return m_state.sessionById(id);
}

void RestaurantBloc::refreshAfterMerge() {
    RestaurantStore& store = m_services.store;
    if (store.mergeRevision() == m_seenMergeRevision) return;
    m_seenMergeRevision = store.mergeRevision();
    RestaurantState merged = m_state;
    merged.tables = store.loadTables();
    merged.sessions = store.loadSessions();
    emitState(std::move(merged));
}

void RestaurantBloc::emitState(RestaurantState state) {
    if (state == m_state) return;
    m_state = std::move(state);
    emit stateChanged();
}

}  // namespace morvane
