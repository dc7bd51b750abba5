/*
 * Builds the kitchen board afresh on each call from table sessions, QR orders and counter bills,
 * keeping no state between calls. `compose` drops what the kitchen no longer needs, picks a column
 * for each remaining item and turns it into a ticket. A session ticket's column comes from its
 * lines' own progress, while the other two kinds rely on the `statuses` map. Sessions must be
 * handled before bills, because a bill is left out when its session already has a ticket on the
 * board.
 */
#include "features/kitchen/domain/kds_board.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "features/restaurant/domain/kot_ticket_json.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
// Quantities are kept to the thousandth; less than half of one is nothing left to make.
constexpr double kNothingLeft = 0.0005;

// Whole hours from `from` to `now`, fewer than `limit`; a clock set back always qualifies.
bool withinHours(std::int64_t fromMs, std::int64_t nowMs, int limit) {
    const std::int64_t elapsed = nowMs - fromMs;
    // The division cuts off part hours: with a limit of 3, an age of 2 h 59 min counts as 2 and
    // qualifies, and exactly 3 h doesn't.
    return elapsed < 0 || elapsed / kHourMs < limit;
}

// An open session stays however old it is. A billed one stays for a limited time after its last
// update, and any other status takes it off.
bool sessionOnPass(const TableSession& session, std::int64_t nowMs) {
    if (session.status == TableSessionStatus::open) return true;
    return session.status == TableSessionStatus::billed &&
           withinHours(session.updatedAt.toMSecsSinceEpoch(), nowMs, KdsBoard::kBilledHours);
}

// Starts from the creation time, so a ticket whose lines have no valid ready time still has an
// age. The latest ready time counts, so one late line keeps the whole ticket up.
bool recentlyServed(const KotTicket& kot, std::int64_t nowMs) {
    std::int64_t latest = kot.createdAt.toMSecsSinceEpoch();
    for (const KotTicketLine& line : kot.lines)
        if (line.readyAt && line.readyAt->isValid()) latest = std::max<std::int64_t>(latest, line.readyAt->toMSecsSinceEpoch());
    return withinHours(latest, nowMs, KdsBoard::kServedHours);
}

// The local calendar day of `now`, in epoch milliseconds from its start to the next day's: a
// board of the day's bills asks each of them, and a time zone look-up per bill is what it cost.
struct LocalDay {
    std::int64_t fromMs;
    std::int64_t toMs;

    explicit LocalDay(const QDateTime& now) {
        const QDate day = now.toLocalTime().date();
        fromMs = day.startOfDay().toMSecsSinceEpoch();
        // Asks for the start of the next day instead of adding 24 hours, because a day on which
        // the clocks change is shorter or longer.
        toMs = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    bool holds(const QDateTime& at) const {
        if (!at.isValid()) return false;
        const std::int64_t ms = at.toMSecsSinceEpoch();
        return ms >= fromMs && ms < toMs;
    }
};

// A session's live tickets as the kitchen must now make them: what each void ticket took back
// comes off the same order line on the tickets sent before it, the newest first, and a line
// taken back whole leaves its ticket. A session without a void ticket is handed back as it is.
QList<KotTicket> ticketsLessVoids(const QList<KotTicket>& kots) {
    // This early return keeps cancelled tickets in the list, so the caller has to check for them
    // as well.
    if (std::ranges::none_of(kots, &KotTicket::voidsSent)) return kots;
    QList<KotTicket> live;
    for (const KotTicket& kot : kots) {
        if (!kot.voidsSent) {
            // A cancelled ticket never enters `live`, so a void can't be used up on food that was
            // already called off.
            if (kot.printStatus != KotPrintStatus::cancelled) live.append(kot);
            continue;
        }
        for (const KotTicketLine& taken : kot.lines) {
            // Without a line id there is nothing to match, and two lines that both lack one would
            // wrongly count as the same.
            if (taken.lineId.isEmpty()) continue;
            double left = taken.quantity;
            // Relies on `kots` running from oldest to newest: `live` holds only the tickets before
            // this void, and walking it backwards takes from the newest first. With 2 and then 1
            // of a line sent and 2 taken back, the newer ticket drops to 0 and the older to 1.
            // Anything still left over is ignored.
            for (auto ticket = live.rbegin(); ticket != live.rend() && left >= kNothingLeft; ++ticket)
                for (auto line = ticket->lines.rbegin(); line != ticket->lines.rend() && left >= kNothingLeft; ++line) {
                    if (line->lineId != taken.lineId || line->quantity < kNothingLeft) continue;
                    const double off = std::min(left, line->quantity);
                    line->quantity -= off;
                    left -= off;
                }
        }
    }
    // Lines go only after all voids have been applied. A ticket may end up with no lines but stays
    // in the list, and `compose` skips it.
    for (KotTicket& kot : live)
        kot.lines.removeIf([](const KotTicketLine& line) { return line.quantity < kNothingLeft; });
    return live;
}

QString placeOf(const QString& tableLabel, const QString& fallback) {
    const QString caption = tableCaption(tableLabel);
    return caption.isEmpty() ? fallback : caption;
}

// With token 12 and KOT number 5, the card is headed "12" and the detail begins with "KOT 5".
// Without a token the number 5 becomes the heading and isn't repeated in the detail.
KdsTicket kotTicket(const TableSession& session, const KotTicket& kot, KdsColumn column) {
    const QString token = session.tokenNo.trimmed();
    QStringList detail;
    if (!token.isEmpty()) detail.append(QStringLiteral("KOT ") + QString::number(kot.kotNumber));
    if (const QString waiter = session.waiterName.trimmed(); !waiter.isEmpty()) detail.append(waiter);
    KdsTicket ticket{.id = QStringLiteral("kot:") + session.id + QLatin1Char(':') + kot.id,
                     .source = KdsSource::kot,
                     .column = column,
                     .hero = token.isEmpty() ? QString::number(kot.kotNumber) : token,
                     .heroLabel = token.isEmpty() ? QStringLiteral("KOT") : QStringLiteral("TOKEN"),
                     .place = placeOf(session.tableLabel, QStringLiteral("Counter")),
                     .detail = detail.join(QStringLiteral(" \u00b7 ")),
                     .note = session.notes.trimmed(),
                     .createdAtMs = kot.createdAt.toMSecsSinceEpoch(),
                     .sessionId = session.id,
                     .kotId = kot.id};
    for (const KotTicketLine& line : kot.lines)
        ticket.lines.append({.id = line.lineId,
                             .name = line.name,
                             // Whole as "2"; a weighed line to the thousandth rather than cut to 0.
                             .qty = kdsQtyText(line.quantity),
                             .note = line.note.trimmed(),
                             .status = kotPrepStatusName(line.prepStatus)});
    return ticket;
}

// An order whose creation time can't be read is dated `now`, so it sorts among the newest on each
// call rather than sinking to the bottom.
KdsTicket qrTicket(const QrOrder& order, KdsColumn column, const QDateTime& now) {
    KdsTicket ticket{.id = kdsQrKey(order.id),
                     .source = KdsSource::qr,
                     .column = column,
                     .hero = KdsBoard::shortNo(order.orderNo),
                     .heroLabel = QStringLiteral("ORDER"),
                     .place = placeOf(order.tableLabel, QStringLiteral("QR order")),
                     .detail = order.customerName.trimmed(),
                     .note = order.note.trimmed(),
                     .createdAtMs = qrOrderDateTime(order.createdAt).value_or(now).toMSecsSinceEpoch(),
                     .qrId = order.id};
    for (const QrOrderLine& item : order.items)
        if (item.qty > 0) ticket.lines.append({.id = item.id, .name = item.name, .qty = kdsQtyText(item.qty)});
    return ticket;
}

// An empty or unknown status counts as fresh, so a bill the kitchen hasn't touched yet starts
// there. "done" doesn't reach this function, because `compose` drops those bills first.
KdsColumn counterColumn(const QString& local) {
    if (local == QLatin1String("preparing")) return KdsColumn::preparing;
    if (local == QLatin1String("ready")) return KdsColumn::ready;
    if (local == QLatin1String("served")) return KdsColumn::served;
    return KdsColumn::fresh;
}

KdsTicket counterTicket(const Bill& bill, KdsColumn column) {
    KdsTicket ticket{.id = kdsBillKey(bill.id),
                     .source = KdsSource::counter,
                     .column = column,
                     .hero = bill.tokenNo.trimmed(),
                     .heroLabel = QStringLiteral("TOKEN"),
                     .place = placeOf(bill.tableLabel, QStringLiteral("Counter")),
                     .detail = bill.billNo,
                     .note = bill.notes.trimmed(),
                     .createdAtMs = bill.createdAt.toMSecsSinceEpoch(),
                     .sessionId = bill.sessionId,
                     .billId = bill.id};
    for (const BillLineItem& line : bill.items) {
        if (!(line.quantity > 0)) continue;  // also a quantity that is no number
        const QString variant = line.variantLabel.trimmed();
        ticket.lines.append({.id = line.productId,
                             .name = variant.isEmpty() ? line.name : line.name + QStringLiteral(" \u00b7 ") + variant,
                             .qty = kdsQtyText(line.quantity),
                             .note = line.note.trimmed()});
    }
    return ticket;
}

}  // namespace

// Served lines don't count towards the column. One served and two ready lines give ready; one
// pending and one ready line give preparing.
KdsColumn KdsBoard::kotColumn(const KotTicket& kot) {
    int open = 0;
    int pending = 0;
    int ready = 0;
    for (const KotTicketLine& line : kot.lines) {
        if (line.prepStatus == KotPrepStatus::served) continue;
        ++open;
        if (line.prepStatus == KotPrepStatus::pending) ++pending;
        if (line.prepStatus == KotPrepStatus::ready) ++ready;
    }
    // Must come before the two comparisons below: with no open lines `pending == open` would be 0
    // == 0 and show a finished ticket as fresh.
    if (open == 0) return KdsColumn::served;
    if (pending == open) return KdsColumn::fresh;
    if (ready == open) return KdsColumn::ready;
    return KdsColumn::preparing;
}

// The kitchen's own status comes before the order's: an accepted order shows as preparing until
// the kitchen marks it ready.
KdsColumn KdsBoard::qrColumn(const QString& status, const QString& local) {
    if (local == QLatin1String("ready")) return KdsColumn::ready;
    if (local == QLatin1String("preparing")) return KdsColumn::preparing;
    if (status == QLatin1String("accepted")) return KdsColumn::preparing;
    return KdsColumn::fresh;
}

// Takes the last run of digits as text, so leading zeros stay: "QR-2024-017" becomes "017". A
// number that doesn't end in digits, such as "A12B", is shown whole, and a blank one as "QR".
QString KdsBoard::shortNo(const QString& orderNo) {
    static const QRegularExpression digits(QStringLiteral("(\\d+)\\s*$"));
    const QString trimmed = orderNo.trimmed();
    const QRegularExpressionMatch match = digits.match(trimmed);
    if (match.hasMatch()) return match.captured(1);
    return trimmed.isEmpty() ? QStringLiteral("QR") : trimmed;
}

QList<KdsTicket> KdsBoard::compose(const QList<Bill>& bills, const QList<QrOrder>& qrOrders,
                                   const QList<TableSession>& sessions, const QHash<QString, QString>& statuses,
                                   const QDateTime& now) {
    const std::int64_t nowMs = now.toMSecsSinceEpoch();
    const LocalDay today(now);
    QList<KdsTicket> tickets;
    QSet<QString> sessionsShown;
    for (const TableSession& session : sessions) {
        if (!sessionOnPass(session, nowMs)) continue;
        for (const KotTicket& kot : ticketsLessVoids(session.kots)) {
            // Catches cancelled tickets from sessions without voids, and tickets whose lines were
            // all taken back.
            if (kot.printStatus == KotPrintStatus::cancelled || kot.lines.isEmpty()) continue;
            const KdsColumn column = kotColumn(kot);
            if (column == KdsColumn::served && !recentlyServed(kot, nowMs)) continue;
            // Marked only once a ticket has passed every check. A session with nothing on the
            // board therefore doesn't hide its bill.
            sessionsShown.insert(session.id);
            tickets.append(kotTicket(session, kot, column));
        }
    }
    for (const QrOrder& order : qrOrders) {
        if (!order.isOpen()) continue;
        const QString local = statuses.value(kdsQrKey(order.id));
        // "done" is what takes a QR order off the board while the order itself is still open.
        if (local == QLatin1String("done")) continue;
        tickets.append(qrTicket(order, qrColumn(order.status, local), now));
    }
    for (const Bill& bill : bills) {
        if (bill.isVoided || bill.tokenNo.trimmed().isEmpty() || !today.holds(bill.createdAt)) continue;
        // The session's own tickets already show this food, so a card for the bill would have it
        // made twice. A bill without a session can't be such a duplicate.
        if (!bill.sessionId.isEmpty() && sessionsShown.contains(bill.sessionId)) continue;
        const QString local = statuses.value(kdsBillKey(bill.id));
        if (local == QLatin1String("done")) continue;
        tickets.append(counterTicket(bill, counterColumn(local)));
    }
    // Newest first. The stable sort leaves tickets of the same millisecond in the order they were
    // added, so they don't trade places between two calls with the same data.
    std::stable_sort(tickets.begin(), tickets.end(),
                     [](const KdsTicket& a, const KdsTicket& b) { return a.createdAtMs > b.createdAtMs; });
    return tickets;
}

}  // namespace morvane
