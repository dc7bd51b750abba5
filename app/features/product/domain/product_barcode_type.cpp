/*
 * Converts barcode types to their stored names and back. Writing uses one fixed spelling per type,
 * while reading accepts several, so a name read in a variant spelling is written back in the fixed
 * one.
 */
#include "features/product/domain/product_barcode_type.h"

#include <QStringList>

namespace morvane {

QString storageName(ProductBarcodeType type) {
    switch (type) {
        case ProductBarcodeType::ean13:
            return QStringLiteral("ean13");
        case ProductBarcodeType::code128:
            return QStringLiteral("code128");
        case ProductBarcodeType::qr:
            return QStringLiteral("qr");
        case ProductBarcodeType::unknown:
            break;
    }
    return {};
}

ProductBarcodeType barcodeTypeFromStorage(const QString& stored) {
    // Entries must be lower case, because the text is lower-cased before the lookup.
    static const QStringList ean13{"ean13", "ean-13", "ean_13"};
    static const QStringList code128{"code128", "code-128", "code_128"};
    static const QStringList qr{"qr", "qrcode", "qr_code"};
    const QString text = stored.trimmed().toLower();
    if (ean13.contains(text)) return ProductBarcodeType::ean13;
    if (code128.contains(text)) return ProductBarcodeType::code128;
    if (qr.contains(text)) return ProductBarcodeType::qr;
    return ProductBarcodeType::unknown;
}

}  // namespace morvane
