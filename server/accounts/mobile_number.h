// A mobile number as the server keeps accounts by it, however a counter typed it: "98765 43210",
// "+91 98765 43210" and "9876543210" are one number.
#pragma once

#include <optional>
#include <string>

namespace morvane::server {

struct MobileNumber {
    std::string countryCode;  // digits only: "91"
    std::string national;     // without the country code: "9876543210"

    // None when the texts make no mobile number: for India ten digits after any "+91", "91" or
    // trunk 0, elsewhere 8 to 12 digits.
    static std::optional<MobileNumber> read(const std::string& countryCode, const std::string& mobile);

    std::string key() const { return "+" + countryCode + national; }  // "+919876543210"
    std::string masked() const;                                        // "98xxxxxx10"
};

}  // namespace morvane::server
