/*
 * Narrows the loaded expenses to those that a search text and a period let through, and turns a
 * single expense into the content of its card. Loading keeps the expenses and builds a lower-cased
 * copy of five texts for each, so a search only has to lower-case the query. The two vectors run
 * in parallel: position i in one belongs to position i in the other, and they must be replaced
 * together. Search results are positions in that loaded list, so they lose their meaning at the
 * next load.
 */
#include "features/expense/domain/expense_list_filter.h"

#include <algorithm>

#include "core/theme/app_palette.h"
#include "core/theme/party_amount_colors.h"
#include "core/i18n/shown_time.h"
#include "core/utils/money_text.h"
#include "core/widgets/list_date_range.h"

namespace morvane {

void ExpenseListFilter::setExpenses(std::vector<Expense> expenses) {
    m_expenses = std::move(expenses);
    m_searched.clear();
    m_searched.reserve(m_expenses.size());
    // Follows the order of m_expenses to keep the positions aligned. The fixed label is stored
    // beside the user's own text, so an expense under `other` with "Diesel" is found by "other" as
    // well as by "diesel".
    for (const Expense& expense : m_expenses)
        m_searched.push_back({expense.title.toLower(), expenseCategoryLabel(expense.category).toLower(),
                              expense.customCategory.toLower(), expense.notes.toLower(),
                              expensePaymentModeLabel(expense.paymentMode).toLower()});
}

std::vector<int> ExpenseListFilter::visible(const QString& query, const QString& period, const QDateTime& now) const {
    const QString needle = query.trimmed().toLower();
    std::vector<int> shown;
    for (std::size_t i = 0; i < m_expenses.size(); ++i) {
        if (!listDateInRange(m_expenses[i].date, period, now)) continue;
        // One field has to hold the whole needle, since the fields are not joined: "june upi"
        // misses an expense titled "June rent" and paid by UPI, though each word alone finds it.
        if (!needle.isEmpty() && std::none_of(m_searched[i].begin(), m_searched[i].end(),
                                              [&](const QString& field) { return field.contains(needle); }))
            continue;
        shown.push_back(static_cast<int>(i));
    }
    return shown;
}

QColor expenseCategoryColor(ExpenseCategory category) {
    switch (category) {
        case ExpenseCategory::rent: return AppPalette::primary();
        case ExpenseCategory::salary: return settledAmountColor();
        case ExpenseCategory::utilities: return QColor::fromRgba(0xFFFF8A3D);
        case ExpenseCategory::purchase: return AppPalette::primaryDark();
        case ExpenseCategory::transport: return QColor::fromRgba(0xFF42A5F5);
        case ExpenseCategory::packaging: return QColor::fromRgba(0xFF8D6E63);
        case ExpenseCategory::marketing: return QColor::fromRgba(0xFFEC407A);
        // Shares the grey-blue below with any value outside the enum.
        case ExpenseCategory::other: break;
    }
    return QColor::fromRgba(0xFF607D8B);
}

CardRow expenseCard(const Expense& expense) {
    return {.badge = QStringLiteral("\u20b9"),
            .title = expense.title,
            .line1 = expense.displayLabel() + QStringLiteral(" \u00b7 ") + expensePaymentModeLabel(expense.paymentMode) +
                     QStringLiteral(" \u00b7 ") +
                     shownDate(expense.date.date()),
            .line2 = expense.notes,
            .amount = moneyText(expense.amount, 2),
            .action = QStringLiteral("Delete"),
            .badgeColor = expenseCategoryColor(expense.category)};
}

}  // namespace morvane
