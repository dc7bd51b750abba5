/*
 * Answers questions about a sitting by walking its order lines and kitchen tickets on every call,
 * so no stored total can go stale when the lists change. Kitchen questions pass downwards: the
 * session methods drop cancelled tickets and leave the counting to the per-ticket functions below,
 * which look at line statuses alone and would count a cancelled ticket's lines too.
 */
#include "features/restaurant/domain/table_session.h"

#include <algorithm>

#include "core/billing/qty.h"

namespace morvane {

namespace {

int linesIn(const KotTicket& ticket, auto matches) {
    return int(std::ranges::count_if(ticket.lines, [&](const KotTicketLine& line) { return matches(line.prepStatus); }));
}

}  // namespace

bool TableSession::hasItems() const {
    return std::ranges::any_of(lines, [](const TableOrderLine& line) { return line.quantity > 0; });
}

bool TableSession::hasPendingKot() const {
    return std::ranges::any_of(lines, &TableOrderLine::hasPendingKot);
}

double TableSession::pendingKotItemCount() const {
    double count = 0;
    // Each line is held at zero or above before adding, so one sent beyond its quantity cannot
    // hide another's pending units: 2 ordered with 3 sent, beside 4 ordered with 1 sent, gives 3,
    // not 2.
    for (const TableOrderLine& line : lines) count += std::max(0.0, line.quantity - line.kotSentQty);
    return Qty::roundThousandths(count);
}

double TableSession::subtotal() const {
    double sum = 0;
    for (const TableOrderLine& line : lines) sum += line.price * line.quantity;
    return sum;
}

std::chrono::milliseconds TableSession::elapsed(const QDateTime& now) const {
    return std::chrono::milliseconds(openedAt.msecsTo(closedAt.value_or(now)));
}

int TableSession::nextKotNumber() const {
    int highest = 0;
    // Cancelled tickets count as well: with 1, 2 and a cancelled 3 the next is 4, and a session
    // without tickets starts at 1.
    for (const KotTicket& ticket : kots) highest = std::max(highest, ticket.kotNumber);
    return highest + 1;
}

int TableSession::kitchenReadyLineCount() const {
    int count = 0;
    for (const KotTicket& ticket : kots)
        if (ticket.printStatus != KotPrintStatus::cancelled) count += readyPrepCount(ticket);
    return count;
}

bool TableSession::hasKitchenReady() const {
    return std::ranges::any_of(kots, [](const KotTicket& ticket) {
        return ticket.printStatus != KotPrintStatus::cancelled && hasReadyWaitingPickup(ticket);
    });
}

int readyPrepCount(const KotTicket& ticket) {
    return linesIn(ticket, [](KotPrepStatus s) { return s == KotPrepStatus::ready; });
}

int servedPrepCount(const KotTicket& ticket) {
    return linesIn(ticket, [](KotPrepStatus s) { return s == KotPrepStatus::served; });
}

int pendingPrepCount(const KotTicket& ticket) {
    return linesIn(ticket, [](KotPrepStatus s) { return s == KotPrepStatus::pending || s == KotPrepStatus::preparing; });
}

bool allLinesReadyOrServed(const KotTicket& ticket) {
    // A ticket without lines is not done, although 0 would equal 0; of three lines, one ready and
    // two served pass.
    return !ticket.lines.isEmpty() && readyPrepCount(ticket) + servedPrepCount(ticket) == ticket.lines.size();
}

bool hasReadyWaitingPickup(const KotTicket& ticket) {
    return readyPrepCount(ticket) > 0;
}

bool hasFailedPrinterJob(const KotTicket& ticket) {
    return std::ranges::any_of(ticket.printerJobs,
                               [](const KotPrinterJob& job) { return job.printStatus == KotPrintStatus::failed; });
}

}  // namespace morvane
