// EAN-13 check digits, internal codes, the symbology a code needs and the stored type names.
#include "features/product/domain/product_barcode_codec.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvane {
namespace {

TEST(ProductBarcodeCodec, CheckDigitsAndValidity) {
    struct Case {
        const char* code;
        bool valid;
        std::optional<QString> completed;
    };
    // The padded entry shows that trimming comes before the length check. Twelve digits are not
    // valid as they stand, yet they can be completed, while eleven digits or a letter among them
    // rule out both.
    const Case cases[] = {
        {"4006381333931", true, "4006381333931"},
        {"8901030865275", true, "8901030865275"},
        {"0000000000000", true, "0000000000000"},
        {"4006381333932", false, std::nullopt},  // wrong last digit
        {"  4006381333931 ", true, "4006381333931"},
        {"400638133393", false, "4006381333931"},  // a body gets its check digit
        {"000000000007", false, "0000000000079"},
        {"40063813339a", false, std::nullopt},
        {"40063813339", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ProductBarcodeCodec::isValidEan13(c.code), c.valid);
        EXPECT_EQ(ProductBarcodeCodec::completeEan13(c.code), c.completed);
    }
    // A sum of 0 must give 0, not 10.
    EXPECT_EQ(ProductBarcodeCodec::ean13Checksum("000000000000"), 0);
    // The 7 stands at index 11 and has weight 3: 21 leaves 1, so the check digit is 9.
    EXPECT_EQ(ProductBarcodeCodec::ean13Checksum("000000000007"), 9);
    // One call breaks the length rule, the other has twelve characters with a letter at the end,
    // so each half of the precondition is tried.
    EXPECT_THROW(ProductBarcodeCodec::ean13Checksum("12345"), std::invalid_argument);
    EXPECT_THROW(ProductBarcodeCodec::ean13Checksum("00000000000x"), std::invalid_argument);
}

TEST(ProductBarcodeCodec, InternalCodesComeFromTheSeedsLastTwelveDigitsElseFromItsHash) {
    EXPECT_EQ(ProductBarcodeCodec::generateInternalEan13("7"), "0000000000079");
    // The digits 1, 2 and 3 are gathered across letters and dash into 000000000123; 3 + 2 + 9 = 14
    // gives check digit 6.
    EXPECT_EQ(ProductBarcodeCodec::generateInternalEan13("a1b2-c3"), "0000000001236");
    // More than 12 digits: the last 12 count, so both seeds share the code.
    EXPECT_EQ(ProductBarcodeCodec::generate("99-400638133393"), "4006381333931");
    EXPECT_EQ(ProductBarcodeCodec::generate("11400638133393"), "4006381333931");
    // No digits, or only zeros: FNV-1a of the seed, the same on every run.
    EXPECT_EQ(ProductBarcodeCodec::generate("no-digits-here"), "4240156465049");
    // Both seeds pad to the same twelve zeros, so only hashing the seed text itself can tell them
    // apart.
    EXPECT_NE(ProductBarcodeCodec::generate("000"), ProductBarcodeCodec::generate("0000"));
    // The empty seed, "x" and "0" go through the hash; the long one has seventeen digits and is
    // cut to its last twelve. Both routes must end in a valid code.
    for (const char* seed : {"", "x", "0", "5f0c9a2e-6b1d-4c3e-9a8f-7d6e5c4b3a21"})
        EXPECT_TRUE(ProductBarcodeCodec::isValidEan13(ProductBarcodeCodec::generate(seed))) << seed;
}

TEST(ProductBarcodeCodec, UniqueCodesTryTheNumberedSeedsInTurn) {
    const QString first = ProductBarcodeCodec::generate("7");
    // With the plain seed and the first numbered one taken, the search has to reach "7-2".
    QSet<QString> taken{first, ProductBarcodeCodec::generateInternalEan13("7-1")};
    const auto isTaken = [&taken](const QString& code) { return taken.contains(code); };
    EXPECT_EQ(ProductBarcodeCodec::generateUnique("8", isTaken), ProductBarcodeCodec::generate("8"));
    // "7-1" adds the digit 1 to the seed's digits: 71, then 72.
    EXPECT_EQ(ProductBarcodeCodec::generateUnique("7", isTaken), "0000000000727");
    // A predicate that accepts nothing as free shows that the search ends and returns to the first
    // candidate.
    EXPECT_EQ(ProductBarcodeCodec::generateUnique("7", [](const QString&) { return true; }), first);
}

TEST(ProductBarcodeCodec, InfersTheSymbologyAndPrefersAStoredType) {
    struct Case {
        const char* code;
        ProductBarcodeType inferred;
    };
    // Spaces alone are trimmed to nothing. A wrong check digit only loses the ean13 type, as the
    // text is still printable ASCII. The "~" is 0x7E, the upper end of the accepted range, and a
    // single character such as the rupee sign is enough to need qr.
    const Case cases[] = {
        {"", ProductBarcodeType::unknown},
        {"   ", ProductBarcodeType::unknown},
        {"4006381333931", ProductBarcodeType::ean13},
        {"4006381333932", ProductBarcodeType::code128},
        {"AB 12-x~", ProductBarcodeType::code128},
        {"चाय", ProductBarcodeType::qr},
        {"₹10", ProductBarcodeType::qr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ProductBarcodeCodec::infer(c.code), c.inferred);
        // "upc" is not a stored name that is recognised, so the result must equal the inferred
        // one.
        EXPECT_EQ(ProductBarcodeCodec::resolve(c.code, "upc"), c.inferred);
        // A recognised name wins whatever the code is, even when it is empty or a valid EAN-13.
        EXPECT_EQ(ProductBarcodeCodec::resolve(c.code, " QR_CODE "), ProductBarcodeType::qr);
    }
}

TEST(ProductBarcodeType, StoredNamesReadBackAndSpellingsAreAccepted) {
    struct Case {
        const char* stored;
        ProductBarcodeType type;
    };
    const Case cases[] = {
        {"ean13", ProductBarcodeType::ean13},
        {"EAN-13", ProductBarcodeType::ean13},
        {"ean_13", ProductBarcodeType::ean13},
        {"code128", ProductBarcodeType::code128},
        {"Code-128", ProductBarcodeType::code128},
        {"code_128", ProductBarcodeType::code128},
        {"qr", ProductBarcodeType::qr},
        {" QRCode ", ProductBarcodeType::qr},
        {"qr_code", ProductBarcodeType::qr},
        {"upc", ProductBarcodeType::unknown},
        {"", ProductBarcodeType::unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(barcodeTypeFromStorage(c.stored), c.type) << c.stored;
    // Includes `unknown`, whose empty text must read back as `unknown`.
    for (const ProductBarcodeType type : {ProductBarcodeType::ean13, ProductBarcodeType::code128,
                                          ProductBarcodeType::qr, ProductBarcodeType::unknown})
        EXPECT_EQ(barcodeTypeFromStorage(storageName(type)), type);
    EXPECT_EQ(storageName(ProductBarcodeType::unknown), "");
}

}  // namespace
}  // namespace morvane
