/*
 * Works out which actions a table offers, from its status, its session and the user's role, and
 * returns them as plain values without changing anything. sheetActionsFor switches on the status
 * and hands occupied and running tables to seatedActions, whose rows depend on the session.
 * cardButtonsFor makes a shorter choice for the card with the same action keys, so a key renamed
 * in one place has to be renamed in the other and in whatever handles it. Both ask mayBill before
 * offering the bill. Rows are appended in the order they are meant to appear.
 */
#include "features/restaurant/presentation/floor/floor_sheet_actions.h"

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "features/restaurant/presentation/floor/floor_status.h"

namespace morvane {

namespace {

// Looked up as each sheet opens, so a sheet speaks the language of the moment.
QString pinHint() {
    // Only the words of the hint: no PIN is asked for or checked here.
    return t(QStringLiteral("Manager PIN required"));
}

// Builds a row with neither the primary nor the danger flag; rows that need one are written out in
// full. The label is translated here, but the hint is taken as it comes, so callers pass it
// already translated.
SheetAction plain(const char* id, const char* label, std::optional<QString> hint, SheetActionIcon icon) {
    return {QString::fromUtf8(id), t(QString::fromUtf8(label)), std::move(hint), icon};
}

// Accepts a null session: held is then false and pending 0, which gives "Add items" and "Hold
// table" but no KOT or history row.
QList<SheetAction> seatedActions(const TableSession* session, const FloorActionContext& context) {
    // A seated table without a session is offered what an empty, running order would be.
    const bool held = session && session->isHeld;
    QList<SheetAction> rows;
    // The key stays "resume" whether the order is held or running; only the words and the icon
    // differ, so the handler sees one action.
    rows.append({QStringLiteral("resume"), held ? t(QStringLiteral("Resume order")) : t(QStringLiteral("Add items")),
                 held ? t(QStringLiteral("Continue held order")) : t(QStringLiteral("Continue the running order")),
                 held ? SheetActionIcon::playCircle : SheetActionIcon::addToCart, true, false});
    rows.append({QStringLiteral("release"), t(QStringLiteral("Release table")),
                 t(QStringLiteral("Free this table for the next guests")), SheetActionIcon::meetingRoom, false, true});
    // Kept as a double and formatted by Qty, so a fractional quantity is not cut. The number is
    // put in after translation, which keeps the lookup key the same for any count.
    const double pending = session ? session->pendingKotItemCount() : 0;
    if (pending > 0)
        rows.append({QStringLiteral("kot"), t(QStringLiteral("Send KOT (%1)")).arg(Qty::format(pending)),
                     t(QStringLiteral("Print kitchen ticket")), SheetActionIcon::grill});
    // Depends on tickets already recorded, not on pending items, so this row and "Send KOT" can
    // appear together.
    if (session && !session->kots.isEmpty())
        rows.append(plain("kot_history", "KOT history / tally", t(QStringLiteral("Kitchen tickets vs order")),
                          SheetActionIcon::history));
    if (mayBill(context)) rows.append(plain("bill", "Bill", t(QStringLiteral("Checkout & payment")), SheetActionIcon::receipt));
    // A held order gets no second hold; its "resume" row above is the way on.
    if (!held)
        rows.append(plain("hold", "Hold table", t(QStringLiteral("Park order and free the cashier")),
                          SheetActionIcon::pauseCircle));
    rows.append(plain("transfer", "Change / transfer table", pinHint(), SheetActionIcon::swap));
    rows.append(plain("merge", "Merge tables", pinHint(), SheetActionIcon::merge));
    rows.append(plain("split", "Split bill / items", pinHint(), SheetActionIcon::split));
    rows.append(plain("waiter", "Change waiter / guests", std::nullopt, SheetActionIcon::person));
    rows.append(plain("notes", "Table notes", t(QStringLiteral("Order / guest notes")), SheetActionIcon::note));
    rows.append({QStringLiteral("cancel_order"), t(QStringLiteral("Cancel order")), pinHint(), SheetActionIcon::remove,
                 false, true});
    return rows;
}

}  // namespace

// The flag matters to waiters alone: any other role passes even with waiterBillingOn false.
bool mayBill(const FloorActionContext& context) {
    return context.role != StaffRole::waiter || context.waiterBillingOn;
}

// The session is read only for occupied and running tables, so null is fine for the others. The
// rows hold their own strings and keep no pointer to the session or the context.
QList<SheetAction> sheetActionsFor(const DiningTable& table, const TableSession* session,
                                   const FloorActionContext& context) {
    const bool lastHadKots = context.latestBilled && !context.latestBilled->kots.isEmpty();
    // Built once because both the available and the cleaning case append it; a reserved table does
    // not get it.
    const SheetAction reopen = plain("reopen", "Reopen last bill", pinHint(), SheetActionIcon::replay);
    QList<SheetAction> rows;
    switch (table.status) {
        case TableStatus::available:
            rows.append({QStringLiteral("start"), t(QStringLiteral("Open table")), t(QStringLiteral("Seat guests and add items")),
                         SheetActionIcon::play, true, false});
            rows.append(plain("reserve", "Reserve table", t(QStringLiteral("Hold for later guests")), SheetActionIcon::event));
            rows.append(reopen);
            // Same key as the history row of a seated table, though the condition here looks at
            // the latest billed session instead of the current one.
            if (lastHadKots)
                rows.append(plain("kot_history", "Last KOT history", t(QStringLiteral("Review kitchen tickets vs order")),
                                  SheetActionIcon::history));
            break;
        case TableStatus::reserved:
            rows.append({QStringLiteral("start"), t(QStringLiteral("Open table")),
                         t(QStringLiteral("Seat guests and start order")), SheetActionIcon::play, true, false});
            rows.append({QStringLiteral("cancel_reserve"), t(QStringLiteral("Cancel reservation")), std::nullopt,
                         SheetActionIcon::close, false, true});
            break;
        case TableStatus::cleaning:
            rows.append({QStringLiteral("clean"), t(QStringLiteral("Mark available")), t(QStringLiteral("Table has been cleaned")),
                         SheetActionIcon::checkCircle, true, false});
            rows.append(reopen);
            if (lastHadKots)
                rows.append(plain("kot_history", "Last KOT history", t(QStringLiteral("Review kitchen tickets")),
                                  SheetActionIcon::history));
            break;
        // Both statuses get the same rows; what sets them apart comes from the session, not from
        // the status.
        case TableStatus::occupied:
        case TableStatus::runningOrder: rows = seatedActions(session, context); break;
    }
    return rows;
}

// The caller says whether there are items, since no session is passed in. Tables that are not
// seated return early with one button and an empty secondary; seated ones fall through to the code
// below the switch.
CardButtons cardButtonsFor(const DiningTable& table, bool hasItems, const FloorActionContext& context) {
    switch (table.status) {
        case TableStatus::available:
        case TableStatus::reserved: return {{t(QStringLiteral("Open")), QStringLiteral("start")}};
        case TableStatus::cleaning: return {{t(QStringLiteral("Done")), QStringLiteral("clean")}};
        case TableStatus::occupied:
        case TableStatus::runningOrder: break;
    }
    const CardButton add{hasItems ? t(QStringLiteral("Add")) : t(QStringLiteral("Add items")), QStringLiteral("resume")};
    // Release takes the second place whenever Bill cannot: with no items, or for a waiter while
    // waiter billing is off. A waiter with items and billing off therefore sees "Add" and
    // "Release".
    if (hasItems && mayBill(context)) return {add, CardButton{t(QStringLiteral("Bill")), QStringLiteral("bill")}};
    return {add, CardButton{t(QStringLiteral("Release")), QStringLiteral("release")}};
}

}  // namespace morvane
