// The GST split of a bill: the bill discount spread over the lines, tax from prices that include
// GST or exclude it, and the split into CGST and SGST or IGST.
#pragma once

#include <vector>

namespace morvane {

// One line of a GST computation.
struct GstLineInput {
    double amount = 0;  // line total in rupees, before the bill discount
    double rate = 0;    // percent; 0 or less: the bill's flat rate

    friend bool operator==(const GstLineInput&, const GstLineInput&) = default;
};

struct GstBreakup {
    double taxable = 0;  // after the bill discount
    double gst = 0;
    double cgst = 0;  // within the state; 0 for an interstate sale
    double sgst = 0;
    double igst = 0;              // interstate only
    double effectivePercent = 0;  // gst as a percentage of taxable, not rounded

    friend bool operator==(const GstBreakup&, const GstBreakup&) = default;
};

inline constexpr GstBreakup kZeroGstBreakup{};

struct GstOptions {
    bool gstOnBills = false;    // the shop charges GST at all
    bool inclusive = false;     // item prices already include GST
    bool interstate = false;    // IGST instead of CGST + SGST
    double flatGstPercent = 0;  // for lines without a rate of their own
};

class GstMath final {
public:
    GstMath() = delete;

    // Pure. Nothing is rounded per line: the tax of all lines is summed first and rounded once
    // to 2 places, and the halves are split from that rounded sum, so CGST + SGST always equals
    // the GST shown. Lines whose amounts sum to 0 or less give kZeroGstBreakup.
    static GstBreakup compute(const std::vector<GstLineInput>& lines, double billDiscount,
                              const GstOptions& options);
    // The rate a line is taxed at: its own, else the bill's flat rate; 0 or less: none.
    static double lineRate(double ownRate, double flatGstPercent);
};

}  // namespace morvane
