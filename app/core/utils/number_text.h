// The one place where numbers become text and text becomes numbers, for money, quantities and files.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace morvane {

// The shortest text that reads back as the same double, with ".0" on whole numbers: 45.0 gives
// "45.0", 0.1 gives "0.1".
QString shortestNumberText(double value);

// Rounds to `decimals` places, halves away from zero, judged on the exact binary value:
// 0.125 gives 0.13 (0.125 is exact), 1.005 gives 1.00 (1.005 is stored just below), 10.125 gives 10.13.
double roundHalfAwayFromZero(double value, int decimals);

// roundHalfAwayFromZero as text with exactly `decimals` places: "0.13", "1.00".
QString fixedNumberText(double value, int decimals);

// A number from outside (a field, a file, the server): none unless the whole trimmed text is a
// finite decimal number. "1e308" is finite; "1e309", "nan" and "inf" are refused.
std::optional<double> parseFiniteNumber(QStringView text);

// A number from outside cut toward zero to a whole number (7.9 gives 7, -7.9 gives -7); none for
// NaN, infinities and values beyond the 64-bit integer range.
std::optional<std::int64_t> truncatedInteger(double value);

}  // namespace morvane
