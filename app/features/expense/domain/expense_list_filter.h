// The expenses list's search and period filter over the loaded expenses, and what one expense's
// card says. The searched texts are lower-cased once per load.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

#include "core/widgets/card_list_model.h"
#include "features/expense/domain/expense.h"

namespace morvane {

class ExpenseListFilter final {
public:
    void setExpenses(std::vector<Expense> expenses);
    const std::vector<Expense>& expenses() const { return m_expenses; }

    // Positions of the expenses in the period whose title, category label, own category text,
    // notes or payment mode label hold the query (trimmed, any case), in loaded order.
    std::vector<int> visible(const QString& query, const QString& period, const QDateTime& now) const;

private:
    std::vector<Expense> m_expenses;
    std::vector<std::array<QString, 5>> m_searched;
};

// The category's card colour; an expense under a text of its own has the colour of "other".
QColor expenseCategoryColor(ExpenseCategory category);

// Title; label, mode and date; the notes; the amount and a delete button.
CardRow expenseCard(const Expense& expense);

}  // namespace morvane
