// The rules every report shares: money text, mode labels, the payment match and the filters.
#include "features/order/domain/reports/report_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "features/order/domain/reports/report_engine.h"
#include "tests/support/fixed_time_zone.h"

namespace morvane {
namespace {

using namespace report_rules;

// Holds the shared report rules to worked cases. Money text, mode labels, payment matching and the
// credit-note test are called directly, while the bill filter and the cut-off period are reached
// through ReportEngine. Dates are local times in March 2026, hence the fixture with a fixed zone.
QDateTime at(int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

using ReportRulesTest = test::FixedTimeZoneTest;

TEST_F(ReportRulesTest, MoneyRoundsTheExactValueWithTiesAwayFromZero) {
    // 0.125 is exact in binary, so it is a true tie. -0.004 rounds to zero but lies below it and
    // keeps the minus, while -0.0 compares equal to zero and loses it.
    const std::pair<double, const char*> cases[] = {
        {0.125, "0.13"},       // exact tie
        {2.675, "2.67"},       // stored just below the tie
        {1.005, "1.00"},       // stored just below the tie
        {-0.004, "-0.00"},     // a small refund keeps its sign
        {-0.125, "-0.13"},
        {0.0, "0.00"},
        {-0.0, "0.00"},
        {-1234.5, "-1234.50"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {1e21, "1e+21"},
        {123456789.0, "123456789.00"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(money(amount), QString::fromUtf8(text)) << amount;
}

TEST_F(ReportRulesTest, ModeLabelsMapStoredModesAndKeepUnknownOnesAsTyped) {
    // Case and outer spaces do not matter for a known mode; Wallet is not one, so it loses its
    // spaces and nothing else.
    const std::pair<const char*, const char*> cases[] = {
        {"cash", "Cash"},      {" UPI ", "UPI"},   {"Card", "Card"},    {"  NEFT ", "Bank"},
        {"bank transfer", "Bank"}, {"RTGS", "Bank"}, {"check", "Cheque"}, {"credit", "Credit"},
        {"due", "Credit"},     {" Wallet ", "Wallet"}, {"", "Other"},   {"   ", "Other"},
    };
    for (const auto& [stored, label] : cases) EXPECT_EQ(modeLabel(stored), QString::fromUtf8(label)) << stored;
}

TEST_F(ReportRulesTest, ASplitBillMatchesEveryTenderItPaidAndACreditNoteOnlyItsMethod) {
    const Bill split{.paymentMethod = PaymentMethod::split, .cashAmount = 100, .upiAmount = 50};
    EXPECT_TRUE(billMatchesPayment(split, PaymentMethod::cash));
    EXPECT_TRUE(billMatchesPayment(split, PaymentMethod::upi));
    EXPECT_TRUE(billMatchesPayment(split, PaymentMethod::split));
    EXPECT_FALSE(billMatchesPayment(split, PaymentMethod::card));
    EXPECT_FALSE(billMatchesPayment(split, PaymentMethod::due));

    // Due is found by its amount of 60 although the method is split.
    const Bill cashAndDue{.paymentMethod = PaymentMethod::split, .cashAmount = 40, .dueAmount = 60};
    EXPECT_TRUE(billMatchesPayment(cashAndDue, PaymentMethod::due));
    const Bill paidByUpi{.paymentMethod = PaymentMethod::upi, .cashAmount = 100};
    EXPECT_FALSE(billMatchesPayment(paidByUpi, PaymentMethod::split)) << "split looks at the method alone";

    // The cash tender is -80, which is not above the 0.009 mark, so upi, the stored method, is
    // what matches.
    const Bill refund{.billNo = "CN-3", .total = -80, .paymentMethod = PaymentMethod::upi, .cashAmount = -80};
    EXPECT_FALSE(billMatchesPayment(refund, PaymentMethod::cash));
    EXPECT_TRUE(billMatchesPayment(refund, PaymentMethod::upi));
}

TEST_F(ReportRulesTest, TheBillFilterKeepsTheStartInstantDropsTheEndAndAppliesEachFilter) {
    const Product rice{.id = "rice", .name = "Rice", .price = 100, .stock = 1, .category = "Grocery"};
    const Product soap{.id = "soap", .name = "Soap", .price = 30, .stock = 1, .category = "Home"};
    const QHash<QString, Product> products{{rice.id, rice}, {soap.id, soap}};
    const BillLineItem riceLine{.productId = "rice", .name = "Rice", .price = 100, .quantity = 1};
    const BillLineItem soapLine{.productId = "soap", .name = "Soap", .price = 30, .quantity = 1};
    // Two bills sit exactly on the bounds of 10 March: START at 00:00 is inside, END at 00:00 on
    // the 11th is not, and BEFORE misses by a minute. The list is already newest first, the order
    // expected back.
    const QList<Bill> bills{
        {.billNo = "END", .createdAt = at(11), .items = {riceLine}, .customerName = "Asha"},
        {.billNo = "LATE", .createdAt = at(10, 23, 59), .items = {soapLine, riceLine}, .customerName = "ASHA Rao",
         .customerMobile = "9876543210"},
        {.billNo = "VOID", .createdAt = at(10, 12), .items = {soapLine}, .isVoided = true, .customerName = "Ravi"},
        {.billNo = "START", .createdAt = at(10), .items = {soapLine}, .customerName = "Meena",
         .customerMobile = "9000012345"},
        {.billNo = "BEFORE", .createdAt = at(9, 23, 59), .items = {riceLine}, .customerName = "Asha"},
    };
    const QDateTime now = at(10, 21);
    // Reduces a filter run to its bill numbers, so one comparison covers both the choice and the
    // order.
    auto numbers = [&](const ReportFilters& filters) {
        QStringList kept;
        for (const Bill& bill : ReportEngine::filterBills(bills, filters, now, products)) kept.append(bill.billNo);
        return kept;
    };
    // Default filters are today and completed, which drops VOID.
    EXPECT_EQ(numbers({}), (QStringList{"LATE", "START"}));
    EXPECT_EQ(numbers({.invoiceStatus = InvoiceStatusFilter::all}), (QStringList{"LATE", "VOID", "START"}));
    EXPECT_EQ(numbers({.invoiceStatus = InvoiceStatusFilter::cancelled}), QStringList{"VOID"});
    // The trimmed query matches ASHA Rao without regard to case; END and BEFORE also belong to
    // Asha but fall outside the day.
    EXPECT_EQ(numbers({.customerQuery = "  asha "}), QStringList{"LATE"});
    // The digits are found inside the mobile number 9000012345.
    EXPECT_EQ(numbers({.customerQuery = "0012"}), QStringList{"START"});
    // Rice is the second line of LATE, so looking at the first line alone would miss the bill.
    EXPECT_EQ(numbers({.productId = "rice"}), QStringList{"LATE"});
    EXPECT_EQ(numbers({.category = "Grocery"}), QStringList{"LATE"}) << "one line of the category keeps the bill";
    // A category that is set but empty filters nothing.
    EXPECT_EQ(numbers({.category = QString()}), (QStringList{"LATE", "START"}));
}

TEST_F(ReportRulesTest, TheCutOffDayMovesThePeriodByTheHourHeldWithinTheDay) {
    // 03:00 comes before the default 06:00 cut-off, yet the period is taken from the calendar date
    // of now: 6 March 06:00 to 7 March 06:00. An hour of 30 is held at 23 and -2 at 0.
    const QDateTime earlyOnThe6th = at(6, 3);
    EXPECT_EQ(ReportEngine::cutoffBounds({}, earlyOnThe6th), (ReportPeriod{at(6, 6), at(7, 6)}));
    EXPECT_EQ(ReportEngine::cutoffBounds({.dayCutoffHour = 30}, earlyOnThe6th), (ReportPeriod{at(6, 23), at(7, 23)}));
    EXPECT_EQ(ReportEngine::cutoffBounds({.dayCutoffHour = -2}, earlyOnThe6th), (ReportPeriod{at(6), at(7)}));
}

TEST_F(ReportRulesTest, CreditNotesAreToldByTheirNotesNumberOrNegativeTotal) {
    EXPECT_TRUE(report_rules::isCreditNote({.notes = "CREDIT_NOTE for INV-1"}));
    EXPECT_TRUE(report_rules::isCreditNote({.billNo = "CN-7"}));
    EXPECT_TRUE(report_rules::isCreditNote({.total = -0.01}));
    EXPECT_FALSE(report_rules::isCreditNote({.billNo = "INV-9", .total = -0.009}));

    const Bill inclusive{.subtotal = 118, .discountAmount = 0, .gstAmount = 18, .total = 118, .gstInclusive = true};
    EXPECT_DOUBLE_EQ(signedTaxable(inclusive), 100);
    // 200 less 20 is 180, made negative once because of the CN- number, whatever signs the stored
    // amounts carry.
    const Bill refund{.billNo = "CN-1", .subtotal = -200, .discountAmount = -20, .total = -180};
    EXPECT_DOUBLE_EQ(signedTaxable(refund), -180);
}

}  // namespace
}  // namespace morvane
