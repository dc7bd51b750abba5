// The countries whose numbers the sign-in and sign-up screens take, with how each is shown.
#pragma once

#include <QString>

#include <array>

namespace morvane {

struct DialCountry {
    QString code;        // "91", as the server wants it
    QString dialPrefix;  // "+91"
    QString flag;        // "🇮🇳"
    QString name;        // "India"
};

// In the order the screens offer them; India first.
const std::array<DialCountry, 4>& dialCountries();
// The entry of that code; India's for any code not in the list.
const DialCountry& dialCountryOf(const QString& code);

}  // namespace morvane
