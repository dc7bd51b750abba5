// Names and labels of expense categories and payment modes.
#include "features/expense/domain/expense.h"

#include <array>
#include <utility>

namespace morvane {

namespace {

// One row of text per category: `name` is the form that gets stored and read back, `label` the one
// shown on screen.
struct CategoryText {
    ExpenseCategory category;
    const char* name;
    const char* label;
};

// `other` must stay the last row, because textOf() falls back to kCategories.back(). The size is
// fixed at 8, so a new category needs both a row and a larger size.
constexpr std::array<CategoryText, 8> kCategories{{
    {ExpenseCategory::rent, "rent", "Rent"},
    {ExpenseCategory::salary, "salary", "Salary"},
    {ExpenseCategory::utilities, "utilities", "Utilities"},
    {ExpenseCategory::purchase, "purchase", "Purchase"},
    {ExpenseCategory::transport, "transport", "Transport"},
    {ExpenseCategory::packaging, "packaging", "Packaging"},
    {ExpenseCategory::marketing, "marketing", "Marketing"},
    {ExpenseCategory::other, "other", "Other"},
}};

constexpr std::array<std::pair<ExpensePaymentMode, const char*>, 4> kPaymentModes{{
    {ExpensePaymentMode::cash, "cash"},
    {ExpensePaymentMode::upi, "upi"},
    {ExpensePaymentMode::card, "card"},
    {ExpensePaymentMode::other, "other"},
}};

// Scans the table by value rather than indexing with the enum, so row order need not follow enum
// order. A value without a row gets the last one, which means the returned reference is valid for
// any input.
const CategoryText& textOf(ExpenseCategory category) {
    for (const CategoryText& text : kCategories)
        if (text.category == category) return text;
    return kCategories.back();
}

}  // namespace

QString expenseCategoryName(ExpenseCategory category) {
    return QString::fromLatin1(textOf(category).name);
}

QString expenseCategoryLabel(ExpenseCategory category) {
    return QString::fromLatin1(textOf(category).label);
}

// Compares with the stored name, not the label: "rent" gives ExpenseCategory::rent, while "Rent"
// or "rent " gives nullopt and leaves the choice of a fallback to the caller.
std::optional<ExpenseCategory> expenseCategoryFromName(QStringView name) {
    for (const CategoryText& text : kCategories)
        if (name == QLatin1String(text.name)) return text.category;
    return std::nullopt;
}

// A mode that has no row in kPaymentModes is named "cash", the same mode a default Expense
// carries.
QString expensePaymentModeName(ExpensePaymentMode mode) {
    for (const auto& [value, name] : kPaymentModes)
        if (value == mode) return QString::fromLatin1(name);
    return QStringLiteral("cash");
}

QString expensePaymentModeLabel(ExpensePaymentMode mode) {
    switch (mode) {
        case ExpensePaymentMode::cash: return QStringLiteral("Cash");
        case ExpensePaymentMode::upi: return QStringLiteral("UPI");
        case ExpensePaymentMode::card: return QStringLiteral("Card");
        // Leaves the switch for the shared return below, which also serves values outside the
        // enum. With no default label, a compiler that checks enum switches can point out a mode
        // added later.
        case ExpensePaymentMode::other: break;
    }
    return QStringLiteral("Other");
}

std::optional<ExpensePaymentMode> expensePaymentModeFromName(QStringView name) {
    for (const auto& [value, text] : kPaymentModes)
        if (name == QLatin1String(text)) return value;
    return std::nullopt;
}

QString Expense::displayLabel() const {
    // Trimmed for display, so "  Diesel " reads "Diesel" and "   " falls back to the fixed label.
    // The text wins under any category, not just under `other`.
    const QString custom = customCategory.trimmed();
    return custom.isEmpty() ? expenseCategoryLabel(category) : custom;
}

}  // namespace morvane
