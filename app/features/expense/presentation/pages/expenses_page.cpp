/*
 * Lists the expenses and keeps the cards in step with the search text, the period and the
 * repository. load() reads the whole list into m_filter, and redraw() fills m_shown with the
 * positions that pass, which the row callbacks resolve through shownAt(). Typing or a new period
 * only redraws from memory; a retry, a sync, a form's callback or a deletion reads the repository
 * again.
 */
#include "features/expense/presentation/pages/expenses_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_filter_header.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/primary_button.h"
#include "features/expense/domain/expense_repository.h"

namespace morvane {

ExpensesPage::ExpensesPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("expensesPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ChoicePageBar(t(QStringLiteral("Expenses")), [this] { m_setup.navigation.popIfPossible(); }, this));
    m_header = new ListFilterHeader({.hint = t(QStringLiteral("Search title, category, or note")),
                                     .onSearchChanged =
                                         [this](const QString& text) {
                                             m_query = text;
                                             redraw();
                                         },
                                     .selectedPeriod = m_period,
                                     .onPeriodChanged =
                                         [this](const QString& period) {
                                             // Stored before redraw(), which filters by the
                                             // member.
                                             m_period = period;
                                             m_header->setSelectedPeriod(period);
                                             redraw();
                                         },
                                     .searchFieldName = QStringLiteral("expenses_search")},
                                    this);
    column->addWidget(m_header);
    m_body = new CardListBody({.name = QStringLiteral("expenses"),
                               .rowHeight = 96,
                               .onRetry = [this] { load(true); },
                               .onActivated = [this](int row) { openForm(shownAt(row)); },
                               .onAction = [this](int row) { remove(shownAt(row)); },
                               .refresh = m_setup.refresh,
                               .afterSync = [this]() -> QCoro::Task<> {
                                   // No spinner here, so load() goes straight to the new rows or
                                   // the error.
                                   load(false);
                                   co_return;
                               }},
                              this);
    column->addWidget(m_body, 1);
    auto* add = new PrimaryButton(t(QStringLiteral("+ Add Expense")), [this] { openForm(std::nullopt); }, this);
    add->setObjectName(QStringLiteral("expenses_add"));
    addPageFoot(column, add);
    // Last, because load() draws into m_body.
    load(true);
}

// A row is a place in m_shown, whose value is a place in the filter's list: with m_shown {2, 5},
// row 1 is the expense at 5. Nothing checks the range, so the row must come from the latest
// redraw().
const Expense& ExpensesPage::shownAt(int row) const {
    return m_filter.expenses()[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(row)])];
}

void ExpensesPage::load(bool showSpinner) {
    if (showSpinner) m_body->showLoading();
    const auto expenses = m_setup.expenses.getAll();
    // On failure m_filter and m_shown keep their earlier contents.
    if (!expenses) return m_body->showError(expenses.error().message);
    m_filter.setExpenses(*expenses);
    redraw();
}

void ExpensesPage::redraw() {
    // Replaced before showRows(), whose card callback reads it by row. The clock is read at each
    // redraw, so the period follows the present moment.
    m_shown = m_filter.visible(m_query, m_period, QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()));
    m_body->showRows(static_cast<int>(m_shown.size()), [this](int row) { return expenseCard(shownAt(row)); },
                     m_filter.expenses().empty() ? t(QStringLiteral("No expenses yet"))
                                                 : t(QStringLiteral("No expenses match your search")));
}

void ExpensesPage::openForm(const std::optional<Expense>& expense) {
    if (!m_setup.navigation.push) return;
    // The callback may be called after the page is destroyed; the guarded pointer is then null and
    // nothing happens.
    const auto reload = [page = QPointer(this)] {
        if (page) page->load(true);
    };
    if (expense)
        m_setup.navigation.push(QStringLiteral("/expenses/edit"), *expense, reload);
    else
        m_setup.navigation.push(QStringLiteral("/expenses/add"), {}, reload);
}

// Takes the expense by value, so the coroutine holds its own copy while it waits; a reference from
// shownAt() could dangle once load() replaces the list.
QCoro::Task<> ExpensesPage::remove(Expense expense) {
    QPointer<ExpensesPage> self(this);
    // Named, not temporaries: GCC 12 destroys a braced temporary of a co_await twice.
    const ConfirmRequest request = removalRequest(t(QStringLiteral("Delete expense")), expense.title);
    const std::function<std::expected<void, Failure>()> removeIt = [this, id = expense.id] {
        return m_setup.expenses.remove(id);
    };
    const bool removed = co_await confirmThenRemove(this, m_setup.confirm, request, removeIt);
    // The page may be gone after the wait, so self is checked before load() touches any member.
    if (removed && self) load(true);
}

}  // namespace morvane
