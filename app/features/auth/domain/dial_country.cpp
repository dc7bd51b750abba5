/*
 * Keeps the dial countries in one list that is built on first use, and finds an entry by scanning
 * that list, so both functions hand out references into the same storage.
 */
#include "features/auth/domain/dial_country.h"

namespace morvane {

const std::array<DialCountry, 4>& dialCountries() {
    static const std::array<DialCountry, 4> countries = {
        DialCountry{QStringLiteral("91"), QStringLiteral("+91"), QStringLiteral("🇮🇳"), QStringLiteral("India")},
        DialCountry{QStringLiteral("1"), QStringLiteral("+1"), QStringLiteral("🇺🇸"), QStringLiteral("United States")},
        DialCountry{QStringLiteral("44"), QStringLiteral("+44"), QStringLiteral("🇬🇧"), QStringLiteral("United Kingdom")},
        DialCountry{QStringLiteral("971"), QStringLiteral("+971"), QStringLiteral("🇦🇪"), QStringLiteral("UAE")},
    };
    return countries;
}

const DialCountry& dialCountryOf(const QString& code) {
    for (const DialCountry& country : dialCountries())
        if (country.code == code) return country;
    // The first entry is the fallback: "7" is not listed, so it gives the entry with code "91".
    // Reordering the list changes this default.
    return dialCountries().front();
}

}  // namespace morvane
