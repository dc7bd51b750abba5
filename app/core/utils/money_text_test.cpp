// Amounts grouped by thousand, lakh and crore, rounded once, with the same Latin digits in every
// language of the screens.
#include "core/utils/money_text.h"

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

// Tables of inputs and expected texts run row by row through the grouping functions, and
// SCOPED_TRACE names the row that fails. Numbers go through both the bare and the rupee form, a
// grouped amount goes into a translated sentence, and ready-made text goes straight to the
// grouping step. The chosen language is shared state that outlives a test, so the fixture sets it
// back to English after each one.
class MoneyTextTest : public ::testing::Test {
protected:
    void TearDown() override { AppLanguageSettings::listenable().setValue(AppLang::en); }
};

TEST_F(MoneyTextTest, AmountsAreGroupedTheIndianWayAndRoundedOnce) {
    struct Case {
        double amount;
        int decimals;
        const char* grouped;
        const char* money;
    };
    // Ties are judged on the stored binary value: 123456789.125 is exact, so its half goes away
    // from zero to .13, while 1.005 is stored just below the half and gives 1.00.
    const Case cases[] = {
        {0, 2, "0.00", "₹0.00"},
        {-0.0, 2, "0.00", "₹0.00"},
        {-0.004, 2, "0.00", "₹0.00"},  // rounds to zero: no "-₹0.00"
        {0.05, 2, "0.05", "₹0.05"},
        {0.5, 0, "1", "₹1"},
        {999.995, 2, "1,000.00", "₹1,000.00"},  // stored just above the half
        {1000, 2, "1,000.00", "₹1,000.00"},
        {99999.99, 2, "99,999.99", "₹99,999.99"},
        {100000, 2, "1,00,000.00", "₹1,00,000.00"},
        {1234567.5, 2, "12,34,567.50", "₹12,34,567.50"},
        {-1234567.5, 2, "-12,34,567.50", "-₹12,34,567.50"},
        {-250, 2, "-250.00", "-₹250.00"},
        {10000000, 0, "1,00,00,000", "₹1,00,00,000"},
        {123456789.125, 2, "12,34,56,789.13", "₹12,34,56,789.13"},
        {12345678901.0, 0, "12,34,56,78,901", "₹12,34,56,78,901"},
        {1.005, 2, "1.00", "₹1.00"},
        {2500.4, 0, "2,500", "₹2,500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouped);
        EXPECT_EQ(groupedAmountText(c.amount, c.decimals), QString::fromUtf8(c.grouped));
        EXPECT_EQ(moneyText(c.amount, c.decimals), QString::fromUtf8(c.money));
    }
}

TEST_F(MoneyTextTest, HindiAndMarathiScreensGroupTheSameLatinDigits) {
    struct Case {
        AppLang::Value lang;
        const char* shown;
    };
    const Case cases[] = {
        {AppLang::en, "DUE ₹12,34,567.50"},
        {AppLang::hi, "बकाया ₹12,34,567.50"},
        {AppLang::mr, "थकबाकी ₹12,34,567.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        AppLanguageSettings::listenable().setValue(c.lang);
        // The sentence carries its own rupee sign, so moneyText here would show it twice.
        EXPECT_EQ(
            t(QStringLiteral("DUE ₹{amount}"), {{QStringLiteral("amount"), groupedAmountText(1234567.5)}}),
            QString::fromUtf8(c.shown));
    }
}

TEST_F(MoneyTextTest, OnlyPlainDecimalTextIsGrouped) {
    struct Case {
        const char* plain;
        const char* grouped;
    };
    // "-100000" gets commas where five and three digits are left, giving "-1,00,000". Text with no
    // digit before the point, or none after it, comes back unchanged.
    const Case cases[] = {
        {"1234567.50", "12,34,567.50"},
        {"-100000", "-1,00,000"},
        {"999", "999"},
        {"12.5%", "12.5%"},
        {"1e+21", "1e+21"},
        {"NaN", "NaN"},
        {"", ""},
        {"-", "-"},
        {"1234.", "1234."},
        {"Cash", "Cash"},
        {".50", ".50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(groupedDecimalText(QString::fromUtf8(c.plain)), QString::fromUtf8(c.grouped));
    }
}

}  // namespace
}  // namespace morvane
