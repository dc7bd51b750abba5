// The name a bill carries when the cashier named no customer.
#pragma once

#include <QString>

namespace morvane {

// Stored on the bill as it stands, in English, whatever the language of the screens; a screen or
// a receipt shows it in its own language.
inline const QString kWalkInCustomer = QStringLiteral("Walk-in Customer");

}  // namespace morvane
