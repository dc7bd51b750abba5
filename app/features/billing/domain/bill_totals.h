// Every amount of a sale, derived from its cart and checkout inputs: subtotal, bill discount,
// service charge, the GST split, round-off and the total to pay.
#pragma once

#include <QList>

#include "core/billing/gst_math.h"
#include "features/billing/domain/cart_item.h"
#include "features/order/domain/discount_type.h"

namespace morvane {

class BusinessProfileSettings;

// The checkout inputs of a sale that its money depends on.
struct BillCharges {
    DiscountType discountType = DiscountType::none;
    double discountValue = 0;  // rupees (flat) or percent, as entered
    double gstPercent = 0;     // flat rate for lines whose product has none
    bool isInterstate = false;
    double serviceChargePercent = 0;
    double serviceChargeFlat = 0;  // applies only while the percentage is not above 0

    friend bool operator==(const BillCharges&, const BillCharges&) = default;
};

// The shop and device switches that steer the arithmetic; callers read them from their settings
// at the time of the computation.
struct BillPricing {
    bool gstOnBills = false;    // the business flag gst
    bool gstInclusive = false;  // GstPricingSettings::inclusive
    bool roundOff = false;      // RoundOffSettings::enabled

    // The three switches as they are stored now; each reads as off when it cannot be read.
    static BillPricing current(const BusinessProfileSettings& profile);

    friend bool operator==(const BillPricing&, const BillPricing&) = default;
};

// Amounts in rupees. "round2" below is rounding to 2 places on the exact binary value, halves
// away from zero (a double written 8.795 lies below it and gives 8.79).
struct BillTotals {
    double subtotal = 0;             // round2 of the line totals, summed in cart order
    double discountAmount = 0;       // flat cut to the subtotal, percent cut to 0..100; round2
    double serviceChargeAmount = 0;  // on subtotal less discount, untaxed; round2
    GstBreakup gstBreakup{};
    double effectiveGstPercent = 0;  // of the breakup, else the flat rate: the saved bill's rate
    double totalBeforeRound = 0;     // round2(taxable + gst + service charge)
    double roundOffAmount = 0;       // to the whole rupee, -0.50..+0.50; 0 when switched off
    double totalAmount = 0;          // totalBeforeRound + roundOffAmount: the amount to pay

    double taxableAmount() const { return gstBreakup.taxable; }
    double gstAmount() const { return gstBreakup.gst; }
    double cgstAmount() const { return gstBreakup.cgst; }
    double sgstAmount() const { return gstBreakup.sgst; }
    double igstAmount() const { return gstBreakup.igst; }

    // One pass over the cart; pure.
    static BillTotals compute(const QList<CartItem>& cart, const BillCharges& charges, const BillPricing& pricing);

    // round2(T rounded to the whole rupee − T), or 0 when round-off is off.
    static double roundOffFor(double totalBeforeRound, bool enabled);

    friend bool operator==(const BillTotals&, const BillTotals&) = default;
};

}  // namespace morvane
