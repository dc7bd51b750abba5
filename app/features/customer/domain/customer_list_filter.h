// The customers list's search, filter chips and sorts over the loaded customers and their ledger
// summaries, its summary line, and what one customer's card says.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

#include "core/widgets/card_list_model.h"
#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_ledger_summary.h"

namespace morvane {

enum class CustomerFilter { all, due, settled, gstin };
enum class CustomerSort { name, due, newest };

inline constexpr CustomerFilter kCustomerFilters[] = {CustomerFilter::all, CustomerFilter::due,
                                                      CustomerFilter::settled, CustomerFilter::gstin};
inline constexpr CustomerSort kCustomerSorts[] = {CustomerSort::name, CustomerSort::due, CustomerSort::newest};

// "All", "Due", "Settled", "GSTIN"; "Name", "Highest due", "Newest" (English: the caller looks them up).
QString customerFilterLabel(CustomerFilter filter);
QString customerSortLabel(CustomerSort sort);

// The summary's due, or the opening due when the customer has no summary.
double customerDueOf(const Customer& customer, const QHash<QString, CustomerLedgerSummary>& summaries);

// Positions of the customers whose lower-case name, stored mobile, GSTIN or address holds the
// query (trimmed, any case; the notes are not searched) and that pass the filter, in the sort's
// order.
std::vector<int> visibleCustomers(const QList<Customer>& customers, const QHash<QString, CustomerLedgerSummary>& summaries,
                                  const QString& query, CustomerFilter filter, CustomerSort sort);

// "3 customers · Due ₹450" (through the text lookup); the count alone when nothing is due.
QString customersSummaryLine(int count, double totalDue);

// The name with a "QR order" tag for a QR guest, the mobile and the latest QR order; "Due ₹…" in
// the due colour or "Settled" in teal; an edit button.
CardRow customerCard(const Customer& customer, double due);

}  // namespace morvane
