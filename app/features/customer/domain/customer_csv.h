// The customer CSV file: the export of the customers a list shows with their ledger figures, and
// the import that matches each row with a stored customer by id or by phone key. Pure: stores
// nothing.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_ledger_summary.h"

namespace morvane {

struct CustomerCsvChange {
    Customer customer;
    bool isNew = false;  // its id was not among the customers known before the import

    friend bool operator==(const CustomerCsvChange&, const CustomerCsvChange&) = default;
};

struct CustomerCsvImport {
    QList<CustomerCsvChange> changes;  // one per customer id, in the order each was first met
    QStringList errors;                // one per rejected row, unreadable number or guessed one, in row order

    int added() const;
    int updated() const;
};

class CustomerCsv final {
public:
    CustomerCsv() = delete;

    // The export's header cells, in column order.
    static const QStringList& headers();
    // One row per customer, in the given order, with its summary of `summaries` (by id), or
    // nothing billed and its opening due when it has none there.
    static QString exportText(const QList<Customer>& customers, const QHash<QString, CustomerLedgerSummary>& summaries);
    // `existing`: the customers the screen has loaded; `now`: the creation and change time of every
    // customer of the import.
    static CustomerCsvImport importText(const QString& text, const QList<Customer>& existing, const QDateTime& now);

    // A header cell as the alias table looks it up: "Mobile No." is "mobile_no".
    static QString normalisedHeader(const QString& cell);
};

}  // namespace morvane
