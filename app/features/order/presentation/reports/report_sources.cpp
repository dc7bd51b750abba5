/*
 * Gathers what the reports compute from into one bundle and works out which bills have to be read
 * for it. reportBillPeriod() gives the span, covers() tells whether bills already loaded are
 * enough, and reportBillWeeks() cuts the span into stretches for reading. The bills then go to
 * loadReportBundle(), which reads the other sources around them. readCustomerDues() and the held
 * ticket functions turn stored records into the snapshots the bundle carries.
 */
#include "features/order/presentation/reports/report_sources.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "features/order/domain/reports/report_engine.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane {

namespace {

// Gives an empty list both for a source that is not set and for one that fails, so the failure's
// message is lost here. Use it only where an empty list is an acceptable answer.
template <typename List, typename Read>
List orEmpty(const Read& read) {
    if (!read) return {};
    auto got = read();
    if (!got) return {};
    // A list of the bundle's own kind is taken over whole; 200,000 movements are not copied one by one.
    if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, List>)
        return std::move(*got);
    else
        return List(std::make_move_iterator(got->begin()), std::make_move_iterator(got->end()));
}

// Keeps a line discount within 0 to 100, so it can neither raise a price nor turn it negative.
double clampedPercent(double percent) { return std::clamp(percent, 0.0, 100.0); }

}  // namespace

BillPeriod reportBillPeriod(const ReportFilters& filters, const QDateTime& now) {
    // Takes the earlier start and the later end of the two spans. A period of 14 December from
    // midnight to midnight with a cut-off day from 04:00 to 04:00 gives 14 December 00:00 to 15
    // December 03:59:59.999.
    const ReportPeriod period = filters.dateRange(now);
    const ReportPeriod cutoff = ReportEngine::cutoffBounds(filters, now);
    const QDateTime end = std::max(period.second, cutoff.second);
    // The store's ends are both included; a report's end is left out.
    return {.from = std::min(period.first, cutoff.first), .to = end.addMSecs(-1)};
}

bool covers(const BillPeriod& loaded, const BillPeriod& wanted) {
    return loaded.from <= wanted.from && wanted.to <= loaded.to;
}

QList<BillPeriod> reportBillWeeks(const BillPeriod& period) {
    QList<BillPeriod> weeks;
    QDateTime to = period.to;
    while (to >= period.from) {
        // Both ends are included, hence the millisecond steps that keep a bill from falling into
        // two stretches or between them. For 5 to 14 December the first stretch is 8 to 14 and the
        // second 5 to 7, cut short by the period's start. A period that ends before it starts
        // gives no stretches.
        const QDateTime from = std::max(period.from, to.addDays(-7).addMSecs(1));
        weeks.append({.from = from, .to = to});
        to = from.addMSecs(-1);
    }
    return weeks;
}

std::expected<ReportDataBundle, Failure> loadReportBundle(const ReportSources& sources,
                                                          const BillPeriod& period, QList<Bill> bills) {
    ReportDataBundle bundle;
    bundle.bills = std::move(bills);
    bundle.products = orEmpty<QList<Product>>(sources.products);
    bundle.expenses = orEmpty<QList<Expense>>(sources.expenses);
    if (sources.movements) {
        std::expected<QList<StockMovement>, Failure> movements = sources.movements(period);
        // Leaves before the payments, dues and later sources are read; a source that is not set is
        // no failure and leaves the list empty.
        if (!movements)
            return std::unexpected(
                CacheFailure(QStringLiteral("Could not read stock movements. ") + movements.error().message));
        bundle.stockMovements = std::move(*movements);
    }
    for (const CustomerPayment& payment : orEmpty<QList<CustomerPayment>>(sources.payments))
        bundle.customerPayments.append({.customerMobile = payment.customerMobile,
                                        .amount = payment.amount,
                                        .paymentMode = payment.paymentMode,
                                        .note = payment.note,
                                        .createdAt = payment.createdAt});
    bundle.customerDues = orEmpty<QList<CustomerDueSnapshot>>(sources.customerDues);
    bundle.purchaseInvoices = orEmpty<std::vector<PurchaseInvoice>>(sources.purchases);
    bundle.supplierPayments = orEmpty<std::vector<SupplierPayment>>(sources.supplierPayments);
    if (sources.sessions) bundle.sessions = sources.sessions(period);
    if (sources.tables) bundle.tables = sources.tables();
    if (sources.lotsOnHand) bundle.lotsOnHand = sources.lotsOnHand();
    try {
        if (sources.heldTickets)
            for (const HeldTicket& ticket : sources.heldTickets()) bundle.heldOrders.append(heldOrderSnapshot(ticket));
    } catch (const std::exception&) {
        // Clearing also drops the tickets added before the exception, so a partial list is never
        // shown as the whole.
        bundle.heldOrders.clear();  // parked carts that cannot be read only leave their reports empty
    }
    return bundle;
}

std::expected<QList<CustomerDueSnapshot>, Failure> readCustomerDues(CustomerRepository& customers) {
    // All or nothing: the first failed read ends it, even when it is one customer's bills, so no
    // customer appears with a due but without the bills behind it.
    const std::expected<QList<Customer>, Failure> all = customers.getAll();
    if (!all) return std::unexpected(all.error());
    const std::expected<QHash<QString, CustomerLedgerSummary>, Failure> summaries = customers.getLedgerSummaries(*all);
    if (!summaries) return std::unexpected(summaries.error());
    QList<CustomerDueSnapshot> dues;
    dues.reserve(all->size());
    for (const Customer& customer : *all) {
        const double due = summaries->value(customer.id).due;
        CustomerDueSnapshot snapshot{.name = customer.name, .mobile = customer.mobile, .due = due,
                                     .openingDue = std::max(0.0, customer.openingDue)};
        // Amounts up to this threshold count as nothing owed, which spares a bill read for each
        // such customer.
        if (due > report_rules::kAmountPresent) {
            // Only what is owed is read: a customer's settled bills stay where they are.
            std::expected<QList<Bill>, Failure> owing = customers.getOwingBills(customer.mobile);
            if (!owing) return std::unexpected(owing.error());
            snapshot.owing = std::move(*owing);
        }
        dues.append(std::move(snapshot));
    }
    return dues;
}

double heldTicketTotal(const HeldTicket& ticket) {
    double sum = 0;
    // Two at 100 with 10% off and one at 50 give 180 + 50 = 230. A 10% bill discount then leaves
    // 207, while a flat 250 would leave -20 and is raised to 0.
    for (const HeldCartLine& line : ticket.lines)
        sum += line.price * line.quantity * (1 - clampedPercent(line.discountPercent) / 100);
    double discount = 0;
    if (ticket.discountType == DiscountType::percent) discount = ticket.discountValue * sum / 100;
    if (ticket.discountType == DiscountType::flat) discount = ticket.discountValue;
    return std::max(0.0, sum - discount);
}

HeldOrderSnapshot heldOrderSnapshot(const HeldTicket& ticket) {
    HeldOrderSnapshot snapshot{.label = ticket.label,
                               .createdAt = ticket.createdAt,
                               .customerName = ticket.customerName,
                               .customerMobile = ticket.customerMobile,
                               .total = heldTicketTotal(ticket),
                               .lines = {}};
    for (const HeldCartLine& line : ticket.lines) {
        const QString name = line.name.trimmed();
        // The rate carries the line discount only. The lines of a ticket with a bill discount
        // therefore add up to more than its total: 230 against 207 in a ticket of 230 with 10%
        // off.
        snapshot.lines.append({.name = name.isEmpty() ? QStringLiteral("Item") : name,
                               .qty = line.quantity,
                               .rate = line.price * (1 - clampedPercent(line.discountPercent) / 100)});
    }
    return snapshot;
}

}  // namespace morvane
