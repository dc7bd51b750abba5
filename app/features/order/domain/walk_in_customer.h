// The name a bill carries when the cashier named no customer.
#pragma once

#include <QString>

namespace morvane {

// Stored on the bill as it stands, in English, whatever the language of the screens.
inline const QString kWalkInCustomer = QStringLiteral("Walk-in Customer");

// A bill's customer as screens, receipts and reports show it: the walk-in name in the language
// of the screens, any other name as stored.
QString shownCustomerName(const QString& stored);

}  // namespace morvane
