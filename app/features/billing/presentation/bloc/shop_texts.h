// The shop's own texts that a receipt prints, as the screen that sends a sale knows them.
#pragma once

#include <QString>

namespace morvane {

struct Shop;

struct ShopTexts {
    QString shopName{};
    QString addressLine1{};
    QString addressLine2{};
    QString phoneNumber{};
    QString footerText{};
    QString upiId{};
    QString payQrPath{};
    QString logoPath{};
    bool operator==(const ShopTexts&) const = default;
};

// The texts of the shop record as it is loaded now.
ShopTexts shopTextsOf(const Shop& shop);

}  // namespace morvane
