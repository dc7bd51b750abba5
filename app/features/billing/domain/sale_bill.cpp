/*
 * Turns a cart into the lines and header of a saved bill, and into the stock lines that go with
 * it. billItemsFromCart settles each line's tax rate, discount, MRP, batch and expiry; saleBill
 * then joins those lines with totals and tenders worked out beforehand, without recomputing them.
 * saleStockLines reads the same cart independently. The last two functions look at a saved bill
 * before an edit: whether it may be edited, and which flat rate the edit starts from.
 */
#include "features/billing/domain/sale_bill.h"

#include <algorithm>

#include "core/billing/gst_math.h"
#include "core/i18n/app_language_settings.h"
#include "features/product/domain/clothing_gst.h"
#include "features/product/domain/product_attributes.h"

namespace morvane {

namespace {

// A returned quantity at or below this counts as none, so a rounding remainder does not block an
// edit.
constexpr double kReturnedAbove = 0.0000001;

// Only an absent override falls back to the product's price; an override of 0 is used as it is.
double unitPriceOf(const CartItem& line) { return line.priceOverride.value_or(line.product.price); }

}  // namespace

double lineGstRate(const CartItem& line, const SaleTaxRules& rules, double flatGstPercent) {
    if (!rules.gstOnBills) return 0;
    const double rate = line.product.gstRate;
    if (rules.businessType != BusinessType::clothing) return GstMath::lineRate(rate, flatGstPercent);
    // The price tested is the one charged per unit, override included, so changing a line's price
    // can change its rate. The flat rate plays no part for clothing.
    return clothingGstRate(unitPriceOf(line), rate);
}

// Compares what the line costs with its full price. Three units at 100 with unitNet() 90 and
// chargeableQty() 2 give gross 300 and net 180, so 40 percent.
double billLineDiscountPercent(const CartItem& line) {
    const double gross = unitPriceOf(line) * line.quantity;
    // Without a gross amount there is nothing to divide by, so the line's own percent stands.
    // Written as a negated comparison, the test also catches NaN.
    if (!(gross > kMoneyEpsilon)) return line.discountPercent;
    const double net = line.unitNet() * line.chargeableQty();
    // A net above the gross would come out negative; the clamp makes it 0.
    return std::clamp((1 - net / gross) * 100, 0.0, 100.0);
}

QList<BillLineItem> billItemsFromCart(const QList<CartItem>& cart, const SaleTaxRules& rules, double flatGstPercent,
                                      const std::map<QString, ConsumedLotSnap>& consumed) {
    QList<BillLineItem> items;
    items.reserve(cart.size());
    for (const CartItem& line : cart) {
        const Product& product = line.product;
        // Looked up by product, so two cart lines of the same product get the same snapshot. The
        // pointer is null when there is none, and every use below tests it first.
        const auto found = consumed.find(product.id);
        const ConsumedLotSnap* lots = found == consumed.end() ? nullptr : &found->second;
        // The MRP of the lot picked on the line wins, then the product's own, and the consumed
        // lot's only when both are missing.
        double mrp = product.mrp;
        if (line.lotMrp > kMoneyEpsilon)
            mrp = line.lotMrp;
        else if (!(product.mrp > kMoneyEpsilon) && lots && lots->mrp > kMoneyEpsilon)
            mrp = lots->mrp;
        QString batchNo = line.batchNo;
        if (batchNo.isEmpty() && lots) batchNo = lots->batchLabel;
        std::int64_t expiryMs = line.expiryMs;
        // An expiry below 1 means none is known, and then the consumed lot's date is used if it
        // has one.
        if (expiryMs < 1 && lots && lots->expiry) expiryMs = lots->expiry->toMSecsSinceEpoch();
        // The HSN code is left empty when bills carry no GST, in step with the rate of 0 from
        // lineGstRate. A negative expiry is saved as 0.
        items.append({.productId = product.id,
                      .name = product.name,
                      .barcode = product.barcode,
                      .price = unitPriceOf(line),
                      .quantity = line.quantity,
                      .note = line.note,
                      .imagePath = product.imagePath,
                      .hsnCode = rules.gstOnBills ? product.hsnCode : QString(),
                      .gstRate = lineGstRate(line, rules, flatGstPercent),
                      .discountPercent = billLineDiscountPercent(line),
                      .returnedQty = 0,
                      .mrp = mrp,
                      .batchNo = batchNo,
                      .expiryMs = std::max<std::int64_t>(expiryMs, 0),
                      .serialNumber = line.serialNumber,
                      .unit = product.unit,
                      .variantLabel = ProductAttributes::saleLabel(product.attributesJson)});
    }
    return items;
}

Bill saleBill(const SaleBillHeader& header, const QList<BillLineItem>& items, const BillTotals& totals) {
    const TenderSplit& tenders = header.tenders;
    // The round-off is both added into the total and kept in its own field. Cash received is saved
    // only when it exceeds the cash tender: 200 handed over for 150 is kept as 200, an exact 150
    // as 0. A due amount within kMoneyEpsilon still counts as paid.
    return {.id = header.id,
            .billNo = header.billNo,
            .createdAt = header.createdAt,
            .items = items,
            .subtotal = totals.subtotal,
            .discountType = header.discountType,
            .discountValue = header.discountValue,
            .discountAmount = totals.discountAmount,
            .gstPercent = totals.effectiveGstPercent,
            .gstAmount = totals.gstAmount(),
            .cgstAmount = totals.cgstAmount(),
            .sgstAmount = totals.sgstAmount(),
            .igstAmount = totals.igstAmount(),
            .isInterstate = header.isInterstate,
            .shopGstin = header.shopGstin,
            .customerGstin = header.customerGstin,
            .total = totals.totalBeforeRound + totals.roundOffAmount,
            .paymentMethod = Bill::deriveMethod(tenders.cash, tenders.card, tenders.upi, tenders.due),
            .cashAmount = tenders.cash,
            .cardAmount = tenders.card,
            .upiAmount = tenders.upi,
            .dueAmount = tenders.due,
            .cashReceived = header.cashReceived > tenders.cash + kMoneyEpsilon ? header.cashReceived : 0,
            .isPaid = !(tenders.due > kMoneyEpsilon),
            .isVoided = false,
            .customerName = header.customerName,
            .customerMobile = header.customerMobile,
            .notes = header.notes,
            .tableId = header.table.tableId,
            .tableLabel = header.table.tableLabel,
            .waiterName = header.table.waiterName,
            .guestCount = header.table.guestCount,
            .sessionId = header.table.sessionId,
            .roundOffAmount = totals.roundOffAmount,
            .gstInclusive = header.gstInclusive,
            .serviceChargeAmount = totals.serviceChargeAmount,
            .tokenNo = header.table.tokenNo};
}

QList<SaleStockLine> saleStockLines(const QList<CartItem>& cart) {
    QList<SaleStockLine> lines;
    lines.reserve(cart.size());
    // The selling price is 0 when the line has no override, unlike the bill line, which carries
    // the product's price. The quantity is the full one, not chargeableQty().
    for (const CartItem& line : cart)
        lines.append({.productId = line.product.id,
                      .quantity = line.quantity,
                      .preferredLotId = line.lotId,
                      .batchNo = line.batchNo,
                      .expiryMs = line.expiryMs,
                      .sellingPrice = line.priceOverride.value_or(0),
                      .mrp = line.lotMrp > kMoneyEpsilon ? line.lotMrp : line.product.mrp,
                      .note = line.note});
    return lines;
}

// A note "gift" with the reference " 42 " gives "gift" and "Ref: 42" on two lines; if both are
// blank the result is empty.
QString savedBillNotes(const QString& note, const QString& reference) {
    QStringList parts;
    if (!note.trimmed().isEmpty()) parts.append(note.trimmed());
    if (!reference.trimmed().isEmpty()) parts.append(QStringLiteral("Ref: ") + reference.trimmed());
    return parts.join(QLatin1Char('\n'));
}

std::optional<QString> editRefusal(const Bill& bill) {
    // One returned line is enough to refuse the edit of the whole bill.
    const bool returned = std::any_of(bill.items.begin(), bill.items.end(),
                                      [](const BillLineItem& line) { return line.returnedQty > kReturnedAbove; });
    if (!returned) return std::nullopt;
    return t("Items of this bill were returned, so it cannot be edited. Make a new bill instead.");
}

double editFlatGstPercent(const Bill& bill) {
    const bool anyLineRate =
        std::any_of(bill.items.begin(), bill.items.end(), [](const BillLineItem& line) { return line.gstRate > 0; });
    // With every line at 0, a GST amount of 18 and a bill rate of 18, the edit starts from 18. A
    // single line with a rate of its own makes it 0.
    return !anyLineRate && bill.gstAmount > kMoneyEpsilon ? bill.gstPercent : 0;
}

}  // namespace morvane
