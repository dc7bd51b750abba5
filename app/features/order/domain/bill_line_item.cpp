// Prices and titles of a bill line.
#include "features/order/domain/bill_line_item.h"

#include <algorithm>

namespace morvane {

namespace {

const QString kTitleSeparator = QStringLiteral(" · ");

QString withVariant(const QString& name, const QString& variant) {
    return variant.isEmpty() ? name : name + kTitleSeparator + variant;
}

// The catalogue may have lost the item or fail to read it; the title then goes without a variant.
QString catalogVariantOf(const QString& productId, const CatalogVariantLookup& catalogVariant) {
    if (productId.isEmpty() || !catalogVariant) return {};
    try {
        return catalogVariant(productId).trimmed();
    } catch (...) {
        return {};
    }
}

}  // namespace

double BillLineItem::unitNet() const {
    return price * (1 - std::clamp(discountPercent, 0.0, 100.0) / 100);
}

QString BillLineItem::saleTitle() const {
    return withVariant(name, variantLabel.trimmed());
}

QString billLineTitle(const BillLineItem& line, const CatalogVariantLookup& catalogVariant, bool withNote) {
    QString variant = line.variantLabel.trimmed();
    if (variant.isEmpty()) variant = catalogVariantOf(line.productId, catalogVariant);
    QString title = withVariant(line.name, variant);
    const QString note = line.note.trimmed();
    if (withNote && !note.isEmpty()) title += QStringLiteral(" (") + note + QLatin1Char(')');
    return title;
}

}  // namespace morvane
