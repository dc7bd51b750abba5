// Amounts as India writes them: the last three digits, then pairs, "₹12,34,567.50".
#pragma once

#include <QString>
#include <QStringView>

namespace morvane {

// `amount` rounded once to `decimals` places (as fixedNumberText rounds) and grouped by thousand,
// lakh and crore: 1234567.5 gives "12,34,567.50", -1500 with no decimals gives "-1,500".
QString groupedAmountText(double amount, int decimals = 2);

// groupedAmountText after the rupee sign, the sign of a negative amount first: "₹12,34,567.50",
// "-₹250.00". For a text whose own words carry the sign ("₹{amount}"), fill in groupedAmountText.
QString moneyText(double amount, int decimals = 2);

// Plain decimal text already written ("-1234567.50", "2500") with its whole part grouped; any
// other text (a name, "12%", "1e+21") comes back as it is.
QString groupedDecimalText(QStringView plain);

}  // namespace morvane
