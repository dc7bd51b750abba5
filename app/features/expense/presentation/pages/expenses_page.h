// The shop's expenses, newest first, searched and narrowed to today or this month; a card opens
// its expense for editing, and its button deletes it after asking.
#pragma once

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/widgets/confirm_action.h"
#include "features/expense/domain/expense_list_filter.h"

namespace morvane {

class CardListBody;
class Clock;
class ExpenseRepository;
class ListFilterHeader;

class ExpensesPage final : public QWidget {
    Q_OBJECT

public:
    using Confirm = ConfirmAsker;

    struct Setup {
        ExpenseRepository& expenses;  // both outlive the page
        const Clock& clock;
        PageNavigation navigation;
        Confirm confirm = askToConfirm;
        PullToRefreshServices refresh{};
    };

    explicit ExpensesPage(Setup setup, QWidget* parent = nullptr);

    const CardListBody& body() const { return *m_body; }

private:
    void load(bool showSpinner);
    void redraw();
    void openForm(const std::optional<Expense>& expense);
    QCoro::Task<> remove(Expense expense);
    const Expense& shownAt(int row) const;

    Setup m_setup;
    ExpenseListFilter m_filter;
    std::vector<int> m_shown;
    QString m_query;
    QString m_period = QStringLiteral("all");
    ListFilterHeader* m_header = nullptr;
    CardListBody* m_body = nullptr;
};

}  // namespace morvane
