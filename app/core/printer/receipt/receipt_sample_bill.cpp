// The test page's sample bill.
#include "core/printer/receipt/receipt_sample_bill.h"

#include <QDate>
#include <QList>
#include <QTime>

#include "features/billing/domain/bill_totals.h"
#include "features/billing/domain/cart_item.h"

namespace morvane {

namespace {

// An mrp of 0 means the product has none, so its line adds nothing to the saving on the bill. The
// GST rate is fixed at 5 to agree with the gstPercent that bill() charges.
Product sampleProduct(const char* id, const char* name, double price, double mrp) {
    Product product;
    product.id = QString::fromLatin1(id);
    product.name = QString::fromLatin1(name);
    product.price = price;
    product.mrp = mrp;
    product.gstRate = 5;
    return product;
}

// Copies the cart fields by hand. A field not named here, such as hsnCode or unit, keeps its
// default, so a new cart detail reaches the receipt only once it is copied here.
BillLineItem lineOf(const CartItem& item) {
    BillLineItem line;
    line.productId = item.product.id;
    line.name = item.product.name;
    line.price = item.product.price;
    line.quantity = item.quantity;
    line.note = item.note;
    line.gstRate = item.product.gstRate;
    line.mrp = item.product.mrp;
    line.batchNo = item.batchNo;
    line.expiryMs = item.expiryMs;
    line.serialNumber = item.serialNumber;
    return line;
}

}  // namespace

Shop ReceiptSampleBill::shop(const QString& shopName) {
    Shop shop;
    // A name of spaces only counts as blank, while " Ganesh Stores " just loses its outer spaces.
    shop.name = shopName.trimmed().isEmpty() ? QStringLiteral("Morvane Demo Store") : shopName.trimmed();
    shop.addressLine1 = QStringLiteral("12 Market Road, Andheri");
    shop.addressLine2 = QStringLiteral("Mumbai 400058");
    shop.phoneNumber = QStringLiteral("9876543210");
    shop.upiId = QStringLiteral("morvanedemo@upi");
    // bill() writes this same number into shopGstin, so the two have to change together.
    shop.gstNumber = QStringLiteral("27ABCDE1234F1Z0");
    shop.invoicePrefix = QStringLiteral("INV");
    return shop;
}

Bill ReceiptSampleBill::bill(const QDateTime& createdAt) {
    QList<CartItem> cart{
        CartItem::fromProduct(sampleProduct("sample-milk", "Amul Taaza 500ml", 28, 32), {}, 2),
        CartItem::fromProduct(sampleProduct("sample-dal", "Toor Dal 1kg", 142, 160), {}, 1),
        CartItem::fromProduct(sampleProduct("sample-biscuit", "Parle-G Gold", 10, 0), QStringLiteral("family pack"), 3),
        CartItem::fromProduct(sampleProduct("sample-sugar", "Sugar 1kg", 44, 0), {}, 1),
    };
    // Positions count here: index 1 is the dal and index 3 the sugar, so a line inserted above
    // them would move the batch and the serial number to another product.
    cart[1] = cart[1].copyWith({.batchNo = QStringLiteral("B24091"),
                                .expiryMs = QDateTime(QDate(2027, 3, 31), QTime(0, 0)).toMSecsSinceEpoch()});
    cart[3] = cart[3].copyWith({.serialNumber = QStringLiteral("SN-1182")});

    // Worked through: 56 + 142 + 30 + 44 = 272.00, less 10 % (27.20) leaves 244.80, and 5 % GST
    // (12.24) makes 257.04, which rounds to 257.
    const BillCharges charges{.discountType = DiscountType::percent, .discountValue = 10, .gstPercent = 5};
    const BillTotals totals =
        BillTotals::compute(cart, charges, {.gstOnBills = true, .gstInclusive = false, .roundOff = true});

    Bill bill;
    bill.id = QStringLiteral("sample-bill");
    bill.billNo = QStringLiteral("INV/25-26/01042");
    bill.createdAt = createdAt;
    for (const CartItem& item : cart) bill.items.append(lineOf(item));
    bill.subtotal = totals.subtotal;
    bill.discountType = charges.discountType;
    bill.discountValue = charges.discountValue;
    bill.discountAmount = totals.discountAmount;
    bill.gstPercent = totals.effectiveGstPercent;
    bill.gstAmount = totals.gstAmount();
    bill.cgstAmount = totals.cgstAmount();
    bill.sgstAmount = totals.sgstAmount();
    bill.igstAmount = totals.igstAmount();
    bill.roundOffAmount = totals.roundOffAmount;
    bill.total = totals.totalAmount;
    bill.paymentMethod = PaymentMethod::split;
    bill.cashAmount = 100;
    bill.cardAmount = 30;
    bill.upiAmount = 100;
    // 230 is the sum of the three tenders above, 100 + 30 + 100, so a total of 257 leaves 27 due.
    // A change to one tender has to change this number too.
    bill.dueAmount = bill.total - 230;
    bill.isPaid = false;
    bill.customerName = QStringLiteral("Asha Patil");
    bill.customerMobile = QStringLiteral("9123456780");
    bill.customerGstin = QStringLiteral("27AAAPZ9999Q1Z3");
    bill.shopGstin = QStringLiteral("27ABCDE1234F1Z0");
    bill.tokenNo = QStringLiteral("014");
    return bill;
}

}  // namespace morvane
