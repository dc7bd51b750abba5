/*
 * Sums each side into an aggregate keyed by product and trimmed note, then pairs the two sides key
 * by key into lines. The kitchen side comes from the session's tickets, the other from a bill or
 * from the session's order lines, and both comparisons run through the same pairing. Quantities
 * are rounded at every addition, so equal amounts reached by different sums still match within
 * half a thousandth. Nothing is kept between calls.
 */
#include "features/restaurant/domain/kot_tally.h"

#include <algorithm>
#include <cmath>

#include "core/billing/qty.h"

namespace morvane {

namespace {

// Quantities are kept to the thousandth; sums of them differ by binary noise only.
constexpr double kHalfThousandth = 0.0005;

// The item's entry, named after this line; the caller adds the quantity.
KotTallyEntry& entryFor(KotTallyAggregate& into, const QString& productId, const QString& name, const QString& note) {
    // The reference points into the aggregate's hash, so use it before another entry is added.
    // Name and note are overwritten each time, which leaves those of the last line.
    KotTallyEntry& entry = into.entry(KotTallyAggregate::keyOf(productId, note));
    entry.name = name;
    entry.note = note;
    entry.productId = productId;
    return entry;
}

void add(KotTallyAggregate& into, const QString& productId, const QString& name, const QString& note,
         double quantity) {
    KotTallyEntry& entry = entryFor(into, productId, name, note);
    // Rounding the running sum, not just the end result, keeps binary noise from building up: 0.4
    // and then 0.35 give 0.75.
    entry.qty = Qty::roundThousandths(entry.qty + quantity);
}

// A void ticket is marked cancelled, so it is not counted here although aggregateKot subtracts its
// quantities.
int liveTicketCount(const TableSession& session) {
    return int(std::ranges::count_if(
        session.kots, [](const KotTicket& ticket) { return ticket.printStatus != KotPrintStatus::cancelled; }));
}

KotTallyResult compare(const TableSession& session, const KotTallyAggregate& other, const QString& label) {
    const KotTallyAggregate kitchen = KotTally::aggregateKot(session);
    // A copy, since the other side's own keys are appended. Kitchen items come first in their
    // order, then those found only on the other side, so no key appears twice.
    QList<QString> keys = kitchen.keys();
    for (const QString& key : other.keys())
        if (!kitchen.find(key)) keys.append(key);

    KotTallyResult result{.kotCount = liveTicketCount(session), .label = label};
    for (const QString& key : keys) {
        const KotTallyEntry* sent = kitchen.find(key);
        const KotTallyEntry* compared = other.find(key);
        // Each key came from at least one side, so `compared` is set whenever `sent` is null. With
        // both present the kitchen's name and note are shown.
        const KotTallyEntry& named = sent ? *sent : *compared;
        result.lines.append({.name = named.name,
                             .note = named.note,
                             .kotQty = sent ? sent->qty : 0,
                             .compareQty = compared ? compared->qty : 0});
    }
    // Character codes, so upper case sorts before lower case.
    std::ranges::stable_sort(result.lines, [](const KotTallyLine& a, const KotTallyLine& b) {
        if (a.isMatched() != b.isMatched()) return !a.isMatched();
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return result;
}

}  // namespace

QString KotTallyAggregate::keyOf(const QString& productId, const QString& note) {
    // Only the key is trimmed: " less sugar " and "less sugar" meet in one entry, while the
    // entry's note stays as written.
    return productId + QLatin1Char('|') + note.trimmed();
}

KotTallyEntry& KotTallyAggregate::entry(const QString& key) {
    auto found = m_entries.find(key);
    // The key list and the hash grow together here, because the hash alone has no dependable
    // order.
    if (found == m_entries.end()) {
        m_keys.append(key);
        found = m_entries.insert(key, KotTallyEntry{});
    }
    return *found;
}

// Null for an unknown key, and nothing is inserted. The pointer holds only until the aggregate
// next changes.
const KotTallyEntry* KotTallyAggregate::find(const QString& key) const {
    const auto found = m_entries.constFind(key);
    return found == m_entries.cend() ? nullptr : &*found;
}

bool KotTallyLine::isMatched() const {
    // 0.4 against 0.395 differs by 0.005 and is a mismatch; noise far below 0.0005 is not.
    return std::fabs(kotQty - compareQty) < kHalfThousandth;
}

double KotTallyResult::totalKotQty() const {
    double total = 0;
    for (const KotTallyLine& line : lines) total += line.kotQty;
    return Qty::roundThousandths(total);
}

double KotTallyResult::totalCompareQty() const {
    double total = 0;
    for (const KotTallyLine& line : lines) total += line.compareQty;
    return Qty::roundThousandths(total);
}

int KotTallyResult::mismatchCount() const {
    return int(std::ranges::count_if(lines, [](const KotTallyLine& line) { return !line.isMatched(); }));
}

bool KotTallyResult::isBalanced() const {
    return mismatchCount() == 0;
}

KotTallyResult KotTally::vsBill(const TableSession& session, const Bill& bill) {
    return compare(session, aggregateBill(bill), QStringLiteral("Bill"));
}

KotTallyResult KotTally::vsOrder(const TableSession& session) {
    return compare(session, aggregateSessionLines(session), QStringLiteral("Order"));
}

// What the kitchen was told to make: the live tickets' quantities less those a void ticket told
// it to stop, so a sent line voided and billed the less matches its bill. A ticket cancelled
// whole counts nothing.
KotTallyAggregate KotTally::aggregateKot(const TableSession& session) {
    KotTallyAggregate sent;
    for (const KotTicket& ticket : session.kots) {
        // A void ticket is cancelled too, so `voidsSent` has to be tested or its quantities would
        // be skipped. With 3 sent and 2 voided the item stands at 1; with all voided it stays
        // listed at 0.
        if (ticket.printStatus == KotPrintStatus::cancelled && !ticket.voidsSent) continue;
        const double sign = ticket.voidsSent ? -1 : 1;
        for (const KotTicketLine& line : ticket.lines)
            add(sent, line.productId, line.name, line.note, sign * line.quantity);
    }
    return sent;
}

KotTallyAggregate KotTally::aggregateBill(const Bill& bill) {
    KotTallyAggregate billed;
    for (const BillLineItem& line : bill.items) {
        if (line.quantity <= 0) continue;
        KotTallyEntry& entry = entryFor(billed, line.productId, line.name, line.note);
        // For a counted unit, 0.5 becomes 1 and the next 0.5 makes 1.5, then 2. Rounding only the
        // final sum would give 1.
        entry.qty = Qty::round(line.unit, entry.qty + line.quantity);
    }
    return billed;
}

KotTallyAggregate KotTally::aggregateSessionLines(const TableSession& session) {
    KotTallyAggregate ordered;
    // An order line lowered to nothing adds no item. If the kitchen was sent it, its key still
    // comes from the tickets and the line shows 0 on this side.
    for (const TableOrderLine& line : session.lines)
        if (line.quantity >= kHalfThousandth) add(ordered, line.productId, line.name, line.note, line.quantity);
    return ordered;
}

}  // namespace morvane
