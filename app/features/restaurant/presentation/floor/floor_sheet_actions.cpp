#include "features/restaurant/presentation/floor/floor_sheet_actions.h"

#include "core/billing/qty.h"
#include "features/restaurant/presentation/floor/floor_status.h"

namespace morvane {

namespace {

const QString kPinHint = QStringLiteral("Manager PIN required");

SheetAction plain(const char* id, const char* label, std::optional<QString> hint, SheetActionIcon icon) {
    return {QString::fromUtf8(id), QString::fromUtf8(label), std::move(hint), icon};
}

QList<SheetAction> seatedActions(const TableSession* session, const FloorActionContext& context) {
    // A seated table without a session is offered what an empty, running order would be.
    const bool held = session && session->isHeld;
    QList<SheetAction> rows;
    rows.append({QStringLiteral("resume"), held ? QStringLiteral("Resume order") : QStringLiteral("Add items"),
                 held ? QStringLiteral("Continue held order") : QStringLiteral("Continue the running order"),
                 held ? SheetActionIcon::playCircle : SheetActionIcon::addToCart, true, false});
    rows.append({QStringLiteral("release"), QStringLiteral("Release table"),
                 QStringLiteral("Free this table for the next guests"), SheetActionIcon::meetingRoom, false, true});
    const double pending = session ? session->pendingKotItemCount() : 0;
    if (pending > 0)
        rows.append({QStringLiteral("kot"), QStringLiteral("Send KOT (%1)").arg(Qty::format(pending)),
                     QStringLiteral("Print kitchen ticket"), SheetActionIcon::grill});
    if (session && !session->kots.isEmpty())
        rows.append(plain("kot_history", "KOT history / tally", QStringLiteral("Kitchen tickets vs order"),
                          SheetActionIcon::history));
    if (mayBill(context)) rows.append(plain("bill", "Bill", QStringLiteral("Checkout & payment"), SheetActionIcon::receipt));
    if (!held)
        rows.append(plain("hold", "Hold table", QStringLiteral("Park order and free the cashier"),
                          SheetActionIcon::pauseCircle));
    rows.append(plain("transfer", "Change / transfer table", kPinHint, SheetActionIcon::swap));
    rows.append(plain("merge", "Merge tables", kPinHint, SheetActionIcon::merge));
    rows.append(plain("split", "Split bill / items", kPinHint, SheetActionIcon::split));
    rows.append(plain("waiter", "Change waiter / guests", std::nullopt, SheetActionIcon::person));
    rows.append(plain("notes", "Table notes", QStringLiteral("Order / guest notes"), SheetActionIcon::note));
    rows.append({QStringLiteral("cancel_order"), QStringLiteral("Cancel order"), kPinHint, SheetActionIcon::remove,
                 false, true});
    return rows;
}

}  // namespace

bool mayBill(const FloorActionContext& context) {
    return context.role != StaffRole::waiter || context.waiterBillingOn;
}

QList<SheetAction> sheetActionsFor(const DiningTable& table, const TableSession* session,
                                   const FloorActionContext& context) {
    const bool lastHadKots = context.latestBilled && !context.latestBilled->kots.isEmpty();
    const SheetAction reopen = plain("reopen", "Reopen last bill", kPinHint, SheetActionIcon::replay);
    QList<SheetAction> rows;
    switch (table.status) {
        case TableStatus::available:
            rows.append({QStringLiteral("start"), QStringLiteral("Open table"), QStringLiteral("Seat guests and add items"),
                         SheetActionIcon::play, true, false});
            rows.append(plain("reserve", "Reserve table", QStringLiteral("Hold for later guests"), SheetActionIcon::event));
            rows.append(reopen);
            if (lastHadKots)
                rows.append(plain("kot_history", "Last KOT history", QStringLiteral("Review kitchen tickets vs order"),
                                  SheetActionIcon::history));
            break;
        case TableStatus::reserved:
            rows.append({QStringLiteral("start"), QStringLiteral("Open table"),
                         QStringLiteral("Seat guests and start order"), SheetActionIcon::play, true, false});
            rows.append({QStringLiteral("cancel_reserve"), QStringLiteral("Cancel reservation"), std::nullopt,
                         SheetActionIcon::close, false, true});
            break;
        case TableStatus::cleaning:
            rows.append({QStringLiteral("clean"), QStringLiteral("Mark available"), QStringLiteral("Table has been cleaned"),
                         SheetActionIcon::checkCircle, true, false});
            rows.append(reopen);
            if (lastHadKots)
                rows.append(plain("kot_history", "Last KOT history", QStringLiteral("Review kitchen tickets"),
                                  SheetActionIcon::history));
            break;
        case TableStatus::occupied:
        case TableStatus::runningOrder: rows = seatedActions(session, context); break;
    }
    return rows;
}

CardButtons cardButtonsFor(const DiningTable& table, bool hasItems, const FloorActionContext& context) {
    switch (table.status) {
        case TableStatus::available:
        case TableStatus::reserved: return {{QStringLiteral("Open"), QStringLiteral("start")}};
        case TableStatus::cleaning: return {{QStringLiteral("Done"), QStringLiteral("clean")}};
        case TableStatus::occupied:
        case TableStatus::runningOrder: break;
    }
    const CardButton add{hasItems ? QStringLiteral("Add") : QStringLiteral("Add items"), QStringLiteral("resume")};
    if (hasItems && mayBill(context)) return {add, CardButton{QStringLiteral("Bill"), QStringLiteral("bill")}};
    return {add, CardButton{QStringLiteral("Release"), QStringLiteral("release")}};
}

}  // namespace morvane
