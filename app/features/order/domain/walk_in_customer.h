// The name a bill carries when the cashier named no customer.
#pragma once

#include <QString>

namespace morvane {

// Stored on the bill as it stands, in English, whatever the language of the screens.
inline const QString kWalkInCustomer = QStringLiteral("Walk-in Customer");
// A table's guests when the staff named no one, stored in English the same way.
inline const QString kDineInGuest = QStringLiteral("Dine-in Guest");

// A bill's customer as screens, receipts and reports show it: the walk-in and the dine-in names
// in the language of the screens, any other name as stored.
QString shownCustomerName(const QString& stored);

}  // namespace morvane
