// Moving a running order between tables: a whole session to a free table, one table's session
// folded into another's, and chosen products split off to a new session on a free table.
#include <QSet>

#include <algorithm>
#include <utility>

#include "core/billing/qty.h"
#include "features/restaurant/presentation/bloc/floor_handlers.h"

namespace morvane {

namespace {

bool linked(const DiningTable* table) {
    return table && table->activeSessionId && !table->activeSessionId->isEmpty();
}

void setTables(RestaurantState& state, const QString& id, TableStatus status, const std::optional<QString>& session) {
    for (DiningTable& table : state.tables) {
        if (table.id != id) continue;
        table.status = status;
        table.activeSessionId = session;
    }
}

// The other session's lines folded into the kept ones: a line of the same product and note adds
// its quantities to the first such line, any other is appended.
QList<TableOrderLine> foldLines(QList<TableOrderLine> kept, const QList<TableOrderLine>& other) {
    for (const TableOrderLine& line : other) {
        auto same = std::ranges::find_if(kept, [&](const TableOrderLine& l) {
            return l.productId == line.productId && l.note == line.note;
        });
        if (same == kept.end()) {
            kept.append(line);
        } else {
            same->quantity = Qty::roundThousandths(same->quantity + line.quantity);
            same->kotSentQty = Qty::roundThousandths(same->kotSentQty + line.kotSentQty);
        }
    }
    return kept;
}

}  // namespace

std::optional<FloorChange> applyTableMove(const RestaurantState& current, const TransferTable& event,
                                          const FloorContext& context) {
    RestaurantState state = current;
    const DiningTable* from = state.tableById(event.fromTableId);
    const DiningTable* to = state.tableById(event.toTableId);
    if (!from || !to || to->status != TableStatus::available || !linked(from)) return std::nullopt;
    const QString sessionId = *from->activeSessionId;
    const QString fromLabel = from->label;
    const DiningTable target = *to;
    TableStatus status = TableStatus::occupied;
    QList<std::function<void()>> afterwards;
    if (TableSession* session = state.sessionById(sessionId)) {
        session->tableId = target.id;
        session->tableLabel = target.label;
        session->updatedAt = context.now;
        status = busyStatusFor(*session);
        // The kitchen would carry the food to the table the guests left.
        if (std::optional<std::function<void()>> slips = printMoveSlips(*session, fromLabel, context))
            afterwards.append(std::move(*slips));
    }
    setTables(state, event.fromTableId, TableStatus::available, std::nullopt);
    setTables(state, target.id, status, sessionId);
    return FloorChange{.state = std::move(state),
                       .audit = RestaurantAuditEntry{.action = "transfer_table", .tableId = target.id,
                                                     .tableLabel = target.label, .sessionId = sessionId,
                                                     .details = QStringLiteral("from=") + fromLabel},
                       .afterwards = std::move(afterwards)};
}

std::optional<FloorChange> applyTableMove(const RestaurantState& current, const MergeTables& event,
                                          const FloorContext& context) {
    RestaurantState state = current;
    const DiningTable* keptTable = state.tableById(event.tableId);
    const DiningTable* otherTable = state.tableById(event.otherTableId);
    if (!linked(keptTable) || !linked(otherTable)) return std::nullopt;
    TableSession* kept = state.sessionById(keptTable->activeSessionId);
    TableSession* other = state.sessionById(otherTable->activeSessionId);
    // Two tables merged before share one session already; folding it into itself would double it.
    if (!kept || !other || kept == other) return std::nullopt;
    const DiningTable keptCopy = *keptTable, otherCopy = *otherTable;
    const QString otherId = other->id;
    const QList<TableOrderLine> otherLines = other->lines;

    kept->lines = foldLines(kept->lines, other->lines);
    kept->kots += other->kots;
    kept->guestCount += other->guestCount;
    if (kept->waiterName.isEmpty()) kept->waiterName = other->waiterName;
    if (kept->tokenNo.isEmpty()) kept->tokenNo = other->tokenNo;
    kept->mergedTableIds.append(otherCopy.id);
    kept->mergedTableIds += other->mergedTableIds;
    // The party has sat since the first of the two tables was opened: keeping only the kept
    // session's start restarted the older table's clock at the later one.
    kept->openedAt = std::min(kept->openedAt, other->openedAt);
    kept->updatedAt = context.now;
    // The other table's food now goes to the kept table, under the merged order's token.
    TableSession movedOrder = *kept;
    movedOrder.lines = otherLines;
    QList<std::function<void()>> afterwards;
    if (std::optional<std::function<void()>> slips = printMoveSlips(movedOrder, otherCopy.label, context))
        afterwards.append(std::move(*slips));
    // The cancelled session keeps its tickets, as the kitchen printed them for it; whoever counts
    // tickets over every session counts those the merged session holds too only once.
    other->status = TableSessionStatus::cancelled;
    other->closedAt = context.now;
    other->updatedAt = context.now;
    other->lines.clear();

    const QString mergedId = kept->id;
    setTables(state, keptCopy.id, busyStatusFor(*kept), mergedId);
    // Every table on the other session follows it, those merged into it before included: one left
    // on the cancelled session would show busy with an order no one can bill.
    for (DiningTable& table : state.tables) {
        if (table.id == keptCopy.id || (table.id != otherCopy.id && table.activeSessionId != otherId)) continue;
        table.status = TableStatus::occupied;
        table.activeSessionId = mergedId;
    }
    return FloorChange{.state = std::move(state),
                       .audit = RestaurantAuditEntry{.action = "merge_tables", .tableId = keptCopy.id,
                                                     .tableLabel = keptCopy.label, .sessionId = mergedId,
                                                     .details = QStringLiteral("merged=") + otherCopy.label},
                       .afterwards = std::move(afterwards)};
}

std::optional<FloorChange> applyTableMove(const RestaurantState& current, const SplitTableSession& event,
                                          const FloorContext& context) {
    RestaurantState state = current;
    const DiningTable* from = state.tableById(event.fromTableId);
    const DiningTable* to = state.tableById(event.toTableId);
    if (!linked(from) || !to || to->status != TableStatus::available) return std::nullopt;
    TableSession* source = state.sessionById(from->activeSessionId);
    if (!source) return std::nullopt;
    const QSet<QString> products(event.productIds.begin(), event.productIds.end());

    QList<TableOrderLine> moving, staying;
    for (const TableOrderLine& line : source->lines) (products.contains(line.productId) ? moving : staying).append(line);
    if (moving.isEmpty()) return std::nullopt;

    QList<KotTicket> movedKots, keptKots;
    for (const KotTicket& ticket : source->kots) {
        QList<KotTicketLine> go, stay;
        for (const KotTicketLine& line : ticket.lines) (products.contains(line.productId) ? go : stay).append(line);
        if (!go.isEmpty()) {
            KotTicket moved = ticket;
            moved.lines = go;
            // Part of a ticket that stays behind is a ticket of its own, printed nowhere.
            if (!stay.isEmpty()) {
                moved.id = context.newId();
                moved.printerJobs.clear();
            }
            movedKots.append(std::move(moved));
        }
        if (!stay.isEmpty()) {
            KotTicket kept = ticket;
            kept.lines = stay;
            keptKots.append(std::move(kept));
        }
    }

    const DiningTable target = *to;
    TableSession split = newTableSession(target, event.guestCount, QString(), context);
    split.waiterName = source->waiterName;
    split.lines = moving;
    split.kots = movedKots;
    source->lines = staying;
    source->kots = keptKots;
    source->updatedAt = context.now;
    const QString fromLabel = from->label;
    const QString sourceId = source->id;
    const TableStatus sourceStatus = staying.isEmpty() ? TableStatus::occupied : TableStatus::runningOrder;
    state.sessions.append(split);
    setTables(state, event.fromTableId, sourceStatus, sourceId);
    setTables(state, target.id, TableStatus::runningOrder, split.id);
    return FloorChange{.state = std::move(state),
                       .audit = RestaurantAuditEntry{.action = "split_table", .tableId = target.id,
                                                     .tableLabel = target.label, .sessionId = split.id,
                                                     .details = QStringLiteral("from=") + fromLabel}};
}

}  // namespace morvane
