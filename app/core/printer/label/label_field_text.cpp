/*
 * Works out what a field shows: the words of the text kinds, and the type and data of a QR or
 * barcode field. Text written on the design has its page tokens filled first, then its product
 * tokens, and is then checked for captions that stand for a product value. Codes settle their type
 * before their data, because the fallback data depends on the type.
 */
#include "core/printer/label/label_field_text.h"

#include <QRegularExpression>

#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "features/product/domain/product_attributes.h"
#include "features/product/domain/product_barcode_codec.h"

namespace morvane {

namespace {

// A caption such as "Size: M" written on the design stands for the product's own value.
QString applyCaptionRules(const QString& text, const QString& size, const QString& colour, const QString& sku) {
    // The patterns are compiled once and match only at the start, so "Pack size: M" is left alone.
    // A match replaces the whole text, not just the value: "Size: M, cotton" becomes "Size: XL",
    // or nothing when the product has no size.
    static const QRegularExpression sizeCaption(QStringLiteral("^size\\s*:"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colourCaption(QStringLiteral("^colou?r\\s*:"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleCaption(QStringLiteral("^style number\\s*:"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (sizeCaption.match(text).hasMatch()) return size.isEmpty() ? QString() : QStringLiteral("Size: ") + size;
    if (colourCaption.match(text).hasMatch())
        return colour.isEmpty() ? QString() : QStringLiteral("Colour: ") + colour;
    if (styleCaption.match(text).hasMatch()) return sku.isEmpty() ? QString() : QStringLiteral("Style number: ") + sku;
    return text;
}

QString fillProductTokens(QString text, const Product& product) {
    const AttributeMap attributes = product.attrMap();
    const QString size = ProductAttributes::value(attributes, QStringLiteral("size")).trimmed();
    const QString colour = ProductAttributes::colour(attributes).trimmed();
    const QString sku = product.sku.trimmed();
    text.replace(QStringLiteral("{size}"), size);
    text.replace(QStringLiteral("{color}"), colour);
    text.replace(QStringLiteral("{colour}"), colour);
    text.replace(QStringLiteral("{brand}"), product.brand.trimmed());
    text.replace(QStringLiteral("{sku}"), sku);
    // An MRP of zero counts as not set and leaves the token empty; 60 gives "60.00".
    text.replace(QStringLiteral("{mrp}"), product.mrp > 0.009 ? groupedAmountText(product.mrp) : QString());
    // Trimming comes after filling, so "MRP {mrp}" without an MRP ends as "MRP". Captions come
    // last, so "Size: {size}" without a size disappears instead of leaving a bare "Size:".
    return applyCaptionRules(text.trimmed(), size, colour, sku);
}

// Falls straight from barcode to id, without trying the SKU as labelCodeFor does for QR.
QString codeValue(const Product& product) {
    const QString barcode = product.barcode.trimmed();
    return barcode.isEmpty() ? product.id : barcode;
}

}  // namespace

QString labelFieldText(const LabelField& field, const Product& product, const LabelPageSettings& page,
                       const QDateTime& now) {
    switch (field.kind) {
    case LabelFieldKind::name: {
        const QString name = product.name.trimmed();
        return name.isEmpty() ? t(QStringLiteral("Item")) : name;
    }
    case LabelFieldKind::sku: {
        const QString sku = product.sku.trimmed();
        return sku.isEmpty() ? QString() : t(QStringLiteral("SKU")) + ' ' + sku;
    }
    case LabelFieldKind::price:
        return moneyText(product.price);
    case LabelFieldKind::code: return codeValue(product);
    case LabelFieldKind::text: {
        const QString content = field.content.trimmed();
        // Only blank content gets the placeholder; content whose tokens or caption come to nothing
        // stays empty.
        if (content.isEmpty()) return QStringLiteral("Text");
        // Page tokens are filled before product values go in, so a brand that happens to contain
        // {date} is not expanded.
        return fillProductTokens(page.applyTokens(content, now), product);
    }
    default: return {};
    }
}

LabelCode labelCodeFor(const LabelField& field, const Product& product) {
    LabelCode code;
    const ProductBarcodeType named = barcodeTypeFromStorage(field.symbology);
    if (named != ProductBarcodeType::unknown) {
        code.type = named;
    } else {
        // Reached when the symbology names no known type. An unresolved product gives Code 128 for
        // a barcode field.
        ProductBarcodeType resolved = ProductBarcodeCodec::resolve(product.barcode.trimmed(), product.barcodeType);
        if (resolved == ProductBarcodeType::unknown)
            resolved = field.kind == LabelFieldKind::qr ? ProductBarcodeType::qr : ProductBarcodeType::code128;
        // A QR field ignores the product's type, but a barcode field takes it, so a product stored
        // as "qr" turns a barcode field into a QR code.
        code.type = field.kind == LabelFieldKind::qr ? ProductBarcodeType::qr : resolved;
    }
    // The field's own content wins, then the barcode. After that QR takes the SKU or else the id,
    // while a linear code takes only an SKU of up to 20 characters; with 21 the data stays empty.
    const QString content = field.content.trimmed();
    const QString barcode = product.barcode.trimmed();
    const QString sku = product.sku.trimmed();
    if (!content.isEmpty())
        code.data = content;
    else if (!barcode.isEmpty())
        code.data = barcode;
    else if (code.type == ProductBarcodeType::qr)
        code.data = sku.isEmpty() ? product.id : sku;
    else if (sku.size() <= 20)
        code.data = sku;
    return code;
}

}  // namespace morvane
