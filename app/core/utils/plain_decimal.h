// Numbers typed into money and quantity fields: plain decimals only, within a size a shop can mean.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

struct PlainDecimalRules {
    double maxMagnitude;       // a larger figure is a slip of the keyboard, not an amount
    bool dropCommas = false;  // thousands separators ("1,250.50") are read without them
};

// The value of trimmed text of the form 12, -3, 12.5, .5 or 12. (an optional sign, digits and at
// most one point); none for anything else, exponents ("1e308"), "NaN" and "Infinity" included,
// and for values beyond the rules' size.
std::optional<double> parsePlainDecimal(const QString& text, const PlainDecimalRules& rules);

// The rules of rupee fields and of quantity fields.
PlainDecimalRules moneyEntry();
PlainDecimalRules quantityEntry();

}  // namespace morvane
