// The kitchen ticket handlers of the floor: cutting a ticket from the unsent quantities, each
// printer job's result, cancelling a ticket, quantities taken back after they were sent, and the
// kitchen's progress on each line.
#include <QHash>

#include <algorithm>
#include <utility>

#include "features/restaurant/domain/kot_ticket_json.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/bloc/floor_handlers.h"

namespace morvane {

namespace {

using Change = std::optional<FloorChange>;
using Quantity = decltype(KotTicketLine::quantity);

// Gives the handlers a KotServices to work with even when the context has none; each member is
// then tested before it is called. The fallback is static because the callbacks built below
// capture the result by reference and run after the handler has returned, so the services must
// outlive them.
const KotServices& servicesOf(const FloorContext& context) {
    static const KotServices none;
    return context.kot ? *context.kot : none;
}

// The pointer leads into session.kots, so it must not be used after a ticket is appended to that
// list. An id that is not there gives nullptr.
KotTicket* kotById(TableSession& session, const QString& kotId) {
    for (KotTicket& ticket : session.kots)
        if (ticket.id == kotId) return &ticket;
    return nullptr;
}

// Copies the ids and the label out of the session, so the entry stays valid once the state that
// holds the session has been moved into the result.
RestaurantAuditEntry auditOf(QString action, const TableSession& session, QString details) {
    return {.action = std::move(action), .tableId = session.tableId, .tableLabel = session.tableLabel,
            .sessionId = session.id, .details = std::move(details)};
}

// " · Table 5" after an activity summary, nothing for a session without a table.
QString tableSuffix(const TableSession& session) {
    // A label of blanks counts as no table, which keeps a takeaway's summary free of a dangling
    // separator.
    if (session.tableLabel.trimmed().isEmpty()) return {};
    return QStringLiteral(" · ") + tableCaption(session.tableLabel);
}

// Only builds the call; nothing rings until the returned function runs. Kind, label and ticket
// number are copied in, as the session belongs to a state that is moved away before then. Without
// a ringStaff service the call does nothing.
std::function<void()> ring(const KotServices& kot, const char* kind, const TableSession& session, int ticket) {
    return [&kot, kind = QString::fromLatin1(kind), label = session.tableLabel, ticket] {
        if (kot.ringStaff) kot.ringStaff(kind, label, ticket);
    };
}

// Deferred in the same way as ring, with its own copies of the texts and a reference to the
// services.
std::function<void()> activity(const KotServices& kot, const char* action, QString summary, QString entityId) {
    return [&kot, action = QString::fromLatin1(action), summary = std::move(summary), entityId = std::move(entityId)] {
        if (kot.recordActivity) kot.recordActivity(action, summary, entityId);
    };
}

// The slip of `ticket` on the printer of `job`, with that job's lines; without a job, on the
// default kitchen printer with every line.
KitchenTicketRequest slipOf(const TableSession& session, const KotTicket& ticket, const std::optional<KotPrinterJob>& job) {
    // An empty token becomes no value at all. The table label is the session's at this moment, so
    // a moved session puts its new table on the slip.
    KitchenTicketRequest slip{.guestCount = session.guestCount,
                              .ticket = ticket,
                              .tableLabel = session.tableLabel,
                              .tokenNo = session.tokenNo.isEmpty() ? std::nullopt : std::optional(session.tokenNo),
                              .waiterName = session.waiterName};
    // The slip still carries the whole ticket; the job only narrows the printed lines and names
    // the printer. Without a job these three fields stay unset.
    if (job) {
        slip.linesOverride = job->lines;
        slip.printerId = job->printerId;
        slip.stationName = job->printerName;
    }
    return slip;
}

// A voided drink must reach the bar that made it, not only the kitchen: one slip per printer job,
// each shaped by `shape` (a void, a move).
std::function<void()> printSlips(const KotServices& kot, const TableSession& session, const KotTicket& ticket,
                                 const QList<KotPrinterJob>& jobs, const std::function<void(KitchenTicketRequest&)>& shape) {
    // Jobs without lines give no slip. If that leaves none, a single slip for the default printer
    // is made, so a ticket without jobs is still announced somewhere.
    QList<KitchenTicketRequest> slips;
    for (const KotPrinterJob& job : jobs)
        if (!job.lines.isEmpty()) slips.append(slipOf(session, ticket, job));
    if (slips.isEmpty()) slips.append(slipOf(session, ticket, std::nullopt));
    // The shape is applied here and not in the returned callback, so a caller's shape may capture
    // its own locals or parameters by reference.
    for (KitchenTicketRequest& slip : slips) shape(slip);
    // The finished slips move into the callback, which then needs neither the session nor the
    // ticket.
    return [&kot, slips = std::move(slips)] {
        if (!kot.printSlip) return;
        for (const KitchenTicketRequest& slip : slips) kot.printSlip(slip);
    };
}

std::function<void()> printVoidSlips(const KotServices& kot, const TableSession& session, const KotTicket& ticket,
                                     const QList<KotPrinterJob>& jobs) {
    return printSlips(kot, session, ticket, jobs, [](KitchenTicketRequest& slip) { slip.voidSlip = true; });
}

}  // namespace

// Builds the slips that tell the printers an order now belongs to another table. `moved` must
// already carry its new label, as the slip takes its table from there and only the old one from
// `fromLabel`. The caller gets a callback to run later, or nullopt when nothing was sent.
std::optional<std::function<void()>> printMoveSlips(const TableSession& moved, const QString& fromLabel,
                                                    const FloorContext& context) {
    QList<KotTicketLine> sent;
    for (const TableOrderLine& line : moved.lines) {
        // Quantities can be fractions, so a remainder below 0.0005 counts as nothing sent: 0.0004
        // is skipped, 0.001 is kept.
        if (line.kotSentQty < 0.0005) continue;
        // The slip shows what the kitchen was sent, not what is ordered: with 3 ordered and 1 sent
        // it says 1.
        sent.append({.lineId = line.lineId, .productId = line.productId, .name = line.name,
                     .quantity = line.kotSentQty, .note = line.note, .category = line.category});
    }
    if (sent.isEmpty()) return std::nullopt;  // the kitchen knows nothing of this order yet
    const KotServices& kot = servicesOf(context);
    // The slip reuses the highest ticket number of the order instead of drawing a new one, or 0
    // when the order has no tickets.
    int latest = 0;
    for (const KotTicket& ticket : moved.kots) latest = std::max(latest, ticket.kotNumber);
    // This ticket exists only to fill the slips; it is not added to the session's tickets.
    const KotTicket ticket{.id = context.newId(), .kotNumber = latest, .createdAt = context.now, .lines = sent};
    const QList<KotPrinterJob> routes = kot.routeJobs ? kot.routeJobs(sent) : QList<KotPrinterJob>{};
    return printSlips(kot, moved, ticket, routes, [&fromLabel](KitchenTicketRequest& slip) { slip.movedFrom = fromLabel; });
}

// Works on a copy of the state, so every early return leaves the floor as it was. An unknown
// session, or one that is not open, gives no change at all.
Change applyKotEvent(const RestaurantState& from, const SendKotForSession& event, const FloorContext& context) {
    RestaurantState state = from;
    TableSession* session = state.sessionById(event.sessionId);
    if (!session || session->status != TableSessionStatus::open) return {};
    const KotServices& kot = servicesOf(context);

    QList<KotTicketLine> lines;
    Quantity items{};
    for (TableOrderLine& line : session->lines) {
        if (!line.hasPendingKot()) continue;
        // Only the difference goes on the ticket: 3 ordered with 1 already sent gives a line of 2.
        const auto unsent = line.quantity - line.kotSentQty;
        lines.append({.lineId = line.lineId, .productId = line.productId, .name = line.name,
                      .quantity = static_cast<Quantity>(unsent), .note = line.note, .category = line.category});
        items += lines.last().quantity;
        // Marks the whole line as sent, so a second send does not cut the same quantity again.
        line.kotSentQty = line.quantity;
    }
    if (lines.isEmpty()) {
        // Starts again from the untouched state and sets only the error. This is still a change,
        // so the message reaches the floor, but it is not saved.
        RestaurantState refused = from;
        refused.lastError = QString::fromLatin1(kNothingNewForKitchen);
        return FloorChange{.state = std::move(refused), .save = false};
    }

    // The event's token fills an empty one only; a token the order already has is kept.
    if (session->tokenNo.isEmpty()) session->tokenNo = event.tokenNo;
    // The number is drawn before the ticket joins session->kots, and routing sees only the lines
    // just cut. Without a routing service the ticket has no printer jobs.
    const KotTicket ticket{.id = context.newId(),
                           .kotNumber = session->nextKotNumber(),
                           .createdAt = context.now,
                           .lines = lines,
                           .printerJobs = kot.routeJobs ? kot.routeJobs(lines) : QList<KotPrinterJob>{}};
    session->kots.append(ticket);
    session->updatedAt = context.now;
    session->isHeld = false;
    state.lastKotId = ticket.id;
    state.lastError.reset();

    // The audit entry and the callbacks read through `session`, which points into `state`, so they
    // have to be built before the state is moved into the result.
    RestaurantAuditEntry audit = auditOf(
        "send_kot", *session,
        QStringLiteral("KOT#%1 items=%2 printers=%3").arg(ticket.kotNumber).arg(items).arg(ticket.printerJobs.size()));
    QList<std::function<void()>> afterwards{
        ring(kot, "kot_new", *session, ticket.kotNumber),
        activity(kot, "kot_sent",
                 QStringLiteral("Sent ticket %1 to the kitchen").arg(ticket.kotNumber) + tableSuffix(*session),
                 ticket.id)};
    return FloorChange{.state = std::move(state), .audit = std::move(audit), .afterwards = std::move(afterwards)};
}

// Records one printer job's result and then derives the ticket's status from all its jobs. An
// unknown session gives no change; an unknown ticket still touches the session's time.
Change applyKotEvent(const RestaurantState& from, const UpdateKotPrintStatus& event, const FloorContext& context) {
    RestaurantState state = from;
    TableSession* session = state.sessionById(event.sessionId);
    if (!session) return {};
    if (KotTicket* ticket = kotById(*session, event.kotId)) {
        for (KotPrinterJob& job : ticket->printerJobs) {
            if (job.id != event.jobId) continue;
            job.printStatus = event.status;
            job.attemptCount = event.attemptCount;
            // Set on success only, so a later failure of the job leaves an earlier print time
            // standing.
            if (event.status == KotPrintStatus::printed) job.printedAt = context.now;
            // Overwritten even when the event has no error, which clears the job's previous one.
            job.printError = event.error;
        }
        const QList<KotPrinterJob>& jobs = ticket->printerJobs;
        auto any = [&](KotPrintStatus status) {
            return std::any_of(jobs.begin(), jobs.end(), [&](const KotPrinterJob& j) { return j.printStatus == status; });
        };
        // all_of is true for an empty list, so without the isEmpty test a ticket with no jobs
        // would count as printed whatever the event says.
        const bool allPrinted = !jobs.isEmpty() && std::all_of(jobs.begin(), jobs.end(), [](const KotPrinterJob& j) {
            return j.printStatus == KotPrintStatus::printed;
        });
        // The order of the cases decides: one failed job outweighs pending ones, and pending
        // outweighs printed. Pending with failed gives failed; printed with pending gives pending.
        // A ticket without jobs falls through to the event's own status.
        if (allPrinted) ticket->printStatus = KotPrintStatus::printed;
        else if (any(KotPrintStatus::failed)) ticket->printStatus = KotPrintStatus::failed;
        else if (any(KotPrintStatus::pending)) ticket->printStatus = KotPrintStatus::pending;
        else ticket->printStatus = event.status;
        // An old error stays on the ticket while any job is still unprinted, and goes only when
        // the ticket as a whole is printed.
        if (event.error) ticket->printError = event.error;
        else if (ticket->printStatus == KotPrintStatus::printed) ticket->printError.reset();
    }
    session->updatedAt = context.now;
    return FloorChange{.state = std::move(state), .scheduleSync = false};
}

Change applyKotEvent(const RestaurantState& from, const CancelKotTicket& event, const FloorContext& context) {
    RestaurantState state = from;
    TableSession* session = state.sessionById(event.sessionId);
    KotTicket* ticket = session ? kotById(*session, event.kotId) : nullptr;
    // Cancelling twice would take the same quantities off the order's lines a second time, so a
    // cancelled ticket gives no change.
    if (!ticket || ticket->printStatus == KotPrintStatus::cancelled) return {};
    // Copied before the status and error change, so the void slips carry the ticket as the kitchen
    // knew it.
    const KotTicket before = *ticket;

    // Several ticket lines may share a line id, so they are added up first: tea 2 and tea 1 take 3
    // off the order line.
    QHash<QString, Quantity> sent;
    for (const KotTicketLine& line : before.lines) sent[line.lineId] += line.quantity;
    for (TableOrderLine& line : session->lines) {
        const Quantity taken = sent.value(line.lineId);
        // Lines not on this ticket must be left out, not run through the limits below: a line with
        // 2 sent and 1 ordered would otherwise drop to 1.
        if (taken <= 0) continue;
        using Sent = decltype(line.kotSentQty);
        // Keeps the result between 0 and the ordered quantity: 1 sent less 2 taken gives 0, and 5
        // sent less 2 with only 1 ordered gives 1. What is no longer marked as sent can go on a
        // later ticket.
        line.kotSentQty = std::max<Sent>(0, std::min<Sent>(line.kotSentQty - taken, line.quantity));
    }
    ticket->printStatus = KotPrintStatus::cancelled;
    ticket->printError.reset();
    session->updatedAt = context.now;

    const KotServices& kot = servicesOf(context);
    RestaurantAuditEntry audit = auditOf("cancel_kot", *session, QStringLiteral("KOT#%1").arg(before.kotNumber));
    // Voids go to the jobs stored on the ticket, not to a fresh routing, so they follow the
    // printers it was cut for.
    QList<std::function<void()>> afterwards{printVoidSlips(kot, *session, before, before.printerJobs),
                                            ring(kot, "kot_void", *session, before.kotNumber)};
    return FloorChange{.state = std::move(state), .audit = std::move(audit), .afterwards = std::move(afterwards)};
}

// Records quantities already taken back as a ticket of their own. The order's lines are not
// touched here, no audit entry is made, and the session may have any status.
Change applyKotEvent(const RestaurantState& from, const VoidSentLines& event, const FloorContext& context) {
    if (event.lines.isEmpty()) return {};
    RestaurantState state = from;
    TableSession* session = state.sessionById(event.sessionId);
    if (!session) return {};
    const KotServices& kot = servicesOf(context);
    // Cancelled from the start and flagged with voidsSent, which sets it apart from a sent ticket
    // that was cancelled later. It takes the next number like any other ticket.
    const KotTicket ticket{.id = context.newId(),
                           .kotNumber = session->nextKotNumber(),
                           .createdAt = context.now,
                           .lines = event.lines,
                           .printStatus = KotPrintStatus::cancelled,
                           .voidsSent = true};
    session->kots.append(ticket);
    session->updatedAt = context.now;

    // The void ticket keeps no jobs; its slips still go where each line's category prints.
    const QList<KotPrinterJob> routes = kot.routeJobs ? kot.routeJobs(event.lines) : QList<KotPrinterJob>{};
    QList<std::function<void()>> afterwards{printVoidSlips(kot, *session, ticket, routes),
                                            ring(kot, "kot_void", *session, ticket.kotNumber)};
    return FloorChange{.state = std::move(state), .afterwards = std::move(afterwards)};
}

// Marks one line, or all lines when the event names none. Billed sessions are accepted as well as
// open ones, since food may still be cooking after the bill.
Change applyKotEvent(const RestaurantState& from, const UpdateKotLinePrepStatus& event, const FloorContext& context) {
    RestaurantState state = from;
    TableSession* session = state.sessionById(event.sessionId);
    if (!session || (session->status != TableSessionStatus::open && session->status != TableSessionStatus::billed))
        return {};
    KotTicket* ticket = kotById(*session, event.kotId);
    if (!ticket || ticket->printStatus == KotPrintStatus::cancelled) return {};
    // Must be read before the loop changes the lines; it is what keeps a ticket that was already
    // done from ringing again.
    const bool doneBefore = allLinesReadyOrServed(*ticket);
    const QString actor = event.actor.trimmed();
    for (KotTicketLine& line : ticket->lines) {
        if (event.lineId && line.lineId != *event.lineId) continue;
        line.prepStatus = event.status;
        // Going back to pending forgets time and person, so the next mark starts afresh.
        if (event.status == KotPrepStatus::pending) {
            line.readyAt.reset();
            line.readyBy.clear();
            continue;
        }
        // Keeps the first time the line left pending: ready at 10:00 and served at 10:10 leaves
        // 10:00. The name follows the latest mark, unless that one has no actor.
        if (!line.readyAt) line.readyAt = context.now;
        if (!actor.isEmpty()) line.readyBy = actor;
    }
    session->updatedAt = context.now;

    const QString status = kotPrepStatusName(event.status);
    // The texts go into one arg call, which fills its places in a single pass, so a percent sign
    // and digit inside a line id or a name is not taken for a place.
    const QString details = event.lineId ? QStringLiteral("KOT#%1 line=%2→%3 by=%4")
                                               .arg(ticket->kotNumber)
                                               .arg(*event.lineId, status, actor)
                                         : QStringLiteral("KOT#%1 all→%2 by=%3").arg(ticket->kotNumber).arg(status, actor);
    // True only for the mark that completes the ticket. Serving the last line does not ring, nor
    // does a line id that matches nothing, as it leaves the ticket as it was.
    const bool nowReady = event.status == KotPrepStatus::ready && !doneBefore && allLinesReadyOrServed(*ticket);
    const KotServices& kot = servicesOf(context);
    RestaurantAuditEntry audit = auditOf(QStringLiteral("kot_prep_") + status, *session, details);
    QList<std::function<void()>> afterwards;
    if (nowReady)
        afterwards = {ring(kot, "kot_ready", *session, ticket->kotNumber),
                      activity(kot, "kot_ready",
                               QStringLiteral("Ticket %1 is ready").arg(ticket->kotNumber) + tableSuffix(*session),
                               ticket->id)};
    return FloorChange{.state = std::move(state), .audit = std::move(audit), .afterwards = std::move(afterwards)};
}

}  // namespace morvane
