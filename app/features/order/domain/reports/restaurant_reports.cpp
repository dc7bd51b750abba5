// Restaurant reports.
#include "features/order/domain/reports/restaurant_reports.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

#include "core/billing/qty.h"
#include "core/utils/number_text.h"
#include "features/order/domain/reports/keyed_totals.h"
#include "features/restaurant/domain/kot_tally.h"
#include "features/restaurant/domain/kot_ticket_json.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// Whole minutes, cut toward zero: 59 seconds are 0, 61 are 1.
qint64 minutesOf(std::chrono::milliseconds length) {
    return std::chrono::duration_cast<std::chrono::minutes>(length).count();
}

// Negative when `to` lies before `from`. Each stretch is cut to whole minutes on its own, so two
// sittings of 90 seconds add up to 2 minutes, not 3.
qint64 minutesBetween(const QDateTime& from, const QDateTime& to) {
    return minutesOf(std::chrono::milliseconds(from.msecsTo(to)));
}

QString oneDecimal(double value) {
    return fixedNumberText(value, 1);
}

QString minutesText(double minutes) {
    return oneDecimal(minutes) + QStringLiteral(" min");
}

// Voided bills are dropped here for both the waiter and the table usage reports, so neither needs
// a check of its own.
bool isDineIn(const Bill& bill) {
    return !bill.isVoided && bill.isDineIn();
}

// A session with no closing time is in no period. The test for it must come first, as the time is
// dereferenced right after.
bool closedIn(const TableSession& session, const ReportPeriod& period) {
    return session.closedAt && inPeriod(*session.closedAt, period);
}

// Rounded once after adding, so that binary residue does not reach the report: 0.1 + 0.2 is shown
// as 0.3, not 0.30000000000000004.
double itemCount(const TableSession& session) {
    double items = 0;
    for (const TableOrderLine& line : session.lines) items += line.quantity;
    return Qty::roundThousandths(items);
}

// Counts the lines whatever the ticket's print status; a caller that wants cancelled tickets left
// out must skip them itself.
double itemCount(const KotTicket& ticket) {
    double items = 0;
    for (const KotTicketLine& line : ticket.lines) items += line.quantity;
    return Qty::roundThousandths(items);
}

}  // namespace

// The list holds pointers into `sessions`, which must stay unchanged until the rows are built.
// Sessions are picked by status alone and shown with the latest opened first; equal opening times
// keep their input order.
ReportResult runningOrdersReport(const QList<TableSession>& sessions, const QDateTime& now) {
    std::vector<const TableSession*> open;
    for (const TableSession& session : sessions)
        if (session.status == TableSessionStatus::open) open.push_back(&session);
    std::stable_sort(open.begin(), open.end(),
                     [](const TableSession* a, const TableSession* b) { return b->openedAt < a->openedAt; });

    ReportResult result{.type = ReportType::runningOrders,
                        .columns = {"Table", "Waiter", "Guests", "Items", QStringLiteral("Bill ₹"), "Elapsed", "Opened"}};
    double total = 0;
    for (const TableSession* session : open) {
        total += session->subtotal();
        result.rows.append({session->tableLabel, orDash(session->waiterName), count(session->guestCount),
                            Qty::format(itemCount(*session)), money(session->subtotal()),
                            QString::number(minutesOf(session->elapsed(now))) + QLatin1Char('m'),
                            dt(session->openedAt)});
    }
    result.summary.set("Open tables", count(result.rows.size()));
    result.summary.set("Open bill total", money(total));
    return result;
}

ReportResult tableOccupancyReport(const QList<DiningTable>& tables) {
    // Indexed by the number of the status, so every TableStatus value must be below 5. A further
    // status needs a larger array and a place in the rows below, or its tables would show up only
    // in the total.
    std::array<qsizetype, 5> byStatus{};
    for (const DiningTable& table : tables) ++byStatus[std::size_t(table.status)];
    const auto tablesIn = [&](TableStatus status) { return byStatus[std::size_t(status)]; };
    // An occupied table and one with a running order are both "Running" on the floor: one row
    // counts them together, as the floor's Running chip does, where two rows of one name left
    // the reader to guess which was which.
    const std::array<std::pair<const char*, qsizetype>, 4> kRows{
        {{"Available", tablesIn(TableStatus::available)},
         {"Running", tablesIn(TableStatus::occupied) + tablesIn(TableStatus::runningOrder)},
         {"Reserved", tablesIn(TableStatus::reserved)},
         {"Cleaning", tablesIn(TableStatus::cleaning)}}};
    ReportResult result{.type = ReportType::tableOccupancy, .columns = {"Status", "Count"}};
    for (const auto& [label, tableCount] : kRows) result.rows.append({QString::fromLatin1(label), count(tableCount)});
    // Reserved tables count as taken, while those being cleaned do not: one occupied, one running
    // and one reserved out of four tables give 75.0.
    const qsizetype taken = tablesIn(TableStatus::occupied) + tablesIn(TableStatus::runningOrder) +
                            tablesIn(TableStatus::reserved);
    result.summary.set("Total tables", count(tables.size()));
    // With no tables the division would be 0 / 0, so the figure is set to 0.0 instead.
    result.summary.set("Occupancy %", oneDecimal(tables.isEmpty() ? 0.0 : double(taken) / double(tables.size()) * 100));
    return result;
}

// Groups dine-in bills by waiter and ranks the groups by sales. No period is applied here: the
// caller's choice of bills decides it.
ReportResult waiterSalesReport(const BillRefs& bills) {
    struct Waiter {
        QString name;
        qsizetype invoices = 0;
        qint64 guests = 0;
        double sales = 0;
    };
    KeyedTotals<Waiter> waiters;
    for (const Bill* bill : bills) {
        if (!isDineIn(*bill)) continue;
        // Trimming before the name becomes the key puts "Ravi " and "Ravi" in one row, and sends a
        // name of blanks only to "Unassigned".
        QString name = bill->waiterName.trimmed();
        if (name.isEmpty()) name = QStringLiteral("Unassigned");
        Waiter& waiter = waiters.at(name, Waiter{.name = name});
        ++waiter.invoices;
        waiter.guests += bill->guestCount;
        waiter.sales += bill->total;
    }
    // By the sales as they are shown, so two waiters a fraction of a paisa apart rank as equals.
    struct Shown {
        const Waiter* waiter;
        QString sales;
        double cents;
    };
    std::vector<Shown> shown;
    double total = 0;
    for (const Waiter& waiter : waiters.records()) {
        const QString sales = money(waiter.sales);
        shown.push_back({&waiter, sales, sales.toDouble()});
        // Adds the unrounded sales, so the total can differ slightly from the sum of the rounded
        // rows.
        total += waiter.sales;
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return b.cents < a.cents; });

    ReportResult result{.type = ReportType::waiterSales,
                        .columns = {"Waiter", "Invoices", "Guests", QStringLiteral("Sales ₹")}};
    for (const Shown& row : shown)
        result.rows.append({row.waiter->name, count(row.waiter->invoices), QString::number(row.waiter->guests),
                            row.sales});
    result.summary.set("Waiters", count(result.rows.size()));
    result.summary.set("Total sales", money(total));
    return result;
}

// Fills one set of rows from two sources that meet by key: bills give turns and sales, then
// sessions add minutes. A table with minutes but no counted bill still gets a row, with 0 turns; a
// bill known only by table id gets a row apart from the labelled one.
ReportResult tableUsageReport(const BillRefs& bills, const QList<TableSession>& sessions,
                              const ReportFilters& filters, const QDateTime& now) {
    struct Table {
        QString key;
        qsizetype turns = 0;
        double sales = 0;
        qint64 minutes = 0;
    };
    const ReportPeriod period = filters.dateRange(now);
    KeyedTotals<Table> tables;
    for (const Bill* bill : bills) {
        if (!isDineIn(*bill) || !inPeriod(bill->createdAt, period)) continue;
        // A bill without its table's label is known by the table's id only.
        const QString key = bill->tableLabel.isEmpty() ? bill->tableId : bill->tableLabel;
        // A dine-in bill with neither label nor id cannot be given to a table, so it adds no turn
        // and no sales.
        if (key.isEmpty()) continue;
        Table& table = tables.at(key, Table{.key = key});
        ++table.turns;
        table.sales += bill->total;
    }
    for (const TableSession& session : sessions) {
        // Goes by the closing time, whereas the bills above go by their creation time. A sitting
        // closed the day before its bill therefore gives a turn today but no minutes.
        if (session.status != TableSessionStatus::billed || !closedIn(session, period)) continue;
        tables.at(session.tableLabel, Table{.key = session.tableLabel}).minutes +=
            minutesBetween(session.openedAt, *session.closedAt);
    }
    // The records are sorted in place, which is why this comes after the last lookup by key.
    std::vector<Table>& rows = tables.records();
    std::stable_sort(rows.begin(), rows.end(), [](const Table& a, const Table& b) { return b.turns < a.turns; });

    ReportResult result{.type = ReportType::tableUsage,
                        .columns = {"Table", "Turns", QStringLiteral("Sales ₹"), "Dine minutes"}};
    qsizetype turns = 0;
    for (const Table& table : rows) {
        turns += table.turns;
        result.rows.append({table.key, count(table.turns), money(table.sales),
                            QString::number(table.minutes) + QLatin1Char('m')});
    }
    result.summary.set("Tables used", count(result.rows.size()));
    result.summary.set("Total turns", count(turns));
    return result;
}

ReportResult avgDiningTimeReport(const QList<TableSession>& sessions, const ReportFilters& filters,
                                 const QDateTime& now) {
    struct Table {
        QString label;
        qsizetype sessions = 0;
        qint64 minutes = 0;
    };
    const ReportPeriod period = filters.dateRange(now);
    KeyedTotals<Table> tables;
    qsizetype taken = 0;
    qint64 minutes = 0;
    for (const TableSession& session : sessions) {
        // Wider than the table usage report, which takes billed sessions only: a sitting closed
        // without a bill still took dining time. Open and cancelled ones are left out.
        const bool ended = session.status == TableSessionStatus::billed || session.status == TableSessionStatus::closed;
        if (!ended || !closedIn(session, period)) continue;
        const qint64 sat = minutesBetween(session.openedAt, *session.closedAt);
        Table& table = tables.at(session.tableLabel, Table{.label = session.tableLabel});
        ++table.sessions;
        table.minutes += sat;
        ++taken;
        minutes += sat;
    }
    ReportResult result{.type = ReportType::avgDiningTime, .columns = {"Table", "Sessions", "Avg time"}};
    // A record is made only together with its first sitting, so `sessions` is at least 1 here and
    // the division needs no guard, unlike the overall one below.
    for (const Table& table : tables.records())
        result.rows.append({table.label, count(table.sessions), minutesText(double(table.minutes) / double(table.sessions))});
    result.summary.set("Sessions", count(taken));
    // Weighted by sittings, not a mean of the table averages: 45, 90, 30 and 30 minutes give 195 /
    // 4 = 48.75, shown as 48.8, even if two of them belong to one table.
    result.summary.set("Overall avg", minutesText(taken == 0 ? 0.0 : double(minutes) / double(taken)));
    return result;
}

// Works in three passes: find the latest live bill of each session, note which ticket ids live
// sessions hold, then build one row per ticket in the period. Rows are sorted at the end, because
// tickets of different sessions overlap in time.
ReportResult kotHistoryReport(const QList<TableSession>& sessions, const QList<Bill>& bills,
                              const ReportFilters& filters, const QDateTime& now) {
    QHash<QString, const Bill*> latestBill;
    for (const Bill& bill : bills) {
        if (bill.sessionId.isEmpty() || bill.isVoided) continue;
        // A new key starts as a null pointer, and the reference lets the line below replace it in
        // place. Of two bills with the same time, the first in the list stays.
        const Bill*& latest = latestBill[bill.sessionId];
        if (!latest || latest->createdAt < bill.createdAt) latest = &bill;
    }

    struct Ticket {
        qint64 atMs;  // sorting by the number, not the date-time, keeps a year of tickets quick
        QStringList row;
    };
    const ReportPeriod period = filters.dateRange(now);
    const qint64 fromMs = period.first.toMSecsSinceEpoch(), untilMs = period.second.toMSecsSinceEpoch();
    std::vector<Ticket> tickets;
    QSet<QString> mismatched;
    double fired = 0;
    qsizetype cancelled = 0, failed = 0;
    // A session cancelled by a merge keeps the tickets the merged session holds too: each is
    // counted once, with the session it is billed from.
    QSet<QString> heldByLiveSessions;
    for (const TableSession& session : sessions)
        if (session.status != TableSessionStatus::cancelled)
            for (const KotTicket& ticket : session.kots)
                if (!ticket.id.isEmpty()) heldByLiveSessions.insert(ticket.id);
    for (const TableSession& session : sessions) {
        const Bill* bill = latestBill.value(session.id, nullptr);
        std::optional<QString> tally;  // the whole session's, worked out at its first billed ticket
        const bool cancelledSession = session.status == TableSessionStatus::cancelled;
        for (const KotTicket& ticket : session.kots) {
            // Tickets without an id are never in the set, so those of a cancelled session are
            // still listed. Only a ticket known to be held elsewhere is skipped.
            if (cancelledSession && heldByLiveSessions.contains(ticket.id)) continue;
            const qint64 atMs = ticket.createdAt.toMSecsSinceEpoch();
            // The ticket's own time decides, not the session's. The start belongs to the period
            // and the end does not, so a ticket exactly at `untilMs` is left out.
            if (atMs < fromMs || atMs >= untilMs) continue;
            const double qty = itemCount(ticket);
            const bool isCancelled = ticket.printStatus == KotPrintStatus::cancelled;
            // One failed printer job is enough, even if the ticket's own status says printed. The
            // "Print" column still shows that status, so the failed count can exceed the rows
            // marked failed.
            const bool printFailed = ticket.printStatus == KotPrintStatus::failed || hasFailedPrinterJob(ticket);
            // Cancelled tickets are included: "Items fired" covers every listed ticket, and
            // "Cancelled" counts how many of them were called off.
            fired += qty;
            cancelled += isCancelled;
            failed += printFailed;
            QString tallyText;
            // A cancelled ticket never shows a tally, even when its session has a bill. It reads
            // OPEN while the session is open and a dash afterwards.
            if (!bill || isCancelled) {
                tallyText = session.status == TableSessionStatus::open ? QStringLiteral("OPEN") : orDash({});
            } else {
                if (!tally) {
                    // Compares the whole session with the bill, including tickets outside the
                    // period, so all the billed tickets of a session show the same text.
                    const KotTallyResult against = KotTally::vsBill(session, *bill);
                    tally = against.isBalanced() ? QStringLiteral("OK")
                                                 : QStringLiteral("MISMATCH %1").arg(against.mismatchCount());
                    // Reached only through a listed, uncancelled ticket, so a session whose
                    // tickets all fall outside the period is not counted as a mismatch.
                    if (!against.isBalanced()) mismatched.insert(session.id);
                }
                tallyText = *tally;
            }
            // With no live bill the number kept on the session is used, so a table whose only bill
            // was voided still shows that number, but no tally.
            const QString billNo = bill ? bill->billNo : orDash(session.billNo.value_or(QString()));
            tickets.push_back({atMs,
                               {dt(ticket.createdAt),
                                QStringLiteral("KOT #%1").arg(ticket.kotNumber, 4, 10, QLatin1Char('0')),
                                session.tableLabel, orDash(session.waiterName), Qty::format(qty),
                                kotPrintStatusName(ticket.printStatus), billNo, tallyText}});
        }
    }
    // Latest first; tickets of the same millisecond keep the order of their sessions and of the
    // tickets within them.
    std::stable_sort(tickets.begin(), tickets.end(), [](const Ticket& a, const Ticket& b) { return b.atMs < a.atMs; });

    ReportResult result{.type = ReportType::kotHistory,
                        .columns = {"Time", "KOT", "Table", "Waiter", "Qty", "Print", "Bill", "Tally"}};
    result.rows.reserve(qsizetype(tickets.size()));
    for (Ticket& ticket : tickets) result.rows.append(std::move(ticket.row));
    result.summary.set("KOT tickets", count(result.rows.size()));
    result.summary.set("Items fired", Qty::format(Qty::roundThousandths(fired)));
    result.summary.set("Cancelled", count(cancelled));
    result.summary.set("Print failed", count(failed));
    result.summary.set("Sessions with mismatch", count(mismatched.size()));
    return result;
}

}  // namespace morvane::reports
