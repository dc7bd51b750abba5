// The mobile number as the sign-in and sign-up screens take it: the check before a code is sent,
// and how a typed number is grouped for reading.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

inline constexpr int kIndianMobileDigits = 10;

// The message to show when the typed number cannot be sent, none when it can. Only the digits
// count: for "91" ten of them, the first 6 to 9; for any other code 8 to 12.
std::optional<QString> mobileNumberProblem(const QString& countryCode, const QString& typed);

// Digits grouped as five, a blank and the rest ("98765 43210"); five or fewer stay as they are.
QString groupedFiveAndRest(const QString& digits);

// What the grouped Indian field shows after any edit, a paste included: its first ten digits,
// grouped; everything that is no digit is dropped.
QString groupedIndianMobile(const QString& edited);

// The number the code page names: the server's masked form when it gave one (with the dial prefix
// in front unless it already starts with "+"), else the prefix and the typed digits, grouped.
QString otpPhoneLabel(const std::optional<QString>& maskedPhone, const QString& dialPrefix,
                      const QString& typedMobile);

}  // namespace morvane
