/*
 * Carries a kitchen touch through to a stored status, with coroutines split by the ticket's
 * source. Line changes of a kitchen ticket, whether bumped, advanced or recalled, meet in
 * applyKotLines, which sends them to the floor owner and reads the answered state to learn whether
 * they took. QR and counter tickets write to the status store instead, after asking the server
 * where the move needs it. A successful change leaves its undo in m_undo, which recall takes out
 * and replays by the same two ways. The undo has to be filled before the store is written, since
 * it reads the old status from there.
 */
#include "features/kitchen/presentation/bloc/kds_actions.h"

#include <algorithm>
#include <vector>

#include "core/utils/timer_awaits.h"
#include "features/restaurant/domain/kot_ticket_json.h"

namespace morvane {
namespace {

// Inverse of kotPrepStatusName, used by recall to turn remembered status texts back into values. A
// text that matches none of the four names comes back as pending.
KotPrepStatus prepStatusNamed(const QString& name) {
    for (KotPrepStatus status : {KotPrepStatus::pending, KotPrepStatus::preparing, KotPrepStatus::ready, KotPrepStatus::served})
        if (kotPrepStatusName(status) == name) return status;
    return KotPrepStatus::pending;
}

// Whether a line at `status` may move on to `target` when the whole ticket is bumped: lines
// already further on stay, lines behind are pulled forward.
bool moves(const QString& status, KotPrepStatus target) {
    // The target served takes ready lines alone, so with lines ready, preparing, ready a bump to
    // served moves the first and third and leaves the second cooking. Pending is not a target of a
    // whole-ticket bump, and an unknown status text does not move.
    switch (target) {
        case KotPrepStatus::preparing: return status == QLatin1String("pending");
        case KotPrepStatus::ready: return status == QLatin1String("pending") || status == QLatin1String("preparing");
        case KotPrepStatus::served: return status == QLatin1String("ready");
        case KotPrepStatus::pending: return false;
    }
    return false;
}

// The step for a single tapped line, which unlike a whole-ticket bump goes round: served starts
// again at pending, and so does an unknown text.
KotPrepStatus nextOf(const QString& status) {
    if (status == QLatin1String("pending")) return KotPrepStatus::preparing;
    if (status == QLatin1String("preparing")) return KotPrepStatus::ready;
    if (status == QLatin1String("ready")) return KotPrepStatus::served;
    return KotPrepStatus::pending;
}

// The session and kitchen ticket ids of "kot:<session>:<kot>"; the kitchen ticket id may hold ":".
std::pair<QString, QString> kotIdsOf(const QString& ticketId) {
    if (!ticketId.startsWith(QLatin1String("kot:"))) return {};
    // The search starts at 4, just past "kot:", and stops at the first colon after the session id.
    // "kot:s1:k:1" has it at 6, giving mid(4, 2) = "s1" and the rest, "k:1". This relies on
    // session ids holding no colon; a malformed id gives two empty strings, which applyKotLines
    // refuses.
    const qsizetype split = ticketId.indexOf(QLatin1Char(':'), 4);
    if (split < 0) return {};
    return {ticketId.mid(4, split - 4), ticketId.mid(split + 1)};
}

// A change counts only once the records show every changed line at its new status: a session
// closed or a ticket cancelled meanwhile refuses it without a word.
bool linesShow(const RestaurantState& state, const QString& sessionId, const QString& kotId,
               const QList<std::pair<QString, KotPrepStatus>>& changes) {
    const TableSession* session = state.sessionById(sessionId);
    if (!session) return false;
    for (const KotTicket& kot : session->kots) {
        if (kot.id != kotId) continue;
        for (const auto& [lineId, status] : changes) {
            const auto line = std::find_if(kot.lines.begin(), kot.lines.end(),
                                           [&](const KotTicketLine& l) { return l.lineId == lineId; });
            // The match is exact: a line that someone else moved further on in the meantime also
            // counts as not confirmed.
            if (line == kot.lines.end() || line->prepStatus != status) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

KdsActions::KdsActions(Services services) : m_services(std::move(services)) {}

// The ticket comes by value so that the coroutine owns its copy while it is suspended; a reference
// could dangle once the caller goes on.
QCoro::Task<bool> KdsActions::bump(KdsTicket ticket) {
    // Each step's task is named before it is awaited: GCC 12 destroys the temporaries of a
    // co_await expression twice.
    const KdsSource source = ticket.source;
    // A source that is neither kot nor qr takes the counter way.
    QCoro::Task<bool> step = source == KdsSource::kot  ? bumpKot(std::move(ticket))
                             : source == KdsSource::qr ? bumpQr(std::move(ticket))
                                                       : bumpCounter(std::move(ticket));
    co_return co_await std::move(step);
}

QCoro::Task<bool> KdsActions::advanceLine(KdsTicket ticket, KdsLine line) {
    if (ticket.source != KdsSource::kot) {
        QCoro::Task<bool> whole = bump(std::move(ticket));
        co_return co_await std::move(whole);
    }
    // The new status follows from the line's own status; the ticket's column plays no part here.
    const Changes changes{{line.id, nextOf(line.status)}};
    Undo undo{.ticketId = ticket.id};
    for (const KdsLine& shown : ticket.lines)
        if (shown.id == line.id) undo.lineStatuses.insert(shown.id, shown.status);
    QCoro::Task<bool> applying = applyKotLines(ticket.sessionId, ticket.kotId, changes, std::move(undo));
    co_return co_await std::move(applying);
}

QCoro::Task<bool> KdsActions::bumpKot(KdsTicket ticket) {
    Changes changes;
    Undo undo{.ticketId = ticket.id};
    // Records both directions of a move together: the new status to send and the shown status to
    // restore. Lines that stay put enter neither list, so a recall leaves them alone.
    const auto change = [&](const KdsLine& line, KotPrepStatus to) {
        changes.append({line.id, to});
        undo.lineStatuses.insert(line.id, line.status);
    };
    if (ticket.column == KdsColumn::served) {
        // A served ticket goes back to the ready column.
        for (const KdsLine& line : ticket.lines)
            if (line.status == QLatin1String("served")) change(line, KotPrepStatus::ready);
    } else {
        // The column names where the ticket stands now, so the target is one column further on.
        // The served column was dealt with above, which leaves ready for the last branch.
        const KotPrepStatus target = ticket.column == KdsColumn::fresh       ? KotPrepStatus::preparing
                                     : ticket.column == KdsColumn::preparing ? KotPrepStatus::ready
                                                                             : KotPrepStatus::served;
        for (const KdsLine& line : ticket.lines)
            if (moves(line.status, target)) change(line, target);
    }
    QCoro::Task<bool> applying = applyKotLines(ticket.sessionId, ticket.kotId, changes, std::move(undo));
    co_return co_await std::move(applying);
}

QCoro::Task<bool> KdsActions::applyKotLines(QString sessionId, QString kotId, Changes changes, std::optional<Undo> record) {
    // A bump that moves no line ends here as false, with nothing sent and the earlier undo kept.
    // The check also guarantees that sent.back() below has an element.
    if (changes.isEmpty() || sessionId.isEmpty() || kotId.isEmpty()) co_return false;
    QString actor = m_services.actor ? m_services.actor().trimmed() : QString();
    if (actor.isEmpty()) actor = QStringLiteral("Kitchen");
    // Every change is sent at once; the state once the last is handled shows them all.
    std::vector<QCoro::Task<RestaurantState>> sent;
    for (const auto& [lineId, status] : changes)
        sent.push_back(m_services.floor.request(UpdateKotLinePrepStatus{sessionId, kotId, status, lineId, actor}));
    // One deadline on the last request covers the whole batch. Running out of time gives an empty
    // result and counts as a failure, but the requests already sent are not withdrawn and may
    // still change the records.
    QCoro::Task<std::optional<RestaurantState>> waiting =
        withinDeadline(m_services.timers, kConfirmMs, std::move(sent.back()));
    const std::optional<RestaurantState> after = co_await std::move(waiting);
    if (!after || !linesShow(*after, sessionId, kotId, changes)) co_return false;
    // The undo is stored after confirmation, so a refused or late change leaves the previous one
    // ready for recall.
    if (record) remember(std::move(*record));
    co_return true;
}

// Folds refusal and failure into one false. The await has to stay inside the try, because an
// exception thrown in the asked task surfaces there.
QCoro::Task<bool> KdsActions::serverTook(std::int64_t qrId, QString status) {
    try {
        QCoro::Task<bool> asking = m_services.setQrStatus(qrId, std::move(status));
        co_return co_await std::move(asking);
    } catch (...) {
        co_return false;  // the server could not be reached: nothing changes here either
    }
}

QCoro::Task<bool> KdsActions::bumpQr(KdsTicket ticket) {
    const QString key = kdsQrKey(ticket.qrId);
    switch (ticket.column) {
        case KdsColumn::fresh: {
            // The server comes first: if it does not take the order, neither the local status nor
            // the undo is touched, and the ticket stays in its column.
            QCoro::Task<bool> accepting = serverTook(ticket.qrId, QStringLiteral("accepted"));
            if (!co_await std::move(accepting)) co_return false;
            // Passing the id and "new" makes recall put the server back as well. The later columns
            // leave both out, so their recall stays local.
            rememberStore(ticket, key, ticket.qrId, QStringLiteral("new"));
            m_services.statuses.set(key, QStringLiteral("preparing"));
            co_return true;
        }
        case KdsColumn::preparing:
            rememberStore(ticket, key);
            m_services.statuses.set(key, QStringLiteral("ready"));
            co_return true;
        case KdsColumn::ready:
            // Picked up: off this kitchen's board only. The server's "done" stays the mark of a
            // billed order, so the order still reaches its bill.
            rememberStore(ticket, key);
            m_services.statuses.set(key, QStringLiteral("done"));
            co_return true;
        case KdsColumn::served: co_return false;
    }
    co_return false;
}

// Purely local, so there is nothing to wait for or to be refused. A served bill goes back to
// ready, as a served kitchen ticket does.
QCoro::Task<bool> KdsActions::bumpCounter(KdsTicket ticket) {
    const QString key = kdsBillKey(ticket.billId);
    const QString next = ticket.column == KdsColumn::fresh       ? QStringLiteral("preparing")
                         : ticket.column == KdsColumn::preparing ? QStringLiteral("ready")
                         : ticket.column == KdsColumn::ready     ? QStringLiteral("done")
                                                                 : QStringLiteral("ready");
    rememberStore(ticket, key);
    m_services.statuses.set(key, next);
    co_return true;
}

// Must run before the caller sets the new status, because it reads the old one from the store. It
// leaves lineStatuses empty, which is how recall tells this undo from one for a kitchen ticket.
void KdsActions::rememberStore(const KdsTicket& ticket, const QString& key, std::int64_t qrId, QString restoreRemote) {
    remember({.ticketId = ticket.id, .storeKey = key, .previousStatus = m_services.statuses.statusOf(key), .qrId = qrId,
              .restoreRemote = std::move(restoreRemote)});
}

void KdsActions::remember(Undo undo) {
    // Replaces whatever was remembered before, and does so before canRecall tells its listeners,
    // so that a listener finds the undo in place.
    m_undo = std::move(undo);
    canRecall.setValue(true);
}

QCoro::Task<bool> KdsActions::recall() {
    if (!m_undo) co_return false;
    // The undo is taken out before the first await, so a second recall arriving meanwhile finds
    // nothing to repeat. The price is that a recall that fails cannot be tried again.
    const Undo undo = *std::exchange(m_undo, std::nullopt);
    canRecall.setValue(false);
    if (!undo.lineStatuses.isEmpty()) {
        const std::pair<QString, QString> ids = kotIdsOf(undo.ticketId);
        Changes changes;
        for (auto it = undo.lineStatuses.cbegin(); it != undo.lineStatuses.cend(); ++it)
            changes.append({it.key(), prepStatusNamed(it.value())});
        // A recall is not remembered: it cannot itself be recalled.
        QCoro::Task<bool> applying = applyKotLines(ids.first, ids.second, changes, std::nullopt);
        co_return co_await std::move(applying);
    }
    if (undo.qrId > 0 && !undo.restoreRemote.isEmpty()) {
        QCoro::Task<bool> restoring = serverTook(undo.qrId, undo.restoreRemote);
        // A refusal by the server leaves the local status as it is, so the two do not drift apart.
        if (!co_await std::move(restoring)) co_return false;
    }
    // An empty previous status means the key had no status before the change, so it is removed
    // rather than stored as an empty text.
    if (undo.previousStatus.isEmpty())
        m_services.statuses.remove(undo.storeKey);
    else
        m_services.statuses.set(undo.storeKey, undo.previousStatus);
    co_return true;
}

}  // namespace morvane
