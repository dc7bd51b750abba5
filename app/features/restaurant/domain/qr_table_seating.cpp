/*
 * Keeps the floor in step with the guests' open QR orders, working on a copy of the tables and
 * sessions and returning it only if something changed. A first pass groups the open, unbilled
 * orders by table label, finds the table and its open session, and rebuilds that session's QR
 * lines or opens a new session. A second pass goes over the open sessions whose tables got no
 * orders and strips their QR lines or closes them. The line id "qr-<order>-<item>" ties the passes
 * together: it tells QR lines from the staff's own and leads back to the order.
 */
#include "features/restaurant/domain/qr_table_seating.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

#include "features/order/domain/walk_in_customer.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

const QString kQrNotes = QStringLiteral("QR menu");
// What a waiter's line may hold and still be no order: a rounding residue, never half a kilo.
constexpr double kNoQuantity = 1e-7;

// Labels are compared by their lower-cased caption, so that the ways a guest's order and the floor
// may write one table, such as "table 5" and "T5", meet in one key.
QString tableKey(const QString& label) {
    return tableCaption(label).toLower();
}

// The prefix alone decides who owns a line: QR lines are replaced or dropped on a run, while the
// others are carried over as they stand.
bool isQrLine(const QString& lineId) {
    return lineId.startsWith(QLatin1String("qr-"));
}

// Both states count: an order still marked new is not open once its visit is closed. A visit
// without a status does not close its order.
bool isOpenOrder(const QrOrder& order) {
    return order.isOpen() && order.sessionStatus.toUpper() != QLatin1String("CLOSED");
}

// Lines of quantity zero do not make an order, so a table whose lines were all taken back counts
// as occupied only.
TableStatus statusFor(const QList<TableOrderLine>& lines) {
    const bool ordered = std::any_of(lines.begin(), lines.end(), [](const TableOrderLine& l) { return l.quantity > 0; });
    return ordered ? TableStatus::runningOrder : TableStatus::occupied;
}

// Position matters too: the same lines in another order are unequal, which is why the callers
// build their lists in a fixed order.
bool sameLines(const QList<TableOrderLine>& a, const QList<TableOrderLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TableOrderLine& x, const TableOrderLine& y) {
        return x.lineId == y.lineId && x.quantity == y.quantity && x.price == y.price && x.name == y.name;
    });
}

QList<TableOrderLine> ownLines(const QList<TableOrderLine>& lines) {
    QList<TableOrderLine> own;
    for (const TableOrderLine& line : lines)
        if (!isQrLine(line.lineId)) own.append(line);
    return own;
}

QList<TableOrderLine> qrLines(const QList<QrOrder>& orders) {
    QList<TableOrderLine> lines;
    for (const QrOrder& order : orders) lines += qrOrderLines(order);
    return lines;
}

// The caller passes orders sorted by id, so the lowest id with a non-blank value wins. Each field
// is looked up separately: the name may come from one order and the mobile from another.
QString firstFilled(const QList<QrOrder>& orders, QString QrOrder::*field) {
    for (const QrOrder& order : orders)
        if (const QString value = (order.*field).trimmed(); !value.isEmpty()) return value;
    return {};
}

// Gives an index into `tables`, or none. Several tables may share a key, so they are tried by sort
// order, ties staying in list order, in three rounds: one with guests, then an indoor one not
// being cleaned, then any available or reserved one. An occupied terrace table of sort order 9
// thus beats a free indoor one of sort order 1. A table being cleaned is not chosen in any round.
std::optional<qsizetype> matchTable(const QList<DiningTable>& tables, const QString& key) {
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (tableKey(tables[i].label) == key) candidates.append(i);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](qsizetype a, qsizetype b) { return tables[a].sortOrder < tables[b].sortOrder; });
    const auto first = [&](auto accepts) -> std::optional<qsizetype> {
        for (const qsizetype i : candidates)
            if (accepts(tables[i])) return i;
        return std::nullopt;
    };
    if (auto seated = first([](const DiningTable& t) {
            return t.status == TableStatus::occupied || t.status == TableStatus::runningOrder;
        }))
        return seated;
    if (auto indoor = first([](const DiningTable& t) { return t.isIndoor() && t.status != TableStatus::cleaning; }))
        return indoor;
    return first([](const DiningTable& t) { return t.status == TableStatus::available || t.status == TableStatus::reserved; });
}

// The session the table points at comes first, but only while it is open. A missing or outdated
// pointer falls back to the first open session that names the table.
std::optional<qsizetype> openSessionOf(const DiningTable& table, const QList<TableSession>& sessions) {
    const auto open = [&](auto belongs) -> std::optional<qsizetype> {
        for (qsizetype i = 0; i < sessions.size(); ++i)
            if (sessions[i].status == TableSessionStatus::open && belongs(sessions[i])) return i;
        return std::nullopt;
    };
    if (table.activeSessionId)
        if (auto active = open([&](const TableSession& s) { return s.id == *table.activeSessionId; })) return active;
    return open([&](const TableSession& s) { return s.tableId == table.id; });
}

// Orders whose lines went onto a bill through their table: the server may still list them open.
QSet<std::int64_t> billedThroughTable(const QList<TableSession>& sessions) {
    QSet<std::int64_t> billed;
    for (const TableSession& session : sessions) {
        // Cancelled sessions are left out: nothing was billed there, so their orders may be seated
        // again.
        if (session.status != TableSessionStatus::billed && session.status != TableSessionStatus::closed) continue;
        for (const TableOrderLine& line : session.lines)
            if (const std::optional<std::int64_t> order = qrOrderOfLine(line.lineId)) billed.insert(*order);
    }
    return billed;
}

DiningTable seatedAt(const DiningTable& table, TableStatus status, std::optional<QString> sessionId) {
    return {.id = table.id, .label = table.label, .capacity = table.capacity, .sortOrder = table.sortOrder,
            .floorId = table.floorId, .status = status, .activeSessionId = std::move(sessionId)};
}

}  // namespace

std::optional<std::int64_t> qrOrderOfLine(const QString& lineId) {
    if (!isQrLine(lineId)) return std::nullopt;
    // The search starts behind the "qr-" prefix: in "qr-31-2" the dash is at 5, so two characters
    // from 3 on give 31. Without a second dash the rest of the id is read. Text that is no number,
    // or none at all, gives no order.
    const qsizetype dash = lineId.indexOf(u'-', 3);
    bool ok = false;
    const std::int64_t id = lineId.mid(3, dash < 0 ? -1 : dash - 3).toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

QList<TableOrderLine> qrOrderLines(const QrOrder& order) {
    QList<TableOrderLine> lines;
    // The guest's note is the order's, not each dish's: it goes on the order's first line only,
    // so the kitchen ticket and the bill say it once.
    QString note = order.note.trimmed();
    for (qsizetype i = 0; i < order.items.size(); ++i) {
        const QrOrderLine& item = order.items[i];
        // Skipped before the note is handed out, so the note waits for the first dish that gets a
        // line.
        if (item.qty <= 0) continue;
        const QString lineId = QStringLiteral("qr-%1-%2").arg(order.id).arg(i);
        const QString productId = item.id.trimmed();
        // A blank product id is replaced by the line id, so the line still has one. Without a unit
        // price it is worked out from the amount: 150 for 3 gives 50, and the check above keeps
        // the divisor over zero. The exchange empties `note`, leaving later lines without one.
        lines.append({.lineId = lineId,
                      .productId = productId.isEmpty() ? lineId : productId,
                      .name = item.name,
                      .price = item.price > 0 ? item.price : item.amount / item.qty,
                      .quantity = double(item.qty),
                      .kotSentQty = double(item.qty),
                      .note = std::exchange(note, QString())});
    }
    return lines;
}

std::optional<FloorPlan> planQrTableBookings(const QList<QrOrder>& orders, const QList<DiningTable>& tables,
                                             const QList<TableSession>& sessions,
                                             const std::optional<QString>& activeSessionId, const QDateTime& now,
                                             const std::function<QString()>& newSessionId) {
    const QSet<std::int64_t> billed = billedThroughTable(sessions);
    // The hash has no fixed order, so the keys are kept in order of first appearance; tables are
    // served and new session ids drawn in that order.
    QList<QString> keys;
    QHash<QString, QList<QrOrder>> groups;
    for (const QrOrder& order : orders) {
        if (!isOpenOrder(order) || billed.contains(order.id)) continue;
        const QString key = tableKey(order.tableLabel);
        if (key.isEmpty()) continue;
        if (!groups.contains(key)) keys.append(key);
        groups[key].append(order);
    }

    // Sessions are replaced in place or appended, never removed, so an index below
    // `sessions.size()` means the same session in the plan as in the input.
    FloorPlan plan{.tables = tables, .sessions = sessions};
    // Ids of the tables dealt with in the first pass; the second pass must not take the lines off
    // their sessions.
    QSet<QString> touched;
    bool changed = false;
    for (const QString& key : keys) {
        const std::optional<qsizetype> tableAt = matchTable(plan.tables, key);
        if (!tableAt) continue;
        const DiningTable table = plan.tables[*tableAt];
        QList<QrOrder> group = groups.value(key);
        // Sorted by id so the lines come out alike however the orders arrive; otherwise a mere
        // reshuffle would look like a change.
        std::stable_sort(group.begin(), group.end(), [](const QrOrder& a, const QrOrder& b) { return a.id < b.id; });
        const std::optional<qsizetype> sessionAt = openSessionOf(table, plan.sessions);
        // The session open at the counter is being edited there, so its orders wait. Marking the
        // table keeps the second pass away from it as well.
        if (sessionAt && plan.sessions[*sessionAt].id == activeSessionId) {
            touched.insert(table.id);
            continue;
        }
        const QList<TableOrderLine> lines = qrLines(group);
        const QString guestName = firstFilled(group, &QrOrder::customerName);
        const QString guestMobile = firstFilled(group, &QrOrder::customerMobile);
        if (!sessionAt) {
            if (table.status == TableStatus::cleaning) continue;
            TableSession session{.id = newSessionId(), .tableId = table.id, .tableLabel = table.label,
                                 .openedAt = now, .updatedAt = now, .notes = kQrNotes, .lines = lines,
                                 .customerName = guestName.isEmpty() ? kDineInGuest : guestName,
                                 .customerMobile = guestMobile};
            // The table takes the session's id before the session is moved into the plan.
            plan.tables[*tableAt] = seatedAt(table, statusFor(lines), session.id);
            plan.sessions.append(std::move(session));
            touched.insert(table.id);
            changed = true;
            continue;
        }
        const TableSession& session = plan.sessions[*sessionAt];
        const QList<TableOrderLine> own = ownLines(session.lines);
        // The old QR lines are not patched but replaced by lines built anew from the open orders,
        // so a finished order's lines vanish while another order of the table stays. The staff's
        // own lines stay in front.
        const QList<TableOrderLine> merged = own + lines;
        const QString kept = session.customerName.trimmed();
        // A name entered for the session wins; a blank one or the stock guest name gives way to
        // the name on the orders.
        const QString name = !kept.isEmpty() && kept != kDineInGuest ? session.customerName
                             : guestName.isEmpty()                   ? kDineInGuest
                                                                     : guestName;
        const QString mobile = session.customerMobile.trimmed().isEmpty() ? guestMobile : session.customerMobile;
        // The QR note marks a session that the second pass may close by itself. It is put only on
        // a session with blank notes and no line of the staff's own.
        const QString notes = !session.notes.trimmed().isEmpty() || !own.isEmpty() ? session.notes : kQrNotes;
        const TableStatus status = statusFor(merged);
        // Marked even if nothing changes below, or the second pass would strip lines whose orders
        // are still open.
        touched.insert(table.id);
        // Without a difference `updatedAt` stays as it is, so running again with the same orders
        // yields no plan.
        if (sameLines(session.lines, merged) && status == table.status && table.activeSessionId == session.id &&
            name == session.customerName && mobile == session.customerMobile && notes == session.notes)
            continue;
        TableSession updated = session;
        updated.updatedAt = now;
        updated.notes = notes;
        updated.lines = merged;
        updated.customerName = name;
        updated.customerMobile = mobile;
        plan.tables[*tableAt] = seatedAt(table, status, updated.id);
        plan.sessions[*sessionAt] = std::move(updated);
        changed = true;
    }

    // Runs up to the input's size, so sessions opened in the first pass are not looked at.
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const TableSession& session = plan.sessions[i];
        if (session.status != TableSessionStatus::open || session.id == activeSessionId ||
            touched.contains(session.tableId))
            continue;
        const bool hasQrLine = std::any_of(session.lines.begin(), session.lines.end(),
                                           [](const TableOrderLine& l) { return isQrLine(l.lineId); });
        if (!hasQrLine && session.notes != kQrNotes) continue;
        const QList<TableOrderLine> kept = ownLines(session.lines);
        const auto tableAt = std::find_if(plan.tables.begin(), plan.tables.end(),
                                          [&](const DiningTable& t) { return t.id == session.tableId; });
        // The table is changed only if it points at this session; it may already hold another one.
        const bool tableHoldsIt = tableAt != plan.tables.end() && tableAt->activeSessionId == session.id;
        const bool nothingKept = std::all_of(kept.begin(), kept.end(),
                                             [](const TableOrderLine& l) { return l.quantity <= kNoQuantity; });
        // Closed only if it began as a QR session, no line of the staff's holds a real quantity
        // and no kitchen ticket exists. A line set back to 0 does not keep it open; one of 0.5
        // does.
        if (session.notes == kQrNotes && nothingKept && session.kots.isEmpty()) {
            TableSession closed = session;
            closed.closedAt = now;
            closed.updatedAt = now;
            // Lines of a closed session count as billed in `billedThroughTable`, so QR lines left
            // here would keep their orders from ever being seated again.
            closed.lines.clear();
            closed.status = TableSessionStatus::closed;
            if (tableHoldsIt) *tableAt = seatedAt(*tableAt, TableStatus::available, std::nullopt);
            plan.sessions[i] = std::move(closed);
            changed = true;
            continue;
        }
        // Reached by a QR session that has no QR line left but is kept open by a ticket or a staff
        // line; it must not count as changed on every run.
        if (sameLines(session.lines, kept)) continue;
        TableSession stripped = session;
        stripped.updatedAt = now;
        stripped.lines = kept;
        if (tableHoldsIt) *tableAt = seatedAt(*tableAt, statusFor(kept), session.id);
        plan.sessions[i] = std::move(stripped);
        changed = true;
    }
    if (!changed) return std::nullopt;
    return plan;
}

}  // namespace morvane
