// The test page's sample bill carries the figures of a real sale of its lines.
#include "core/printer/receipt/receipt_sample_bill.h"

#include <gtest/gtest.h>

#include "core/utils/gstin.h"

namespace morvane {
namespace {

TEST(ReceiptSampleBill, FiguresComeFromTheSaleArithmetic) {
    const Bill bill = ReceiptSampleBill::bill(QDateTime::currentDateTime());
    struct Figure {
        const char* name;
        double actual;
        double expected;
    };
    // The round off is 257.00 - 257.04. The saving adds the MRP gaps, 2 x 4 for the milk and 18
    // for the dal, to the discount: 8 + 18 + 27.20 = 53.20.
    const Figure figures[] = {
        {"subtotal", bill.subtotal, 272.00},   {"discount", bill.discountAmount, 27.20},
        {"gst", bill.gstAmount, 12.24},        {"cgst", bill.cgstAmount, 6.12},
        {"sgst", bill.sgstAmount, 6.12},       {"igst", bill.igstAmount, 0},
        {"round off", bill.printedRoundOff(), -0.04}, {"total", bill.total, 257.00},
        {"due", bill.dueAmount, 27.00},        {"you saved", bill.totalYouSaved(), 53.20},
        {"quantity", bill.totalQty(), 7},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        // Sums and percentages of doubles are not exact, so the figures are compared within a
        // tolerance far below a paisa.
        EXPECT_NEAR(f.actual, f.expected, 1e-9);
    }
    EXPECT_EQ(bill.items.size(), 4);
    EXPECT_EQ(bill.paymentMethod, PaymentMethod::split);
    EXPECT_FALSE(bill.isVoided);
}

TEST(ReceiptSampleBill, TheSampleShopAndCustomerHaveValidGstinsOfMaharashtra) {
    const Shop shop = ReceiptSampleBill::shop("  ");
    EXPECT_EQ(shop.name, "Morvane Demo Store");
    EXPECT_EQ(ReceiptSampleBill::shop(" Ganesh Stores ").name, "Ganesh Stores");
    // An invalid date is enough here, because the customer's GSTIN does not depend on it.
    for (const QString& gstin : {shop.gstNumber, ReceiptSampleBill::bill({}).customerGstin}) {
        SCOPED_TRACE(gstin.toStdString());
        EXPECT_TRUE(Gstin::isValid(gstin));
        // One state code for shop and customer agrees with a bill that carries CGST and SGST but
        // no IGST.
        EXPECT_EQ(Gstin::stateCode(gstin), QStringLiteral("27"));
    }
}

}  // namespace
}  // namespace morvane
