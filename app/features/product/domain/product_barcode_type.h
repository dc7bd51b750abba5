// The symbology of a product's code, as Product::barcodeType stores it.
#pragma once

#include <QString>

namespace morvane {

// Stored as "ean13", "code128", "qr"; `unknown` as the empty text (not set).
enum class ProductBarcodeType { ean13, code128, qr, unknown };

QString storageName(ProductBarcodeType type);

// Trimmed and lower-cased; "ean-13", "code_128", "qrcode" and the like count too. Anything else,
// the empty text included, is `unknown`.
ProductBarcodeType barcodeTypeFromStorage(const QString& stored);

}  // namespace morvane
