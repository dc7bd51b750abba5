// Making, copying and pricing cart lines.
#include "features/billing/domain/cart_item.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

#include "core/billing/qty.h"
#include "core/utils/number_text.h"

namespace morvane {
namespace {

// Serves twice: as the least a lot price must exceed to count, and as the widest gap at which two
// prices are still the same.
constexpr double kLotPriceAbove = 0.009;  // money below this is none

}  // namespace

QtyScheme QtySchemeCache::of(const Product& product) const {
    // The first check is needed because a product without attributes matches the empty m_readFrom
    // before anything has been read. A copied line takes the cache along and reads again only if
    // its product's attributes differ.
    if (!m_scheme || m_readFrom != product.attributesJson) {
        m_scheme = product.qtyScheme();
        m_readFrom = product.attributesJson;
    }
    return *m_scheme;
}

CartItem CartItem::fromProduct(const Product& product, const QString& note, double quantity) {
    return CartItem{
        .lineId = QUuid::createUuid().toString(QUuid::WithoutBraces),
        .product = product,
        .quantity = Qty::round(product.unit, quantity),
        .note = note,
        .discountPercent = product.itemDiscountPercent,
    };
}

CartItem CartItem::copyWith(const CartItemChanges& changes) const {
    CartItem copy = *this;
    if (changes.product) copy.product = *changes.product;
    if (changes.quantity) copy.quantity = *changes.quantity;
    if (changes.note) copy.note = *changes.note;
    if (changes.discountPercent) copy.discountPercent = *changes.discountPercent;
    if (changes.priceOverride) copy.priceOverride = changes.priceOverride;
    // Must come after the override is copied, so that clearing wins when both are given.
    if (changes.clearPriceOverride) copy.priceOverride.reset();
    if (changes.serialNumber) copy.serialNumber = *changes.serialNumber;
    if (changes.lotId) copy.lotId = *changes.lotId;
    if (changes.batchNo) copy.batchNo = *changes.batchNo;
    if (changes.expiryMs) copy.expiryMs = *changes.expiryMs;
    if (changes.lotMrp) copy.lotMrp = *changes.lotMrp;
    if (changes.lotPrice) copy.lotPrice = *changes.lotPrice;
    return copy;
}

// An override of 0 still writes a number, so a line given away does not merge with one at the
// normal price. Line discount and serial number are not part of the key.
QString CartItem::mergeKeyFor(const QString& lotId, const QString& note, std::optional<double> priceOverride,
                              const QString& productId) {
    const QString separator = QStringLiteral("::");
    return productId + separator + note.trimmed() + separator + lotId + separator +
           (priceOverride ? shortestNumberText(*priceOverride) : QString());
}

QString CartItem::mergeKey() const {
    return mergeKeyFor(lotId, note, priceOverride, product.id);
}

// The clamp keeps a negative discount from raising the price and one above 100 from making it
// negative.
double CartItem::unitNet() const {
    const double price = priceOverride.value_or(product.price);
    return price * (1 - std::clamp(discountPercent, 0.0, 100.0) / 100);
}

// With a scheme of buy 2, get 1 free, a quantity of 3 is charged as 2.
double CartItem::chargeableQty() const {
    return scheme.of(product).chargeableQty(quantity);
}

double CartItem::total() const {
    return unitNet() * chargeableQty();
}

bool CartItem::sellsAtLotPrice() const {
    // The override is tested before it is read. With a lot price of 45, an override of 45.005
    // counts as the lot's price and 45.02 does not.
    return lotPrice > kLotPriceAbove && priceOverride && std::abs(*priceOverride - lotPrice) <= kLotPriceAbove;
}

}  // namespace morvane
