// Derived values of the shop record.
#include "features/shop/domain/shop.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(Shop, StateCodeComesFromTheGstinWhenNotGiven) {
    struct Case {
        const char* stateCode;
        const char* gstNumber;
        const char* effective;
    };
    // A given code wins once trimmed, so " 07 " yields "07" although the GSTIN starts with 27. A
    // blank one falls back to the first two characters of the trimmed GSTIN, so " 29AAAAA0000A1Z5"
    // yields "29", and a GSTIN of one character is too short and yields nothing.
    const Case cases[] = {
        {" ", "27AAAAA0000A1Z5", "27"},
        {"", " 29AAAAA0000A1Z5", "29"},
        {" 07 ", "27AAAAA0000A1Z5", "07"},
        {"", "2", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.stateCode << "' / '" << c.gstNumber << "'");
        Shop shop;
        shop.stateCode = c.stateCode;
        shop.gstNumber = c.gstNumber;
        EXPECT_EQ(shop.effectiveStateCode(), c.effective);
    }
}

TEST(Shop, BlankUpiIdAndPaymentQrCountAsNone) {
    Shop shop;
    EXPECT_EQ(shop.invoicePrefix, "INV");
    shop.upiId = "  ";
    // A tab counts as blank too, not just spaces.
    shop.payQrPath = " \t";
    EXPECT_FALSE(shop.hasUpiId());
    EXPECT_FALSE(shop.hasCustomPayQr());
    shop.upiId = "shop@upi";
    shop.payQrPath = "/pictures/qr.jpg";
    EXPECT_TRUE(shop.hasUpiId());
    EXPECT_TRUE(shop.hasCustomPayQr());
}

}  // namespace
}  // namespace morvane
