/*
 * Carries out the action chosen for a table on the floor screen. `handle` picks a step by the
 * action's id: steps that need only the table run directly, and the rest go through `sessionStep`
 * once a session is known to exist. A step typically asks for approval or input, waits, and then
 * sends an event to the floor's state holder and shows a toast. The screen may be gone after a
 * wait, so steps check `shown()` before going on. The bridge holds the session that is in the
 * cart, so steps that hold or end a session also drop it there.
 */
#include "features/restaurant/presentation/floor/floor_action_handler.h"

#include "core/i18n/app_language_settings.h"
#include "features/restaurant/presentation/bloc/restaurant_owner.h"
#include "features/restaurant/presentation/floor/floor_prompts.h"
#include "features/restaurant/presentation/floor/floor_status.h"
#include "features/restaurant/presentation/kot_history/kot_history_page.h"

namespace morvane {

namespace {

// Returns copies, so a list offered in a prompt stays valid and unchanged while the floor's state
// moves on.
QList<DiningTable> tablesWhere(const QList<DiningTable>& tables, const std::function<bool(const DiningTable&)>& keep) {
    QList<DiningTable> found;
    for (const DiningTable& table : tables)
        if (keep(table)) found.append(table);
    return found;
}

// Gives an empty string for an id not in the list. Callers pass the list they offered, so the
// toast names the table as the user saw it.
QString labelOf(const QList<DiningTable>& tables, const QString& id) {
    for (const DiningTable& table : tables)
        if (table.id == id) return table.displayLabel();
    return {};
}

// An order the kitchen may already be working on: dropping it needs the manager.
bool hasOrder(const TableSession& session) {
    // Tickets count even when no items are left: a session whose lines were all removed after a
    // ticket went out still needs the manager.
    return session.hasItems() || !session.kots.isEmpty();
}

}  // namespace

FloorActionHandler::FloorActionHandler(FloorActionServices services, QWidget* screen)
    : m_s(std::move(services)), m_screen(screen) {}

// Does nothing once the screen is gone or when no toast service was given, so steps can call it
// after a wait without checking first.
void FloorActionHandler::toast(ToastType type, const QString& text) const {
    if (shown() && m_s.toast) m_s.toast({type, text});
}

// The active id is optional and an empty one equals no string, so with no table in the cart
// nothing is cleared. A cart that belongs to another table, or to a counter sale, is left alone.
void FloorActionHandler::clearIfActive(const QString& sessionId) {
    if (m_s.bridge.activeSessionId() == sessionId) m_s.bridge.clearActiveAndCart();
}

// The arguments are taken by value because the coroutine outlives the call: references to the
// caller's table or session could dangle after the first wait.
QCoro::Task<> FloorActionHandler::handle(QString id, DiningTable table, std::optional<TableSession> session) {
    // Each step's task is named before it is awaited: GCC 12 destroys the temporaries of a
    // co_await expression twice.
    if (id == "start") {
        QCoro::Task<> step = start(table);
        co_return co_await std::move(step);
    }
    if (id == "reopen") {
        QCoro::Task<> step = reopen(table);
        co_return co_await std::move(step);
    }
    if (id == "transfer") {
        QCoro::Task<> step = transfer(table);
        co_return co_await std::move(step);
    }
    if (id == "merge") {
        QCoro::Task<> step = merge(table);
        co_return co_await std::move(step);
    }
    if (id == "split") {
        QCoro::Task<> step = split(table, session);
        co_return co_await std::move(step);
    }
    if (id == "kot_history") co_return kotHistory(table, session);
    if (id == "reserve") {
        m_s.floor.add(ReserveTable{table.id});
        co_return toast(ToastType::success, t(QStringLiteral("%1 reserved")).arg(table.displayLabel()));
    }
    if (id == "cancel_reserve") {
        m_s.floor.add(CancelReservation{table.id});
        co_return toast(ToastType::success, t(QStringLiteral("Reservation cancelled")));
    }
    if (id == "clean") {
        m_s.floor.add(MarkTableClean{table.id});
        co_return toast(ToastType::success, t(QStringLiteral("%1 is available")).arg(table.displayLabel()));
    }
    // Stands before the check for a session, so a waiter who may not bill is told so even on a
    // table without one.
    if (id == "bill" && !m_s.waiterCanBill()) co_return toast(ToastType::info, t(QStringLiteral("Billing is turned off for waiters")));
    // Every other action works on the table's session, and ends quietly without one.
    if (!session) co_return;
    QCoro::Task<> step = sessionStep(id, table, *session);
    co_await std::move(step);
}

QCoro::Task<> FloorActionHandler::sessionStep(QString id, DiningTable table, TableSession session) {
    if (id == "resume") {
        // The hold is lifted before the order opens, so the floor no longer counts the session as
        // held while it is being worked on.
        if (session.isHeld) m_s.floor.add(ResumeHeldSession{session.id});
        QCoro::Task<> step = openOrder(session);
        co_return co_await std::move(step);
    }
    // Only the chosen branch of this expression is evaluated, so exactly one step is created and
    // started. An id that matches none ends in `nothing()`.
    QCoro::Task<> step = id == "bill"           ? bill(session)
                         : id == "kot"          ? sendKot(session.id)
                         : id == "hold"         ? hold(table, session)
                         : id == "cancel_order" ? cancelOrder(table, session)
                         : id == "release"      ? release(table, session)
                         : id == "waiter"       ? editWaiterGuests(session)
                         : id == "notes"        ? editNotes(session)
                                                : nothing();
    co_await std::move(step);
}

// Gives the last branch of the choice in `sessionStep` a task of the same type, so an unknown id
// completes without doing anything.
QCoro::Task<> FloorActionHandler::nothing() {
    co_return;
}

// False when the PIN is refused and also when the screen went away while it was asked for. Callers
// can therefore act on a true answer without checking `shown()` again, until their next wait.
QCoro::Task<bool> FloorActionHandler::approved(QString reason) {
    QCoro::Task<bool> asking = m_s.requireManagerPin(reason);
    const bool yes = co_await std::move(asking);
    co_return yes && shown();
}

// Fills the cart from the session before the order screen is shown, then stays suspended until
// that screen closes. Whatever a caller places after it, such as the checkout in `bill`, runs only
// when the waiter has come back.
QCoro::Task<> FloorActionHandler::openOrder(TableSession session) {
    QCoro::Task<> opening = m_s.bridge.openSession(session);
    co_await std::move(opening);
    if (!shown()) co_return;
    QCoro::Task<> orderScreen = m_s.pushUntilClosed(kTableOrderRoute);
    co_await std::move(orderScreen);
    if (!shown()) co_return;
    // Reads the floor again, since the order screen may have changed or ended the session while it
    // was open.
    m_s.floor.add(LoadRestaurantFloor{});
}

QCoro::Task<> FloorActionHandler::start(DiningTable table) {
    QCoro::Task<std::optional<SeatingAnswer>> asking = m_s.prompts.promptStart(table, m_s.waiterLabel());
    const std::optional<SeatingAnswer> seating = co_await std::move(asking);
    // No answer means the prompt was dismissed, and no session is started.
    if (!seating || !shown()) co_return;
    // The owner's answer to this very event says whether a session was opened.
    QCoro::Task<RestaurantState> starting =
        m_s.floor.request(StartTableSession{table.id, seating->guestCount, seating->waiterName});
    // A local copy of the whole state, so the pointers taken from it below stay valid whatever the
    // floor does next.
    const RestaurantState after = co_await std::move(starting);
    if (!shown()) co_return;
    // The `table` passed in dates from before the session existed, so the table is looked up again
    // in the answer to find its new session.
    const DiningTable* now = after.tableById(table.id);
    const TableSession* opened = now ? after.activeSessionFor(*now) : nullptr;
    if (!opened) co_return;
    QCoro::Task<> step = openOrder(*opened);
    co_await std::move(step);
}

QCoro::Task<> FloorActionHandler::bill(TableSession session) {
    QCoro::Task<> step = openOrder(session);
    co_await std::move(step);
    // Pushed only after the order screen has closed and if the floor is still shown.
    if (shown()) m_s.push(kCheckoutRoute);
}

QCoro::Task<> FloorActionHandler::sendKot(QString sessionId) {
    QCoro::Task<KotSendResult> sending = m_s.sendKot(sessionId);
    const KotSendResult result = co_await std::move(sending);
    const KotSendAnswer answer = kotSendAnswer(result);
    // There is no check for the screen here because `toast` makes its own.
    toast(answer.success ? ToastType::success : ToastType::warning, answer.text);
}

QCoro::Task<> FloorActionHandler::hold(DiningTable table, TableSession session) {
    // Must come before the hold: it gets the cart's last changes into the session, and
    // `clearIfActive` below empties the cart they would otherwise be read from.
    QCoro::Task<> flushing = m_s.bridge.flushPendingSave();
    co_await std::move(flushing);
    if (!shown()) co_return;
    m_s.floor.add(HoldTableSession{session.id});
    clearIfActive(session.id);
    toast(ToastType::success, t(QStringLiteral("%1 held")).arg(table.displayLabel()));
}

QCoro::Task<> FloorActionHandler::transfer(DiningTable table) {
    QCoro::Task<bool> approval = approved(QStringLiteral("change / transfer table"));
    if (!co_await std::move(approval)) co_return;
    // Read after the approval, so a table that was taken while the PIN was being entered is not
    // offered.
    const QList<DiningTable> candidates = tablesWhere(
        m_s.floor.state().tables, [](const DiningTable& t) { return t.status == TableStatus::available; });
    if (candidates.isEmpty()) co_return toast(ToastType::warning, t(QStringLiteral("No available tables to transfer to")));
    QCoro::Task<std::optional<QString>> picking = m_s.prompts.pickTransfer(table, candidates);
    const std::optional<QString> target = co_await std::move(picking);
    if (!target || !shown()) co_return;
    m_s.floor.add(TransferTable{table.id, *target});
    toast(ToastType::success, t(QStringLiteral("Moved to %1")).arg(labelOf(candidates, *target)));
}

QCoro::Task<> FloorActionHandler::merge(DiningTable table) {
    QCoro::Task<bool> approval = approved(QStringLiteral("merge tables"));
    if (!co_await std::move(approval)) co_return;
    // The table itself is seated too, so it has to be left out or it could be merged with itself.
    const QList<DiningTable> candidates = tablesWhere(m_s.floor.state().tables, [&table](const DiningTable& t) {
        return t.id != table.id && isSeated(t.status);
    });
    if (candidates.isEmpty()) co_return toast(ToastType::warning, t(QStringLiteral("No other occupied tables to merge")));
    QCoro::Task<std::optional<QString>> picking = m_s.prompts.pickMerge(table, candidates);
    const std::optional<QString> other = co_await std::move(picking);
    if (!other || !shown()) co_return;
    m_s.floor.add(MergeTables{table.id, *other});
    // The chosen table goes into the one the action was started on: starting on T1 and picking T2
    // reads "T2 merged into T1".
    toast(ToastType::success, t(QStringLiteral("%1 merged into %2")).arg(labelOf(candidates, *other), table.displayLabel()));
}

QCoro::Task<> FloorActionHandler::split(DiningTable table, std::optional<TableSession> session) {
    QCoro::Task<bool> approval = approved(QStringLiteral("split bill / items"));
    // The session is optional in this step, unlike those reached through `sessionStep`. After this
    // line it may be dereferenced.
    if (!co_await std::move(approval) || !session) co_return;
    if (session->lines.isEmpty()) co_return toast(ToastType::warning, t(QStringLiteral("No items to split")));
    const QList<DiningTable> candidates = tablesWhere(
        m_s.floor.state().tables, [](const DiningTable& t) { return t.status == TableStatus::available; });
    if (candidates.isEmpty())
        co_return toast(ToastType::warning, t(QStringLiteral("Need an available table for the split")));
    QCoro::Task<std::optional<SplitAnswer>> picking = m_s.prompts.pickSplit(*session, candidates);
    const std::optional<SplitAnswer> answer = co_await std::move(picking);
    // Confirming without choosing a product ends the step like a dismissal, since there would be
    // nothing to move.
    if (!answer || answer->productIds.isEmpty() || !shown()) co_return;
    m_s.floor.add(SplitTableSession{table.id, answer->targetTableId, answer->productIds, 2});
    toast(ToastType::success, t(QStringLiteral("Items moved to %1")).arg(labelOf(candidates, answer->targetTableId)));
}

QCoro::Task<> FloorActionHandler::cancelOrder(DiningTable table, TableSession session) {
    QCoro::Task<bool> approval = approved(QStringLiteral("cancel this order"));
    if (!co_await std::move(approval)) co_return;
    // The reason tells this apart from `release`, which sends the same event with "released".
    m_s.floor.add(CancelOpenSession{session.id, QStringLiteral("manager_cancel")});
    // Comes after the cancellation and empties the cart too, so the cancelled order does not stay
    // there to be sold.
    clearIfActive(session.id);
    toast(ToastType::success, t(QStringLiteral("%1 order cancelled")).arg(table.displayLabel()));
}

QCoro::Task<> FloorActionHandler::release(DiningTable table, TableSession session) {
    // Taken once, before the prompt, so the wording the user confirms and the decision to ask for
    // the PIN rest on the same answer.
    const bool ordered = hasOrder(session);
    QCoro::Task<bool> asking = m_s.prompts.confirmRelease(table, ordered);
    if (!co_await std::move(asking) || !shown()) co_return;
    // Releasing drops the order as cancelling does, so an order the kitchen may have needs the
    // same approval; an empty table goes on the confirmation alone.
    if (ordered) {
        QCoro::Task<bool> approval = approved(QStringLiteral("cancel this order"));
        if (!co_await std::move(approval)) co_return;
    }
    m_s.floor.add(CancelOpenSession{session.id, QStringLiteral("released")});
    clearIfActive(session.id);
    toast(ToastType::success, t(QStringLiteral("%1 released")).arg(table.displayLabel()));
}

QCoro::Task<> FloorActionHandler::reopen(DiningTable table) {
    QCoro::Task<bool> approval = approved(QStringLiteral("reopen billed table"));
    if (!co_await std::move(approval)) co_return;
    // Looked up after the approval, so the session found is the latest one billed at that moment.
    const TableSession* billed = m_s.floor.state().latestBilledSessionFor(table.id);
    if (!billed) co_return toast(ToastType::warning, t(QStringLiteral("No billed session to reopen")));
    // The id is copied because `billed` points into the floor's state, which the reopening below
    // changes.
    const QString sessionId = billed->id;
    QCoro::Task<RestaurantState> reopening = m_s.floor.request(ReopenBilledSession{sessionId});
    const RestaurantState after = co_await std::move(reopening);
    if (!shown()) co_return;
    const TableSession* reopened = after.sessionById(sessionId);
    // Success is judged by the session's status in the answer. A session that is missing or not
    // open gives the floor's last error, or a general text when there is none.
    if (!reopened || reopened->status != TableSessionStatus::open)
        co_return toast(ToastType::warning, after.lastError.value_or(t(QStringLiteral("Could not reopen"))));
    // The audit service is optional. The entry is made only once the session is known to be open
    // again, so a failed attempt is not logged as a reopening.
    if (m_s.audit)
        m_s.audit({.action = QStringLiteral("reopen_ui"), .tableId = table.id, .tableLabel = table.label,
                   .sessionId = sessionId});
    QCoro::Task<> step = openOrder(*reopened);
    co_await std::move(step);
}

QCoro::Task<> FloorActionHandler::editWaiterGuests(TableSession session) {
    QCoro::Task<std::optional<SeatingAnswer>> asking = m_s.prompts.editWaiterGuests(session);
    const std::optional<SeatingAnswer> answer = co_await std::move(asking);
    if (!answer || !shown()) co_return;
    // The bridge writes its remembered waiter and guests with each save of the cart. Without this
    // step the next save would put the old ones back over the change sent below.
    if (m_s.bridge.activeSessionId() == session.id)
        m_s.bridge.setActiveWaiterGuests(answer->waiterName, answer->guestCount);
    m_s.floor.add(ChangeWaiterGuests{session.id, answer->waiterName, answer->guestCount});
}

QCoro::Task<> FloorActionHandler::editNotes(TableSession session) {
    QCoro::Task<std::optional<QString>> asking = m_s.prompts.editNotes(session);
    const std::optional<QString> notes = co_await std::move(asking);
    // A dismissed prompt gives no value, whereas an empty text is an answer and blanks the notes.
    if (!notes || !shown()) co_return;
    // The notes go onto the session as the owner holds it now, so lines added or a bill closed
    // while the page was open are kept, and a session that ended meanwhile is not brought back.
    const TableSession* current = m_s.floor.state().sessionById(session.id);
    if (!current || current->status != TableSessionStatus::open) co_return;
    TableSession changed = *current;
    changed.notes = *notes;
    m_s.floor.add(UpdateTableSession{changed});
    toast(ToastType::success, t(QStringLiteral("Table notes saved")));
}

void FloorActionHandler::kotHistory(const DiningTable& table, const std::optional<TableSession>& session) {
    // The running session comes first; without one the table's latest billed session is used, so
    // tickets can still be looked up after the bill.
    std::optional<QString> sessionId;
    if (session) sessionId = session->id;
    else if (const TableSession* billed = m_s.floor.state().latestBilledSessionFor(table.id)) sessionId = billed->id;
    if (!sessionId) return toast(ToastType::info, t(QStringLiteral("No KOT history for this table")));
    m_s.push(KotHistoryPage::locationFor(*sessionId));
}

}  // namespace morvane
