// Conversion between expenses and their stored form.
#include "features/expense/data/expense_model.h"

namespace morvane {

// Custom text shares one stored field with the fixed category and wins over it, so salary with
// "Bonus" stores only "Bonus" and salary is not kept.
ExpenseModel ExpenseModel::fromEntity(const Expense& expense) {
    const QString custom = expense.customCategory.trimmed();
    ExpenseModel model;
    model.id = expense.id;
    model.title = expense.title;
    model.category = custom.isEmpty() ? expenseCategoryName(expense.category) : custom;
    model.amount = expense.amount;
    // Only the instant is stored, not the time zone; toEntity gives it back in local time.
    model.dateMs = expense.date.toMSecsSinceEpoch();
    model.notes = expense.notes;
    model.createdAtMs = expense.createdAt.toMSecsSinceEpoch();
    model.paymentMode = expensePaymentModeName(expense.paymentMode);
    return model;
}

Expense ExpenseModel::toEntity() const {
    // "rent" finds a fixed category and leaves the custom text empty; "Bonus" finds none and
    // becomes other with "Bonus".
    const std::optional<ExpenseCategory> fixed = expenseCategoryFromName(category);
    return Expense{
        .id = id,
        .title = title,
        .category = fixed.value_or(ExpenseCategory::other),
        .customCategory = fixed ? QString() : category,
        .amount = amount,
        .date = QDateTime::fromMSecsSinceEpoch(dateMs),
        .notes = notes,
        .paymentMode = expensePaymentModeFromName(paymentMode).value_or(ExpensePaymentMode::cash),
        .createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs),
    };
}

}  // namespace morvane
