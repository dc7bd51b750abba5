// The searchable list of saved customers that the checkout picks a buyer from.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/customer/domain/customer.h"

class QWidget;

namespace morvane {

// A customer matches an empty query, a query inside the lower-cased name or mobile, or the
// query's digits (blanks and dashes dropped) inside the mobile's match key.
bool customerMatches(const Customer& customer, const QString& query);

// Rises over `host` at 55 % of its height with the search field "customerSearch" focused and the
// rows in "customerList", in the order given; ends with the row tapped, or none when dismissed.
QCoro::Task<std::optional<Customer>> pickCustomer(QWidget* host, QList<Customer> customers);

}  // namespace morvane
