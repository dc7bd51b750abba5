// The barcode rules of the catalogue: EAN-13 check digits, internal codes for items that have
// none, and which symbology a code needs. Pure operations on text.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "features/product/domain/product_barcode_type.h"

namespace morvane {

class ProductBarcodeCodec final {
public:
    ProductBarcodeCodec() = delete;

    // The GS1 check digit of a 12-digit body; throws std::invalid_argument for anything else.
    static int ean13Checksum(const QString& body);
    // Trimmed, 13 digits, the last one the check digit of the others.
    static bool isValidEan13(const QString& code);
    // A valid code as it is (trimmed), 12 digits with their check digit; none otherwise.
    static std::optional<QString> completeEan13(const QString& code);

    // A valid EAN-13 code from the seed's last 12 digits (padded with zeros on the left). A seed
    // with no digit other than 0 gets its 12 digits from a stable hash of the whole text instead,
    // so the same seed always gives the same code.
    static QString generateInternalEan13(const QString& seed);
    static QString generate(const QString& seed) { return generateInternalEan13(seed); }
    // The first of `generate(seed)`, then the seed followed by "-1" ... "-79", that is not taken;
    // the first candidate when all of them are.
    static QString generateUnique(const QString& seed, const std::function<bool(const QString&)>& isTaken);

    // Empty: unknown; a valid EAN-13: ean13; printable ASCII only: code128; anything else: qr.
    static ProductBarcodeType infer(const QString& code);
    // The stored type when it names one, else what the code needs.
    static ProductBarcodeType resolve(const QString& code, const QString& storedType);
};

}  // namespace morvane
