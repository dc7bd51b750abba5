// A mobile number as the demo server keeps it, however the program typed it: "98765 43210",
// "+91 98765 43210" and "9876543210" are one number.
#pragma once

#include <QString>

#include <optional>

namespace morvane::demo {

struct DemoMobile {
    QString countryCode;  // digits only: "91"
    QString national;     // the number without its country code: "9876543210"

    // Reads "country_code" and "mobile" as a call sent them; none when they make no mobile number:
    // for India ten digits after any "+91", "91" or trunk 0, elsewhere 8 to 12 digits.
    static std::optional<DemoMobile> read(const QString& countryCode, const QString& mobile);

    QString key() const { return u'+' + countryCode + national; }  // "+919876543210"
    QString masked() const;                                       // "98xxxxxx10"

    friend bool operator==(const DemoMobile&, const DemoMobile&) = default;
};

}  // namespace morvane::demo
