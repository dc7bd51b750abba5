// A customer's dues: voided bills and credit notes, and opening dues on either side of zero. The
// bills of one phone number however it was typed are the kept dues' (bill_summaries_test).
#include "features/customer/domain/customer_ledger_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvane {
namespace {

// The mobile plays no part in the sums, since fromBills reads only the id, total, due and voided
// flag of a bill; that is why every case passes an empty one.
Bill bill(const char* mobile, double total, double due, bool voided = false) {
    Bill b;
    b.customerMobile = mobile;
    b.total = total;
    b.dueAmount = due;
    b.isVoided = voided;
    return b;
}

struct Expected {
    double totalBilled, paid, due;
};

// EXPECT instead of ASSERT lets one wrong figure be reported together with the other two.
void expectSummary(const CustomerLedgerSummary& summary, const Expected& expected) {
    EXPECT_DOUBLE_EQ(summary.totalBilled, expected.totalBilled);
    EXPECT_DOUBLE_EQ(summary.paid, expected.paid);
    EXPECT_DOUBLE_EQ(summary.due, expected.due);
}

// Bills of 500 owing 120 and 300 owing 0 with an opening due of 80 give due 120 + 80 = 200 and
// paid 800 - 200 = 600. Dues of 30 against an opening credit of 50 come to -20, which is clamped
// to 0 before paid is worked out, so paid is 160 and not 180.
TEST(CustomerLedgerSummary, FromBillsSumsTheLiveBillsAndClampsDueAndPaidAtZero) {
    struct Case {
        const char* name;
        std::vector<Bill> bills;
        double openingDue;
        Expected expected;
    };
    const Case kCases[] = {
        {"a voided bill counts for nothing", {bill("", 100, 100, true)}, 0, {0, 0, 0}},
        {"paid is what was billed less what is owed",
         {bill("", 500, 120), bill("", 300, 0)},
         80,
         {800, 600, 200}},
        {"a credit note lowers the billed total", {bill("", 500, 0), bill("", -200, 0)}, 0, {300, 300, 0}},
        {"an opening credit larger than the dues leaves nothing owed",
         {bill("", 100, 10), bill("", 60, 20)},
         -50,
         {160, 160, 0}},
        {"paid is never negative", {bill("", -40, 0)}, 25, {-40, 0, 25}},
        {"no bills leaves the opening due", {}, 75.5, {0, 0, 75.5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expectSummary(CustomerLedgerSummary::fromBills(c.bills, c.openingDue), c.expected);
    }
}

}  // namespace
}  // namespace morvane
