// The GST split of a bill.
#include "core/billing/gst_math.h"

#include <algorithm>

#include "core/utils/number_text.h"

namespace morvane {

namespace {

double round2(double value) {
    return roundHalfAwayFromZero(value, 2);
}

double taxOf(double lineNet, double rate, bool inclusive) {
    // Inclusive prices hold the tax inside: net × r ÷ (100 + r), multiplied first as the
    // figures on a printed bill are worked out.
    return inclusive ? lineNet * rate / (100 + rate) : lineNet * (rate / 100);
}

}  // namespace

GstBreakup GstMath::compute(const std::vector<GstLineInput>& lines, double billDiscount,
                            const GstOptions& options) {
    double gross = 0;
    for (const GstLineInput& line : lines) gross += line.amount;
    // Checked before the clamp below, whose bounds would be inverted for a negative gross.
    if (lines.empty() || !(gross > 0)) return kZeroGstBreakup;
    const double net = std::max(0.0, gross - std::clamp(billDiscount, 0.0, gross));
    if (net <= 0) return kZeroGstBreakup;
    if (!options.gstOnBills) return GstBreakup{.taxable = net};

    double tax = 0;
    for (const GstLineInput& line : lines) {
        const double rate = lineRate(line.rate, options.flatGstPercent);
        if (rate <= 0) continue;
        // The bill discount is spread over the lines in proportion to their amounts.
        const double lineNet = net * (line.amount / gross);
        tax += taxOf(lineNet, rate, options.inclusive);
    }

    GstBreakup breakup;
    breakup.gst = round2(tax);
    breakup.taxable = options.inclusive ? round2(net - breakup.gst) : round2(net);
    breakup.effectivePercent = breakup.taxable > 0 ? breakup.gst / breakup.taxable * 100 : 0;
    if (options.interstate) {
        breakup.igst = breakup.gst;
    } else {
        breakup.cgst = round2(breakup.gst / 2);
        breakup.sgst = round2(breakup.gst - breakup.cgst);
    }
    return breakup;
}

double GstMath::lineRate(double ownRate, double flatGstPercent) {
    return ownRate > 0 ? std::min(ownRate, 100.0) : std::clamp(flatGstPercent, 0.0, 100.0);
}

}  // namespace morvane
