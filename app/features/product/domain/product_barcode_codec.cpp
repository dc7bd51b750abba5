/*
 * Turns product codes and seeds into EAN-13 codes and picks a barcode type for a given text.
 * Validation, completion and generation share one checksum function, so they agree on the last
 * digit. Generated codes are built from a twelve-digit body that gets its check digit last. The
 * caller supplies the test for codes already in use, and nothing is kept between calls.
 */
#include "features/product/domain/product_barcode_codec.h"

#include <algorithm>
#include <stdexcept>

#include "core/utils/stable_hash.h"

namespace morvane {

namespace {

constexpr int kBodyDigits = 12;
constexpr int kUniqueCandidates = 80;

// Compares with ASCII digits only, because the checksum subtracts u'0' and digits of other scripts
// would give wrong values.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// True for empty text as well, so callers that need a length check the size too.
bool allDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

}  // namespace

int ProductBarcodeCodec::ean13Checksum(const QString& body) {
    if (body.size() != kBodyDigits || !allDigits(body))
        throw std::invalid_argument("EAN-13 body must be 12 digits");
    int sum = 0;
    // For 400638133393 the even positions add up to 20 and the odd ones to 23 * 3 = 69; 89 leads
    // to check digit 1.
    for (int i = 0; i < kBodyDigits; ++i) sum += (body[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer modulo turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10;
}

bool ProductBarcodeCodec::isValidEan13(const QString& code) {
    const QString text = code.trimmed();
    // Checking size and digits first keeps ean13Checksum from throwing here.
    if (text.size() != kBodyDigits + 1 || !allDigits(text)) return false;
    return ean13Checksum(text.first(kBodyDigits)) == text.back().unicode() - u'0';
}

std::optional<QString> ProductBarcodeCodec::completeEan13(const QString& code) {
    const QString text = code.trimmed();
    if (isValidEan13(text)) return text;
    // Thirteen digits with a wrong last digit fail both tests and are not corrected.
    if (text.size() == kBodyDigits && allDigits(text)) return text + QString::number(ean13Checksum(text));
    return std::nullopt;
}

QString ProductBarcodeCodec::generateInternalEan13(const QString& seed) {
    QString digits;
    for (const QChar c : seed)
        if (isAsciiDigit(c)) digits.append(c);
    if (digits.size() > kBodyDigits) digits = digits.last(kBodyDigits);
    digits = digits.rightJustified(kBodyDigits, u'0');
    // Looks at the twelve digits kept, so a longer seed whose last twelve are zeros is hashed too.
    if (digits.count(u'0') == kBodyDigits) {
        constexpr std::uint64_t kBodyRange = 1'000'000'000'000ull;  // 10^12
        // The remainder has at most twelve digits; padding restores its leading zeros.
        digits = QString::number(stableHash(seed) % kBodyRange).rightJustified(kBodyDigits, u'0');
    }
    return digits + QString::number(ean13Checksum(digits));
}

QString ProductBarcodeCodec::generateUnique(const QString& seed,
                                            const std::function<bool(const QString&)>& isTaken) {
    const QString first = generate(seed);
    if (!isTaken(first)) return first;
    for (int i = 1; i < kUniqueCandidates; ++i) {
        // The suffix joins the seed's digits: "x" is hashed at first, but "x-1" has the digit 1
        // and gives the body 000000000001.
        const QString candidate = generateInternalEan13(seed + QLatin1Char('-') + QString::number(i));
        if (!isTaken(candidate)) return candidate;
    }
    return first;
}

ProductBarcodeType ProductBarcodeCodec::infer(const QString& code) {
    const QString text = code.trimmed();
    if (text.isEmpty()) return ProductBarcodeType::unknown;
    // Must come before the ASCII test, which thirteen digits would pass as well.
    if (isValidEan13(text)) return ProductBarcodeType::ean13;
    const bool printableAscii = std::all_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
    return printableAscii ? ProductBarcodeType::code128 : ProductBarcodeType::qr;
}

ProductBarcodeType ProductBarcodeCodec::resolve(const QString& code, const QString& storedType) {
    const ProductBarcodeType stored = barcodeTypeFromStorage(storedType);
    return stored == ProductBarcodeType::unknown ? infer(code) : stored;
}

}  // namespace morvane
