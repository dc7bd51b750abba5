// Parsing and equality of big integers.
#include "stowbox/adapters/big_int.h"

#include <algorithm>

#include "stowbox/stowbox_error.h"

namespace stowbox {

BigInt::BigInt(std::string_view decimal) {
    const bool negative = decimal.starts_with('-');
    std::string_view digits = decimal.substr(negative ? 1 : 0);
    // all_of holds for an empty range, so "" and "-" need the check of their own.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw FormatError("Not a decimal integer: \"" + std::string(decimal) + "\".");
    // "007" loses two zeros; for "000" the search finds nothing, and the minimum, 2, keeps the
    // last zero.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    m_decimal = std::string(negative && digits != "0" ? "-" : "").append(digits);
}

// Comparing text is enough because the constructor leaves one spelling per number.
bool BigInt::equals(const Record& other) const {
    const auto* that = dynamic_cast<const BigInt*>(&other);
    return that && m_decimal == that->m_decimal;
}

}  // namespace stowbox
