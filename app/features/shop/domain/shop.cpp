// Derived values of the shop record.
#include "features/shop/domain/shop.h"

namespace morvane {

// Spaces alone count as no UPI ID.
bool Shop::hasUpiId() const {
    return !upiId.trimmed().isEmpty();
}

bool Shop::hasCustomPayQr() const {
    return !payQrPath.trimmed().isEmpty();
}

// The GSTIN is not validated here: "27AAAAA0000A1Z5" gives "27", and a single character gives the
// empty text.
QString Shop::effectiveStateCode() const {
    const QString code = stateCode.trimmed();
    if (!code.isEmpty()) return code;
    const QString gstin = gstNumber.trimmed();
    return gstin.size() >= 2 ? gstin.left(2) : QString();
}

}  // namespace morvane
