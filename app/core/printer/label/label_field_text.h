// What a label field shows for a product: the text of the text kinds, with its tokens filled,
// and the symbology and data of a code.
#pragma once

#include <QDateTime>
#include <QString>

#include "core/printer/label/label_layout.h"
#include "features/product/domain/product.h"
#include "features/product/domain/product_barcode_type.h"

namespace morvane {

// The text a `name`, `sku`, `price`, `code` or `text` field draws; empty when it draws nothing
// (a `sku` without SKU, a caption rule without its value). `now` fills "{date}" and "{time}".
QString labelFieldText(const LabelField& field, const Product& product, const LabelPageSettings& page,
                       const QDateTime& now);

struct LabelCode {
    ProductBarcodeType type = ProductBarcodeType::qr;  // qr, ean13 or code128
    QString data{};                                    // empty: nothing to encode
};

// The code a `qr` or `barcode` field draws: the type its symbology names, else the product's
// (a `qr` field always draws QR then); the data from the field, else the product's barcode, SKU
// or id.
LabelCode labelCodeFor(const LabelField& field, const Product& product);

}  // namespace morvane
