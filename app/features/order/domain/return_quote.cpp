/*
 * Works out what a return is worth and what a new sale costs, storing nothing. `lines` caps each
 * asked quantity at what is left on the bill line and prices it with its share of discount, tax
 * and service charge; `refundOf` adds these up and `settle` splits the sum between the bill's due
 * and a payout. `priceSale` is a separate path that prices products under the given settings. On
 * both paths, quantities not above `kQtyTolerance` drop out.
 */
#include "features/order/domain/return_quote.h"

#include <algorithm>
#include <cmath>

#include "core/billing/gst_math.h"
#include "core/business/business_profile_settings.h"
#include "core/billing/qty_tolerance.h"
#include "core/utils/number_text.h"

namespace morvane {

SalePricing SalePricing::current(const BusinessProfileSettings& profile) {
    return {BillPricing::current(profile), profile.type()};
}

namespace {

// Below this a subtotal is not used as a divisor, so discount and service charge are not shared
// out.
constexpr double kSubtotalAbove = 0.0001;
constexpr double kClothingHighPrice = 2500;

double round2(double value) {
    return roundHalfAwayFromZero(value, 2);
}

// Garments above 2,500 fall in the higher GST slab; a clothing shop's items carry whichever of
// the garment rates the price puts them in, other rates stay as set.
double saleGstRate(const SalePricing& pricing, const Product& product) {
    if (!pricing.bill.gstOnBills) return 0;
    const bool garmentRate = product.gstRate == 0 || product.gstRate == 5 || product.gstRate == 18;
    // The limit itself is in the lower slab: a garment set to 18 gets 5 at a price of 2500 and 18
    // at 2501. One set to 12 keeps 12, and a price of 0 keeps the product's rate.
    if (pricing.type == BusinessType::clothing && product.price > 0 && garmentRate)
        return product.price > kClothingHighPrice ? 18 : 5;
    return product.gstRate;
}

}  // namespace

// The prefix sets positions apart from product ids, as both are keys of the same request.
QString ReturnQuote::lineKey(int position) {
    return QStringLiteral("line:") + QString::number(position);
}

// An entry for the line wins over one for the product, even when it asks for 0.
double ReturnQuote::asked(const Bill& bill, int position, const ReturnRequest& requested) {
    if (position < 0 || position >= bill.items.size()) return 0;
    if (const auto byLine = requested.find(lineKey(position)); byLine != requested.end()) return byLine->second;
    const QString& productId = bill.items[position].productId;
    const auto sameProduct = std::count_if(bill.items.begin(), bill.items.end(),
                                           [&](const BillLineItem& line) { return line.productId == productId; });
    // A product id that stands on several lines names none of them; answering for each would
    // return the asked quantity once per line.
    if (sameProduct != 1) return 0;
    const auto byProduct = requested.find(productId);
    return byProduct == requested.end() ? 0 : byProduct->second;
}

// With a gross of 100 on a subtotal of 400, a discount of 40, a service charge of 20 and 18% GST
// on top, the discount share is 10, net 90, tax 16.20 and service share 5: a refund of 111.20.
// With inclusive prices the tax is 13.73 inside the 90, and the refund is 95.
std::vector<ReturnedLine> ReturnQuote::lines(const Bill& bill, const ReturnRequest& requested) {
    const double subtotal = std::abs(bill.subtotal);
    const bool spread = subtotal > kSubtotalAbove;
    std::vector<ReturnedLine> returned;
    for (int i = 0; i < bill.items.size(); ++i) {
        const BillLineItem& line = bill.items[i];
        // A line already returned in full, or beyond, leaves 0 and not a negative quantity.
        const double left = std::max(0.0, line.quantity - line.returnedQty);
        const double qty = std::min(asked(bill, i, requested), left);
        // Also refuses NaN, which compares false.
        if (!(qty > kQtyTolerance)) continue;
        ReturnedLine out{.index = i, .qty = qty};
        out.gross = line.unitNet() * qty;
        out.discShare = spread ? std::abs(bill.discountAmount) * out.gross / subtotal : 0;
        const double net = std::max(0.0, out.gross - out.discShare);
        const double rate = line.gstRate;
        out.tax = bill.gstInclusive && rate > 0 ? rate * net / (rate + 100) : rate * net / 100;
        const double serviceShare = spread ? out.gross / subtotal * std::abs(bill.serviceChargeAmount) : 0;
        // Inclusive tax is already part of `net`, so adding it would refund it twice.
        out.refund = net + (bill.gstInclusive ? 0 : out.tax) + serviceShare;
        returned.push_back(out);
    }
    return returned;
}

// The sum stays unrounded; rounding happens where the credit note is written.
double ReturnQuote::refundOf(const std::vector<ReturnedLine>& lines) {
    double refund = 0;
    for (const ReturnedLine& line : lines) refund += line.refund;
    return refund;
}

// The due is settled before money is handed out: a refund of 80 against a due of 50 cuts 50 and
// pays 30. A negative due counts as 0.
RefundSplit ReturnQuote::settle(const QString& mode, double due, double refund) {
    if (!(refund > kQtyTolerance)) return {};
    // On credit the bill's due is left alone and the whole refund becomes the payout, which the
    // credit note then carries as a negative due.
    if (mode == QLatin1String("credit")) return {0, refund};
    const double dueCut = std::min(std::max(due, 0.0), refund);
    return {dueCut, refund - dueCut};
}

// Line amounts go into the tax calculation unrounded; rounding is done on the totals, so the
// errors of many lines do not pile up.
PricedSale ReturnQuote::priceSale(const SalePricing& pricing, bool interstate, const std::vector<SaleItem>& items) {
    PricedSale sale;
    std::vector<GstLineInput> inputs;
    double amounts = 0;
    for (const auto& [product, qty] : items) {
        if (!(qty > kQtyTolerance)) continue;
        const double amount = product.price * qty;
        const double rate = saleGstRate(pricing, product);
        inputs.push_back({amount, rate});
        amounts += amount;
        sale.lines.append({.productId = product.id,
                           .name = product.name,
                           .barcode = product.barcode,
                           .price = product.price,
                           .quantity = qty,
                           .imagePath = product.imagePath,
                           .hsnCode = pricing.bill.gstOnBills ? product.hsnCode : QString(),
                           .gstRate = rate,
                           .mrp = product.mrp,
                           .unit = product.unit,
                           .variantLabel = product.variantLabel()});
    }
    const GstBreakup tax = GstMath::compute(
        inputs, 0, {.gstOnBills = pricing.bill.gstOnBills, .inclusive = pricing.bill.gstInclusive, .interstate = interstate});
    // Rounded before the round-off is derived, so that the stored round-off belongs to a
    // two-decimal base; the total is rounded again to clear what the addition leaves behind.
    const double base = round2(tax.taxable + tax.gst);
    sale.roundOff = BillTotals::roundOffFor(base, pricing.bill.roundOff);
    sale.total = round2(base + sale.roundOff);
    // The plain sum of price times quantity, so with inclusive prices it still contains the tax.
    sale.subtotal = round2(amounts);
    sale.gst = tax.gst;
    sale.cgst = tax.cgst;
    sale.sgst = tax.sgst;
    sale.igst = tax.igst;
    sale.effectivePercent = tax.effectivePercent;
    return sale;
}

}  // namespace morvane
