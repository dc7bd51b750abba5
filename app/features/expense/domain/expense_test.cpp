// Labels and stored names of expense categories and payment modes.
#include "features/expense/domain/expense.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The cases cover an empty text, a text with spaces around it, one made of spaces alone, and one
// that is kept although its category is not `other`. The last uses "Rent" under marketing, so a
// label taken from the category would read "Marketing" and fail.
TEST(Expense, DisplayLabelPrefersANonBlankCustomCategory) {
    struct Case {
        ExpenseCategory category;
        const char* custom;
        const char* label;
    };
    const Case kCases[] = {
        {ExpenseCategory::salary, "", "Salary"},
        {ExpenseCategory::other, "  Bonus ", "Bonus"},
        {ExpenseCategory::rent, "   ", "Rent"},
        {ExpenseCategory::marketing, "Rent", "Rent"},
    };
    for (const Case& c : kCases) {
        // Adds the custom text to a failure message, to tell which case of the loop broke.
        SCOPED_TRACE(c.custom);
        const Expense expense{.category = c.category, .customCategory = c.custom};
        EXPECT_EQ(expense.displayLabel(), c.label);
    }
}

// Sends every category and mode through its name and back, so a missing or duplicated row in the
// tables shows up here.
TEST(Expense, NamesReadBackExactlyAndOnlyExactly) {
    for (ExpenseCategory category :
         {ExpenseCategory::rent, ExpenseCategory::salary, ExpenseCategory::utilities,
          ExpenseCategory::purchase, ExpenseCategory::transport, ExpenseCategory::packaging,
          ExpenseCategory::marketing, ExpenseCategory::other})
        EXPECT_EQ(expenseCategoryFromName(expenseCategoryName(category)), category);
    for (ExpensePaymentMode mode : {ExpensePaymentMode::cash, ExpensePaymentMode::upi,
                                    ExpensePaymentMode::card, ExpensePaymentMode::other})
        EXPECT_EQ(expensePaymentModeFromName(expensePaymentModeName(mode)), mode);
    EXPECT_EQ(expenseCategoryName(ExpenseCategory::utilities), "utilities");
    EXPECT_EQ(expenseCategoryLabel(ExpenseCategory::utilities), "Utilities");
    // Labels are not accepted as names: "Rent" and "UPI" differ from the stored "rent" and "upi"
    // only in case.
    EXPECT_EQ(expenseCategoryFromName(u"Rent"), std::nullopt);
    EXPECT_EQ(expensePaymentModeFromName(u"UPI"), std::nullopt);
}

}  // namespace
}  // namespace morvane
