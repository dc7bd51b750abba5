// Where the Reports screen reads its data: the repositories (a failure leaves that source empty,
// but for the stock movements') and the stores of the floor, the lots and the held carts (whose
// exceptions reach the screen).
#pragma once

#include <QList>

#include <expected>
#include <functional>
#include <vector>

#include "core/error/failure.h"
#include "features/billing/domain/held_ticket.h"
#include "features/customer/domain/customer_payment.h"
#include "features/customer/domain/customer_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_filters.h"

namespace morvane {

struct ReportSources {
    std::function<std::expected<QList<Bill>, Failure>(const BillPeriod&)> bills;
    std::function<std::expected<std::vector<Product>, Failure>()> products;
    std::function<std::expected<std::vector<Expense>, Failure>()> expenses;
    std::function<std::expected<QList<StockMovement>, Failure>(const BillPeriod&)> movements;
    std::function<std::expected<QList<CustomerPayment>, Failure>()> payments;
    std::function<std::expected<QList<CustomerDueSnapshot>, Failure>()> customerDues;
    std::function<std::expected<std::vector<PurchaseInvoice>, Failure>()> purchases;
    std::function<std::expected<std::vector<SupplierPayment>, Failure>()> supplierPayments;
    // The floor's sessions and those kept for the days of the period (and a little around it).
    std::function<QList<TableSession>(const BillPeriod&)> sessions;
    std::function<QList<DiningTable>()> tables;
    std::function<QList<StockLot>()> lotsOnHand;
    std::function<QList<HeldTicket>()> heldTickets;  // an exception here gives no held orders
};

// The bills a report of `filters` can read at `now`: its period, stretched to the cut-off day's.
BillPeriod reportBillPeriod(const ReportFilters& filters, const QDateTime& now);
bool covers(const BillPeriod& loaded, const BillPeriod& wanted);
// The period in stretches of at most seven days, newest first, together covering it exactly.
QList<BillPeriod> reportBillWeeks(const BillPeriod& period);

// Every source but the bills once, around the `bills` already read for `period`; the stock
// movements and table sessions of that period only. The movements' failure is the bundle's: an
// empty list would show as a period without movements, and the stock reports would count nothing
// without a word. Store exceptions pass through.
std::expected<ReportDataBundle, Failure> loadReportBundle(const ReportSources& sources,
                                                          const BillPeriod& period, QList<Bill> bills);

// What every customer owes, from the dues the bill store keeps beside the bills and their opening
// dues, as the customer list shows it; no bill is read.
std::expected<QList<CustomerDueSnapshot>, Failure> readCustomerDues(CustomerRepository& customers);

// A held ticket as the reports show it: trimmed names ("Item" for a blank one), rates after the
// line discount, and the ticket total after the bill discount, never below 0.
HeldOrderSnapshot heldOrderSnapshot(const HeldTicket& ticket);
double heldTicketTotal(const HeldTicket& ticket);

}  // namespace morvane
