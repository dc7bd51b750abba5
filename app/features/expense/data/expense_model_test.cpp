// Categories in the stored expense: the user's own text shares the field with the fixed names.
#include "features/expense/data/expense_model.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Each case goes from expense to model and back. The way back sees only the stored text, so the
// category read can differ from the one put in.
TEST(ExpenseModel, StoresTheOwnCategoryInPlaceOfTheFixedOneAndReadsItBackByExactName) {
    // The first category and custom text are the input, `stored` is the text in the model, and the
    // last three are what reading gives and shows.
    struct Case {
        const char* name;
        ExpenseCategory category;
        const char* custom;
        const char* stored;
        ExpenseCategory readCategory;
        const char* readCustom;
        const char* label;
    };
    // The outcome turns on trimming and exact names: "  Tea  " is stored as "Tea", "   " trims to
    // nothing and leaves marketing, "rent" becomes the fixed category, and "Rent" stays custom
    // text because its case differs.
    const Case kCases[] = {
        {"a fixed category", ExpenseCategory::transport, "", "transport", ExpenseCategory::transport, "",
         "Transport"},
        {"an own category wins over the fixed one", ExpenseCategory::salary, "Bonus", "Bonus",
         ExpenseCategory::other, "Bonus", "Bonus"},
        {"an own category is trimmed", ExpenseCategory::other, "  Tea  ", "Tea", ExpenseCategory::other,
         "Tea", "Tea"},
        {"an own category that is a value name becomes it", ExpenseCategory::other, "rent", "rent",
         ExpenseCategory::rent, "", "Rent"},
        {"case counts in value names", ExpenseCategory::other, "Rent", "Rent", ExpenseCategory::other, "Rent",
         "Rent"},
        {"a blank own category gives the fixed one", ExpenseCategory::marketing, "   ", "marketing",
         ExpenseCategory::marketing, "", "Marketing"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The dates play no part in the result; the epoch just gives the conversion valid times to
        // work on.
        const Expense expense{.category = c.category,
                              .customCategory = c.custom,
                              .date = QDateTime::fromMSecsSinceEpoch(0),
                              .createdAt = QDateTime::fromMSecsSinceEpoch(0)};
        const ExpenseModel model = ExpenseModel::fromEntity(expense);
        EXPECT_EQ(model.category, c.stored);
        const Expense read = model.toEntity();
        EXPECT_EQ(read.category, c.readCategory);
        EXPECT_EQ(read.customCategory, c.readCustom);
        // "rent" and "Rent" show the same label, though one is a fixed category and the other
        // custom text, so the label alone could not tell them apart.
        EXPECT_EQ(read.displayLabel(), c.label);
    }
}

// Writing is checked for each listed mode, reading only for a name that is not known.
TEST(ExpenseModel, StoresPaymentModesByNameAndReadsAnUnknownOneAsCash) {
    const std::pair<ExpensePaymentMode, const char*> kModes[] = {{ExpensePaymentMode::cash, "cash"},
                                                                 {ExpensePaymentMode::upi, "upi"},
                                                                 {ExpensePaymentMode::card, "card"},
                                                                 {ExpensePaymentMode::other, "other"}};
    for (const auto& [mode, name] : kModes) {
        Expense expense{.paymentMode = mode};
        EXPECT_EQ(ExpenseModel::fromEntity(expense).paymentMode, name);
    }
    // The model is filled directly because fromEntity() writes "upi" in lower case; "UPI" differs
    // from it by case alone and still falls back to cash.
    ExpenseModel model;
    model.paymentMode = "UPI";
    EXPECT_EQ(model.toEntity().paymentMode, ExpensePaymentMode::cash);
}

}  // namespace
}  // namespace morvane
