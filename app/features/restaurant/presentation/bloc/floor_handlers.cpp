/*
 * Turns one floor event into the next state. `applyFloorEvent` picks the handler by the event's
 * type; a handler here works on its own copy of the state, finds the session or table, checks its
 * guard, edits, and returns the copy with an optional audit entry. Tables and sessions refer to
 * each other by id, so a handler that opens, bills, cancels or reopens a session also sets the
 * status and link of its tables. Table moves and kitchen tickets go on to `applyTableMove` and
 * `applyKotEvent`.
 */
#include "features/restaurant/presentation/bloc/floor_handlers.h"

#include <utility>

#include "core/i18n/app_language_settings.h"
#include "features/restaurant/domain/qr_table_planner.h"

namespace morvane {

namespace {

using Change = std::optional<FloorChange>;

// Every table with the id is changed; a lookup finds the first.
template <class Edit>
void editTables(RestaurantState& state, auto matches, Edit edit) {
    for (DiningTable& table : state.tables)
        if (matches(table)) edit(table);
}

// Status and session id are set together, here and in `unlink`, so a table does not turn busy
// without its session or turn free while still pointing at one.
void link(DiningTable& table, TableStatus status, const QString& sessionId) {
    table.status = status;
    table.activeSessionId = sessionId;
}

void unlink(DiningTable& table) {
    table.status = TableStatus::available;
    table.activeSessionId.reset();
}

// The tables a session stands for: its own, the merged ones, and any still pointing at it.
auto tablesOf(const TableSession& session) {
    // The ids are captured by value, so the test stays valid when it is kept in a std::function or
    // outlives the reference to the session.
    return [id = session.id, tableId = session.tableId, merged = session.mergedTableIds](const DiningTable& table) {
        return table.id == tableId || merged.contains(table.id) || table.activeSessionId == id;
    };
}

RestaurantAuditEntry auditOf(const char* action, const TableSession& session, std::optional<QString> details = {}) {
    return {.action = QString::fromLatin1(action), .tableId = session.tableId, .tableLabel = session.tableLabel,
            .sessionId = session.id, .details = std::move(details)};
}

Change onStart(RestaurantState state, const StartTableSession& event, const FloorContext& context) {
    const DiningTable* table = state.tableById(event.tableId);
    // A reserved table can be seated directly; an occupied, running or cleaning one stops the
    // event, as does an unknown id.
    if (!table || (table->status != TableStatus::available && table->status != TableStatus::reserved)) return {};
    const TableSession session = newTableSession(*table, event.guestCount, event.waiterName, context);
    editTables(state, [&](const DiningTable& t) { return t.id == event.tableId; },
               [&](DiningTable& t) { link(t, TableStatus::occupied, session.id); });
    // The list gets a copy; the local `session` stays readable for the audit entry below, after
    // the state has been moved out.
    state.sessions.append(session);
    state.lastOpenedSessionId = session.id;
    state.lastError.reset();
    return FloorChange{.state = std::move(state),
                       .audit = RestaurantAuditEntry{.action = "open_table", .tableId = session.tableId,
                                                     .tableLabel = session.tableLabel, .sessionId = session.id,
                                                     .details = QStringLiteral("guests=%1").arg(event.guestCount)}};
}

// The cart and the notes page each send the whole session as they last saw it; only what they
// own is taken, onto the session as it stands here, so a late save never drops a ticket or a
// print or kitchen status, nor opens a session that was billed meanwhile.
Change onUpdate(RestaurantState state, const UpdateTableSession& event, const FloorContext& context) {
    TableSession* session = state.sessionById(event.session.id);
    if (!session || session->status != TableSessionStatus::open) return {};
    const TableSession& sent = event.session;
    session->lines = sent.lines;
    session->discountType = sent.discountType;
    session->discountValue = sent.discountValue;
    session->gstPercent = sent.gstPercent;
    session->isInterstate = sent.isInterstate;
    session->customerName = sent.customerName;
    session->customerMobile = sent.customerMobile;
    session->customerGstin = sent.customerGstin;
    session->waiterName = sent.waiterName;
    session->guestCount = sent.guestCount;
    session->notes = sent.notes;
    // Stamped with this event's time, not the sender's, because `updatedAt` decides between two
    // counters' copies.
    session->updatedAt = context.now;
    // Worked out after the new lines are in place: the first item turns an occupied table to
    // running, and removing the last turns it back.
    const TableStatus status = busyStatusFor(*session);
    // Matching on the session id also reaches merged tables linked to it; matching on the table id
    // restores the link of the session's own table if it was lost.
    editTables(state, [id = session->id, tableId = session->tableId](const DiningTable& t) {
        return t.activeSessionId == id || t.id == tableId;
    }, [&, id = session->id](DiningTable& t) { link(t, status, id); });
    return FloorChange{.state = std::move(state), .scheduleSync = false};
}

Change onMarkClean(RestaurantState state, const MarkTableClean& event) {
    // Frees the table whatever its status; the session records are not touched.
    editTables(state, [&](const DiningTable& t) { return t.id == event.tableId; }, unlink);
    return FloorChange{.state = std::move(state),
                       .audit = RestaurantAuditEntry{.action = "clear_table", .tableId = event.tableId}};
}

// Serves both reserving and cancelling a reservation. The `from` status is part of the match, so a
// late or repeated event leaves a table alone that has since been seated.
Change onReserve(RestaurantState state, const QString& tableId, TableStatus from, TableStatus to) {
    editTables(state, [&](const DiningTable& t) { return t.id == tableId && t.status == from; },
               [&](DiningTable& t) { t.status = to; });
    return FloorChange{.state = std::move(state)};
}

Change onWaiterGuests(RestaurantState state, const ChangeWaiterGuests& event, const FloorContext& context) {
    // Existence is the only condition here, so a session that is held or already billed takes the
    // change too.
    TableSession* session = state.sessionById(event.sessionId);
    if (!session) return {};
    session->waiterName = event.waiterName;
    session->guestCount = event.guestCount;
    session->updatedAt = context.now;
    return FloorChange{.state = std::move(state)};
}

Change onTokenNo(RestaurantState state, const SetSessionTokenNo& event, const FloorContext& context) {
    TableSession* session = state.sessionById(event.sessionId);
    // A token is given once: a blank number is refused, and so is any number for a session that
    // already has one, so a repeated event cannot renumber it.
    if (event.tokenNo.trimmed().isEmpty() || !session || !session->tokenNo.isEmpty()) return {};
    session->tokenNo = event.tokenNo;
    session->updatedAt = context.now;
    return FloorChange{.state = std::move(state)};
}

Change onAddTable(RestaurantState state, const AddDiningTable& event, const FloorContext& context) {
    int sortOrder = 1;
    // One above the highest order in use, and at least 1; gaps are not filled. With orders 1, 2
    // and 5 the new table gets 6 and, without a label of its own, the name T6.
    for (const DiningTable& table : state.tables) sortOrder = std::max(sortOrder, table.sortOrder + 1);
    const QString label = event.label.trimmed();
    const QString floor = event.floorId.trimmed();
    state.tables.append({.id = context.newId(),
                         .label = label.isEmpty() ? QStringLiteral("T%1").arg(sortOrder) : label,
                         .capacity = event.capacity,
                         .sortOrder = sortOrder,
                         .floorId = floor.isEmpty() ? QStringLiteral("main") : floor});
    return FloorChange{.state = std::move(state)};
}

Change onHold(RestaurantState state, const QString& sessionId, bool held, const FloorContext& context) {
    TableSession* session = state.sessionById(sessionId);
    // Held is a flag on an open session, not a status of its own, so the tables keep their status
    // and link while it is set.
    if (!session || session->status != TableSessionStatus::open) return {};
    session->isHeld = held;
    session->updatedAt = context.now;
    // Resuming makes the session the last opened one and writes no audit entry; holding does the
    // reverse.
    if (!held) {
        state.lastOpenedSessionId = sessionId;
        return FloorChange{.state = std::move(state)};
    }
    // Built before the return, because the initializers run in order: `.state` is moved first, and
    // `session` points into that state.
    const RestaurantAuditEntry audit = auditOf("hold_session", *session);
    return FloorChange{.state = std::move(state), .audit = audit};
}

Change onCloseAfterBill(RestaurantState state, const CloseSessionAfterBill& event, const FloorContext& context) {
    TableSession* session = state.sessionById(event.sessionId);
    RestaurantAuditEntry audit{.action = "close_after_bill", .sessionId = event.sessionId,
                               .details = QStringLiteral("bill=") + event.billNo};
    // The fallback for a session id not found in the state: tables still pointing at it are
    // released or held all the same, and the audit entry carries only the session id and the bill
    // number.
    auto concerned = [&](const DiningTable& t) { return t.activeSessionId == event.sessionId; };
    // A std::function, since the two tests are lambdas of different types and the choice between
    // them falls at run time.
    std::function<bool(const DiningTable&)> matches = concerned;
    if (session) {
        session->status = TableSessionStatus::billed;
        session->billId = event.billId;
        session->billNo = event.billNo;
        session->closedAt = context.now;
        session->updatedAt = context.now;
        session->isHeld = false;
        audit.tableId = session->tableId;
        audit.tableLabel = session->tableLabel;
        // With the session at hand the match widens to its own table and the merged ones, even
        // where their link is gone.
        matches = tablesOf(*session);
    }
    // While a due remains the tables stay held for the bill, so the guests cannot be seated over it.
    const bool due = event.dueAmount > 0.009;
    // A due of 0.01 keeps the tables linked, while a rounding residue such as 0.004 frees them.
    // The session is billed either way, and the link that stays is what lets `onReopen` recognise
    // the table as its own.
    editTables(state, matches, [&](DiningTable& t) {
        if (due) link(t, TableStatus::occupied, event.sessionId);
        else unlink(t);
    });
    return FloorChange{.state = std::move(state), .audit = std::move(audit)};
}

Change onCancelOpen(RestaurantState state, const CancelOpenSession& event, const FloorContext& context) {
    TableSession* session = state.sessionById(event.sessionId);
    // Only an open session can be cancelled; a billed one has to go through `onReopen` first.
    if (!session || session->status != TableSessionStatus::open) return {};
    session->status = TableSessionStatus::cancelled;
    session->closedAt = context.now;
    session->updatedAt = context.now;
    session->isHeld = false;
    // Merged tables are freed along with the session's own, so none stays linked to a cancelled
    // sitting. The order lines and tickets remain on the session as they were.
    editTables(state, tablesOf(*session), unlink);
    const RestaurantAuditEntry audit = auditOf("cancel_session", *session, event.reason);
    return FloorChange{.state = std::move(state), .audit = audit};
}

Change onReopen(RestaurantState state, const ReopenBilledSession& event, const FloorContext& context) {
    TableSession* session = state.sessionById(event.sessionId);
    if (!session || session->status != TableSessionStatus::billed) return {};
    const DiningTable* table = state.tableById(session->tableId);
    if (!table) return {};
    // A table still held for this very bill (a due remained) is free for it.
    const bool free = table->status == TableStatus::available || table->status == TableStatus::cleaning ||
                      !table->activeSessionId || table->activeSessionId->isEmpty() ||
                      *table->activeSessionId == session->id;
    if (!free) {
        // The refusal goes back as a change rather than as none, since none would drop the
        // message; without the save only the error is reported, and the session stays billed.
        state.lastError = t(QStringLiteral("%1 is busy — free it before reopen")).arg(table->displayLabel());
        return FloorChange{.state = std::move(state), .save = false};
    }
    // Read before the reset below clears it, because the audit entry names the bill that was
    // undone.
    const QString previousBill = session->billNo.value_or(QString());
    session->status = TableSessionStatus::open;
    session->closedAt.reset();
    session->billId.reset();
    session->billNo.reset();
    session->isHeld = false;
    session->updatedAt = context.now;
    // A reopened order normally still has its lines, so the table returns as running; without
    // items it returns as occupied.
    const TableStatus status = busyStatusFor(*session);
    const QString tableId = table->id;
    editTables(state, [&](const DiningTable& t) { return t.id == tableId; },
               [&, id = session->id](DiningTable& t) { link(t, status, id); });
    state.lastOpenedSessionId = session->id;
    state.lastError.reset();
    // Looked up again after the edit, so the audit entry reads the table from the list as it now
    // stands. The lookup cannot fail, as the same id was found above and no table was removed.
    const DiningTable& reopened = *state.tableById(tableId);
    RestaurantAuditEntry audit{.action = "reopen_bill", .tableId = reopened.id, .tableLabel = reopened.label,
                               .sessionId = event.sessionId, .details = QStringLiteral("previousBill=") + previousBill};
    return FloorChange{.state = std::move(state), .audit = std::move(audit)};
}

Change onSyncQr(RestaurantState state, const SyncQrTables& event, const FloorContext& context) {
    // Planning needs a loaded floor with at least one table, and a planner in the context;
    // otherwise the event ends without a change.
    if (!state.loaded || state.tables.isEmpty() || !context.qrPlanner) return {};
    std::optional<FloorPlan> plan =
        context.qrPlanner->plan(context.newId, context.now, state.sessions, event.activeSessionId, state.tables);
    if (!plan) return {};
    // Both lists are taken from the same plan, because tables name their sessions by id and one
    // list without the other could leave links that lead nowhere.
    state.tables = std::move(plan->tables);
    state.sessions = std::move(plan->sessions);
    return FloorChange{.state = std::move(state)};
}

}  // namespace

TableSession newTableSession(const DiningTable& table, int guestCount, const QString& waiterName,
                             const FloorContext& context) {
    // Fields not named here keep the defaults of the struct, so the session starts open, not held,
    // without lines, tickets or bill. The label is copied from the table, and both times are the
    // event's `now`.
    return {.id = context.newId(), .tableId = table.id, .tableLabel = table.label, .openedAt = context.now,
            .updatedAt = context.now, .guestCount = guestCount, .waiterName = waiterName.trimmed()};
}

TableStatus busyStatusFor(const TableSession& session) {
    // A line with quantity 0 is no item, so a session holding only such lines counts as occupied.
    return session.hasItems() ? TableStatus::runningOrder : TableStatus::occupied;
}

std::optional<FloorChange> applyFloorEvent(const RestaurantState& state, const RestaurantEvent& event,
                                           const FloorContext& context) {
    // One overload for each event type: std::visit needs a match for every alternative, so an
    // event type added without a handler here does not compile. The members are references, which
    // is enough because the visit ends before this function returns, and the handlers above copy
    // the state as they take it, leaving the caller's unchanged.
    struct Visitor {
        const RestaurantState& state;
        const FloorContext& context;
        Change operator()(const LoadRestaurantFloor&) const { return {}; }
        Change operator()(const StartTableSession& e) const { return onStart(state, e, context); }
        Change operator()(const UpdateTableSession& e) const { return onUpdate(state, e, context); }
        Change operator()(const MarkTableClean& e) const { return onMarkClean(state, e); }
        Change operator()(const ReserveTable& e) const {
            return onReserve(state, e.tableId, TableStatus::available, TableStatus::reserved);
        }
        Change operator()(const CancelReservation& e) const {
            return onReserve(state, e.tableId, TableStatus::reserved, TableStatus::available);
        }
        Change operator()(const TransferTable& e) const { return applyTableMove(state, e, context); }
        Change operator()(const MergeTables& e) const { return applyTableMove(state, e, context); }
        Change operator()(const SplitTableSession& e) const { return applyTableMove(state, e, context); }
        Change operator()(const ChangeWaiterGuests& e) const { return onWaiterGuests(state, e, context); }
        Change operator()(const CloseSessionAfterBill& e) const { return onCloseAfterBill(state, e, context); }
        Change operator()(const SetSessionTokenNo& e) const { return onTokenNo(state, e, context); }
        Change operator()(const AddDiningTable& e) const { return onAddTable(state, e, context); }
        Change operator()(const SendKotForSession& e) const { return applyKotEvent(state, e, context); }
        Change operator()(const UpdateKotPrintStatus& e) const { return applyKotEvent(state, e, context); }
        Change operator()(const CancelKotTicket& e) const { return applyKotEvent(state, e, context); }
        Change operator()(const VoidSentLines& e) const { return applyKotEvent(state, e, context); }
        Change operator()(const UpdateKotLinePrepStatus& e) const { return applyKotEvent(state, e, context); }
        Change operator()(const HoldTableSession& e) const { return onHold(state, e.sessionId, true, context); }
        Change operator()(const ResumeHeldSession& e) const { return onHold(state, e.sessionId, false, context); }
        Change operator()(const CancelOpenSession& e) const { return onCancelOpen(state, e, context); }
        Change operator()(const ReopenBilledSession& e) const { return onReopen(state, e, context); }
        Change operator()(const SyncQrTables& e) const { return onSyncQr(state, e, context); }
    };
    return std::visit(Visitor{state, context}, event);
}

}  // namespace morvane
