// Bills and shops through the relay's JSON: what survives the trip and how odd values read.
#include "core/printer/relay/print_relay_codec.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// The values differ from what a missing key would read as wherever that matters, so a field lost
// on the way shows up in a comparison. isPaid is false for that reason: an absent flag reads as
// paid.
Bill fullBill() {
    Bill bill;
    bill.id = "b7";
    bill.billNo = "INV/7";
    // The odd 123 ms would vanish if the time were carried in whole seconds.
    bill.createdAt = QDateTime::fromMSecsSinceEpoch(1'717'225'200'123);
    BillLineItem tea{.productId = "p1", .name = "चाय", .barcode = "890", .price = 20, .quantity = 1.5,
                     .note = "hot", .imagePath = QStringLiteral("/pictures/tea.jpg"), .hsnCode = "0902",
                     .gstRate = 5, .discountPercent = 10, .returnedQty = 0.5, .mrp = 25, .batchNo = "B1",
                     .expiryMs = 1'800'000'000'000, .serialNumber = "S1", .unit = "kg", .variantLabel = "Large"};
    bill.items = {tea};
    // The amounts follow from the line above: 1.5 at 20 is 30, less the line's 10 percent gives
    // 27; 10 percent off the bill is 2.7, and 5 percent of the remaining 24.3 is 1.215, entered as
    // 1.22.
    bill.subtotal = 27;
    bill.discountType = DiscountType::percent;
    bill.discountValue = 10;
    bill.discountAmount = 2.7;
    bill.gstPercent = 5;
    bill.gstAmount = 1.22;
    bill.igstAmount = 1.22;
    bill.isInterstate = true;
    bill.shopGstin = "27AAAAA0000A1Z5";
    bill.total = 25.5;
    bill.paymentMethod = PaymentMethod::split;
    bill.cashAmount = 10;
    bill.upiAmount = 15.5;
    bill.isPaid = false;
    bill.isVoided = true;
    bill.customerName = "Asha";
    bill.tableId = "t1";
    bill.tableLabel = "T1";
    bill.waiterName = "Ravi";
    bill.guestCount = 3;
    bill.sessionId = "s1";
    bill.roundOffAmount = -0.02;
    bill.gstInclusive = true;
    bill.serviceChargeAmount = 1;
    bill.tokenNo = "12";
    bill.cashReceived = 500;  // change for the relayed receipt to print
    return bill;
}

TEST(PrintRelayCodecTest, ABillReadsBackAsWrittenButForTheLinePictures) {
    const Bill written = fullBill();
    const Json json = billToRelay(written);
    EXPECT_EQ(json.size(), 37u);
    EXPECT_FALSE(json["items"][0].contains("imagePath"));
    // Only the picture path is cleared in the expected copy, so comparing whole bills still
    // catches a change in another field that Bill's equality looks at.
    Bill expected = written;
    expected.items[0].imagePath.reset();
    EXPECT_EQ(billFromRelay(json), expected);
}

// For these two fields an empty text counts as missing, so a blank written by the sender does not
// come back blank.
TEST(PrintRelayCodecTest, EmptyIdAndCustomerTakeTheirDefaults) {
    Bill bill = fullBill();
    bill.id.clear();
    bill.customerName.clear();
    const Bill read = billFromRelay(billToRelay(bill));
    EXPECT_EQ(read.id, "bill");
    EXPECT_EQ(read.customerName, "Walk-in Customer");
}

TEST(PrintRelayCodecTest, OddValuesReadLeniently) {
    // Each value has a plausible but wrong type or spelling. Text is not parsed into a number, 2.9
    // is cut to 2 rather than rounded, the number 15 becomes the text "15", and enum names must
    // match in case. In the list, the 7 is dropped and the object after it is kept.
    const Json json = {{"total", "250"},
                       {"guestCount", 2.9},
                       {"billNo", 15},
                       {"isPaid", 0},
                       {"isInterstate", "true"},
                       {"discountType", "PERCENT"},
                       {"paymentMethod", 2},
                       {"items", {7, {{"name", "Tea"}}}}};
    const Bill read = billFromRelay(json);
    EXPECT_EQ(read.total, 0);
    EXPECT_EQ(read.guestCount, 2);
    EXPECT_EQ(read.billNo, "15");
    EXPECT_TRUE(read.isPaid);  // only the boolean false reads as unpaid
    EXPECT_FALSE(read.isInterstate);
    EXPECT_EQ(read.discountType, DiscountType::none);
    EXPECT_EQ(read.paymentMethod, PaymentMethod::cash);
    ASSERT_EQ(read.items.size(), 1);
    EXPECT_EQ(read.items[0].name, "Tea");
    EXPECT_EQ(read.items[0].price, 0);
    EXPECT_TRUE(billFromRelay(Json{{"isPaid", false}}).items.isEmpty());
    EXPECT_FALSE(billFromRelay(Json{{"isPaid", false}}).isPaid);
    EXPECT_TRUE(billFromRelay(Json{{"items", {{"name", "x"}}}}).items.isEmpty());  // an object is no list
}

// Both picture paths are set on the way in, so their absence afterwards is the codec's doing.
TEST(PrintRelayCodecTest, AShopTravelsWithoutItsPictures) {
    Shop shop{.name = "Ganesh", .addressLine1 = "1 Road", .addressLine2 = "Pune", .phoneNumber = "98",
              .upiId = "g@upi", .footerText = "Thanks", .gstNumber = "27X", .logoPath = "/p/logo.png",
              .payQrPath = "/p/qr.png", .invoicePrefix = "GS", .stateCode = "27"};
    Shop expected = shop;
    expected.logoPath.clear();
    expected.payQrPath.clear();
    EXPECT_EQ(shopFromRelay(shopToRelay(shop)), expected);
    EXPECT_EQ(shopFromRelay(Json(nullptr)), Shop{});
    // The literal prefix is checked too, because comparing with Shop{} alone would still pass if
    // the default itself changed.
    EXPECT_EQ(shopFromRelay(Json(nullptr)).invoicePrefix, "INV");
}

}  // namespace
}  // namespace morvane
