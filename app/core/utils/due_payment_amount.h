// The amount typed for money paid against a due (a customer's dues, a supplier's): taken only as
// typed. Whatever the stores would not record as typed is refused with the reason, since they
// record only the part of a payment that settles dues and would drop paise past the second place.
#pragma once

#include <QString>

#include <expected>

namespace morvane {

// Rupees and paise from `typed` (trimmed, no thousands separators, at most two decimals), above 0
// and not above `outstanding` as shown, to two decimals; else the words to show, in the shop's
// language.
std::expected<double, QString> paymentAgainstDue(const QString& typed, double outstanding);

// `outstanding` as the amount field starts with it: two decimals, written so it reads back.
QString dueAmountFieldText(double outstanding);

}  // namespace morvane
