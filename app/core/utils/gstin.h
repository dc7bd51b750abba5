// The 15-character GST identification number: its form, its check character and its state code.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

// Static and pure; used by the checkout, the customer and the shop-details forms.
class Gstin final {
public:
    Gstin() = delete;

    // Trimmed and in capitals, the form every check and every stored GSTIN uses.
    static QString clean(const QString& text);
    // The cleaned text has the GSTIN form (a state code in use, PAN, entity number, "Z", check
    // character) and its last character is the check character of the first fourteen.
    static bool isValid(const QString& text);
    // What is wrong with the cleaned text as a GSTIN, in words a user can act on; none for a valid
    // one. The checks run in reading order: length, state code, PAN, registration number, "Z", then
    // the check character.
    static std::optional<QString> problem(const QString& text);
    // The first two characters of a valid GSTIN, else none.
    static std::optional<QString> stateCode(const QString& text);
};

}  // namespace morvane
