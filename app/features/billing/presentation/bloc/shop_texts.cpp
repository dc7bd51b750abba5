/*
 * Copies the receipt fields of a shop record into a value of its own, so that a sale can carry
 * them without holding the record.
 */
#include "features/billing/presentation/bloc/shop_texts.h"

#include "features/shop/domain/shop.h"

namespace morvane {

ShopTexts shopTextsOf(const Shop& shop) {
    return {.shopName = shop.name,
            .addressLine1 = shop.addressLine1,
            .addressLine2 = shop.addressLine2,
            .phoneNumber = shop.phoneNumber,
            .footerText = shop.footerText,
            .upiId = shop.upiId,
            .payQrPath = shop.payQrPath,
            .logoPath = shop.logoPath};
}

}  // namespace morvane
