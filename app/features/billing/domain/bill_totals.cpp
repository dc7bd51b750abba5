// The money of a sale in progress.
#include "features/billing/domain/bill_totals.h"

#include <algorithm>
#include <vector>

#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/utils/number_text.h"

namespace morvane {

namespace {

double round2(double value) {
    return roundHalfAwayFromZero(value, 2);
}

// The upper bound of the flat cut is held at 0 or more because std::clamp needs its low bound not
// above its high one. A percentage is cut before it is applied: 10 % of 33.33 is 3.333, which
// gives 3.33.
double discountFor(const BillCharges& charges, double subtotal) {
    switch (charges.discountType) {
        case DiscountType::none:
            return 0;
        case DiscountType::flat:
            return round2(std::clamp(charges.discountValue, 0.0, std::max(subtotal, 0.0)));
        case DiscountType::percent:
            return round2(subtotal * std::clamp(charges.discountValue, 0.0, 100.0) / 100);
    }
    return 0;
}

// With 237.00 less 10.00 the base is 227.00, and 5 % of it is 11.35. The flat amount does not
// depend on the base, so it stays even when the discount takes the whole subtotal.
double serviceChargeFor(const BillCharges& charges, double subtotal, double discount) {
    const double base = std::max(0.0, subtotal - discount);
    if (charges.serviceChargePercent > 0) {
        return round2(base * std::min(charges.serviceChargePercent, 100.0) / 100);
    }
    return round2(std::max(0.0, charges.serviceChargeFlat));
}

}  // namespace

BillPricing BillPricing::current(const BusinessProfileSettings& profile) {
    return {.gstOnBills = profile.gstOnBills(),
            .gstInclusive = GstPricingSettings::inclusive(),
            .roundOff = RoundOffSettings::enabled()};
}

BillTotals BillTotals::compute(const QList<CartItem>& cart, const BillCharges& charges, const BillPricing& pricing) {
    std::vector<GstLineInput> lines;
    lines.reserve(static_cast<std::size_t>(cart.size()));
    double lineSum = 0;
    for (const CartItem& item : cart) {
        const double amount = item.total();
        // Summed unrounded and rounded once below: two lines of 0.125 give 0.25, where rounding
        // each line first would give 0.26.
        lineSum += amount;
        lines.push_back({amount, item.product.gstRate});
    }

    BillTotals totals;
    totals.subtotal = round2(lineSum);
    // The order matters from here: the discount needs the rounded subtotal, the service charge
    // needs both, and the GST split takes the discount already rounded.
    totals.discountAmount = discountFor(charges, totals.subtotal);
    totals.serviceChargeAmount = serviceChargeFor(charges, totals.subtotal, totals.discountAmount);
    totals.gstBreakup = GstMath::compute(lines, totals.discountAmount,
                                         {.gstOnBills = pricing.gstOnBills,
                                          .inclusive = pricing.gstInclusive,
                                          .interstate = charges.isInterstate,
                                          .flatGstPercent = charges.gstPercent});
    // Without any tax the breakup has no rate of its own, so the flat rate entered at checkout is
    // kept.
    totals.effectiveGstPercent =
        totals.gstBreakup.effectivePercent > 0 ? totals.gstBreakup.effectivePercent : charges.gstPercent;
    // The service charge joins only after the GST split, which is why it carries no tax: 209.41 +
    // 17.59 + 11.35 = 238.35.
    totals.totalBeforeRound =
        round2(totals.gstBreakup.taxable + totals.gstBreakup.gst + totals.serviceChargeAmount);
    totals.roundOffAmount = roundOffFor(totals.totalBeforeRound, pricing.roundOff);
    totals.totalAmount = totals.totalBeforeRound + totals.roundOffAmount;
    return totals;
}

double BillTotals::roundOffFor(double totalBeforeRound, bool enabled) {
    if (!enabled) return 0;
    // 99.50 goes to 100 and gives 0.50; 99.49 goes to 99 and gives -0.49. The outer rounding
    // removes the binary remainder that the subtraction leaves.
    return round2(roundHalfAwayFromZero(totalBeforeRound, 0) - totalBeforeRound);
}

}  // namespace morvane
