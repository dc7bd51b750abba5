// Checks of the shop form's fields that depend on the shop's own rules; the mobile, UPI and
// GSTIN checks every form shares are AppValidators'.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

class ShopFieldValidators final {
public:
    ShopFieldValidators() = delete;

    // Optional; two digits, and the GSTIN's state code when `gstNumber` is a valid GSTIN (the
    // bill's tax split follows the state code, so the two must never disagree).
    static std::optional<QString> stateCode(const QString& text, const QString& gstNumber);
};

}  // namespace morvane
