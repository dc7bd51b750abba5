// An integer of any size, held as its decimal text.
#pragma once

#include <string>
#include <string_view>

#include "stowbox/registry/record.h"

namespace stowbox {

class BigInt final : public Record {
public:
    // An optional '-' and one or more digits; anything else raises FormatError. The text is kept
    // in its shortest form ("-007" becomes "-7", "-0" becomes "0") so equal numbers are equal.
    explicit BigInt(std::string_view decimal);

    const std::string& decimal() const { return m_decimal; }

    bool equals(const Record& other) const override;
    std::string toString() const override { return m_decimal; }

private:
    std::string m_decimal;
};

}  // namespace stowbox
