// The expense screens under the offscreen platform: the form's checks and what it stores (the day
// at midnight, a custom category only under Other), and the list's cards, edits and deletes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/widgets/app_toast.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/primary_button.h"
#include "features/expense/domain/expense_repository.h"
#include "features/expense/presentation/pages/expense_form_page.h"
#include "features/expense/presentation/pages/expenses_page.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Repository kept in a vector that the tests can fill and inspect directly. It never returns a
// Failure, so only the success paths of the screens run against it.
class MemoryExpenses final : public ExpenseRepository {
public:
    std::expected<std::vector<Expense>, Failure> getAll() override {
        std::vector<Expense> sorted = stored;
        // Newest date first, as the interface asks. The stable sort keeps equal dates in stored
        // order, which makes the rows predictable here although the interface promises no order
        // for them.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Expense& a, const Expense& b) { return a.date > b.date; });
        return sorted;
    }
    std::expected<Expense, Failure> add(const Expense& expense) override { return put(expense); }
    std::expected<Expense, Failure> update(const Expense& expense) override { return put(expense); }
    std::expected<void, Failure> remove(const QString& id) override {
        std::erase_if(stored, [&](const Expense& e) { return e.id == id; });
        return {};
    }
    std::vector<Expense> stored;

private:
    // Drops any expense with the same id before appending, so add and update both replace instead
    // of duplicating. An updated expense moves to the end of `stored`.
    std::expected<Expense, Failure> put(const Expense& expense) {
        std::erase_if(stored, [&](const Expense& e) { return e.id == expense.id; });
        stored.push_back(expense);
        return expense;
    }
};

// Text of the toast on show, or an empty string when there is none.
QString toast() {
    return AppToast::data().value() ? AppToast::data().value()->message : QString();
}

// The object name belongs to the PrimaryButton, but the click has to go to the push button inside
// it. The name must exist on the page, as the result of findChild is used unchecked.
void press(QWidget& page, const char* name) {
    QTest::mouseClick(page.findChild<PrimaryButton*>(name)->button(), Qt::LeftButton);
}

TEST(ExpenseScreens, TheFormChecksTheAmountAndSavesTheDayAtMidnight) {
    // Half past six in the evening, so a saved date at 00:00 proves that the time of day was
    // dropped.
    test::FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(18, 30)).toMSecsSinceEpoch());
    MemoryExpenses expenses;
    int depth = 1;
    // `depth` counts the pages that can still be popped: a successful save takes it from 1 to 0,
    // and a refused one leaves it alone.
    const PageNavigation navigation{.canPop = [&] { return depth > 0; }, .pop = [&] { --depth; }};
    ExpenseFormPage add({.expenses = expenses, .clock = clock, .navigation = navigation});
    // The page has to be shown first, since isVisible() is false for any child of a hidden window.
    // The custom field is visible at once because a new expense starts under Other.
    add.show();
    EXPECT_TRUE(add.findChild<QLineEdit*>("expense_custom_category")->isVisible());
    QTest::keyClicks(add.findChild<QLineEdit*>("expense_title"), "Shop rent");
    auto* amount = add.findChild<QLineEdit*>("expense_amount");
    // Spaces count as blank because the text is trimmed. "0" and "-5" parse but are not above
    // zero, "ten" is no number, and "inf" is turned away as not finite.
    const std::pair<const char*, const char*> refusals[] = {
        {"", "Amount required"}, {"  ", "Amount required"}, {"0", "Enter a valid amount"},
        {"-5", "Enter a valid amount"}, {"ten", "Enter a valid amount"}, {"inf", "Enter a valid amount"}};
    for (const auto& [typed, message] : refusals) {
        amount->setText(typed);
        press(add, "expense_save");
        EXPECT_EQ(add.findChild<QLabel*>("expense_amount_error")->text(), QString::fromUtf8(message)) << typed;
    }
    // The title was filled in throughout, so the amount alone kept these six attempts from being
    // stored.
    EXPECT_TRUE(expenses.stored.empty());
    QTest::keyClicks(add.findChild<QLineEdit*>("expense_custom_category"), "Diesel");
    add.findChild<QComboBox*>("expense_category")->setCurrentIndex(0);  // Rent drops the typed text
    EXPECT_FALSE(add.findChild<QLineEdit*>("expense_custom_category")->isVisible());
    amount->setText("1200");
    press(add, "expense_save");
    ASSERT_EQ(expenses.stored.size(), 1u);
    const Expense saved = expenses.stored[0];
    EXPECT_EQ(saved.category, ExpenseCategory::rent);
    EXPECT_EQ(saved.customCategory, QString());
    EXPECT_EQ(saved.date, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
    EXPECT_EQ(toast(), QStringLiteral("Expense added"));
    EXPECT_EQ(depth, 0);

    // The first save used up the only pop, so the count is reset for the edit page.
    depth = 1;
    ExpenseFormPage edit({.expenses = expenses, .clock = clock, .editing = saved, .navigation = navigation});
    EXPECT_EQ(edit.findChild<QLineEdit*>("expense_amount")->text(), QStringLiteral("1200.00"));
    // Saves without changing anything: id and creation time must come from the given expense, not
    // be made anew.
    press(edit, "expense_save");
    EXPECT_EQ(expenses.stored[0].id, saved.id);
    EXPECT_EQ(expenses.stored[0].createdAt, saved.createdAt);
    EXPECT_EQ(toast(), QStringLiteral("Expense updated"));

    Expense old = saved;
    // Earlier than the first day the picker offers, to check that it opens at that bound and not
    // at the expense's own day.
    old.date = QDateTime(QDate(2018, 3, 1), QTime(0, 0));
    std::optional<QDate> opened;
    ExpenseFormPage oldOne({.expenses = expenses,
                            .clock = clock,
                            .editing = old,
                            .pickDate = [&](QWidget*, QDate initial, QDate, QDate) -> std::optional<QDate> {
                                // Notes the day it was opened with, then declines as a user who
                                // cancels would.
                                opened = initial;
                                return std::nullopt;
                            },
                            .navigation = navigation});
    QTest::mouseClick(oldOne.findChild<QPushButton*>("expense_date"), Qt::LeftButton);
    EXPECT_EQ(opened, QDate(2020, 1, 1));
}

TEST(ExpenseScreens, TheListOpensAnExpenseForEditingAndDeletesAfterAsking) {
    test::FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(10, 0)).toMSecsSinceEpoch());
    MemoryExpenses expenses;
    const char* titles[] = {"June rent", "Staff salary", "Electricity bill", "Diesel for van", "Carry bags"};
    const ExpenseCategory categories[] = {ExpenseCategory::rent, ExpenseCategory::salary, ExpenseCategory::utilities,
                                          ExpenseCategory::other, ExpenseCategory::packaging};
    // Each expense is four days older than the one before: 1 June, 28 May, 24 May, 20 May and 16
    // May. Newest first therefore keeps the order of the arrays, and row 1 is "Staff salary".
    // Amounts rise from 450 to 2250, and only index 3 has a category text of its own.
    for (int i = 0; i < 5; ++i)
        expenses.stored.push_back({.id = QString::number(i), .title = titles[i], .category = categories[i],
                                   .customCategory = i == 3 ? "Diesel" : "", .amount = 450.0 * (i + 1),
                                   .date = QDateTime(QDate(2026, 6, 1).addDays(-i * 4), QTime(0, 0)),
                                   .notes = i == 2 ? "Meter 4471, May reading" : ""});
    QStringList pushed;
    std::any extra;
    bool answer = true;
    ExpensesPage page({.expenses = expenses,
                       .clock = clock,
                       .navigation = {.push = [&](const QString& to, std::any given, std::function<void()>) {
                           pushed << to;
                           extra = std::move(given);
                       }},
                       .confirm = [&](QWidget*, ConfirmRequest) -> QCoro::Task<bool> { co_return answer; }});
    page.resize(1440, 900);
    page.show();
    // Four of the five expenses fall in May while the clock says June, so the full count shows
    // that the page does not open limited to the current month.
    EXPECT_EQ(page.body().model().rowCount(), 5);
    test::saveScreenPng(page, "expense_screens", "expenses_1440");
    test::saveScreenPng(page, "expense_screens", "expenses_1280", QSize(1280, 800));
    QListView* list = page.body().list();
    // Clicks the card of row 1 itself, which must push the edit route with that expense as its
    // extra. With `true`, as in the later click on row 0, the point lies on the card's Delete
    // button.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page.body().pointOf(1, false));
    EXPECT_EQ(pushed.last(), QStringLiteral("/expenses/edit"));
    EXPECT_EQ(std::any_cast<Expense>(extra).title, QStringLiteral("Staff salary"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page.body().pointOf(0, true));
    // Both counts matter: the first shows that the expense left the store, the second that the
    // list on screen followed.
    EXPECT_EQ(expenses.stored.size(), 4u);
    EXPECT_EQ(page.body().model().rowCount(), 4);
    press(page, "expenses_add");
    EXPECT_EQ(pushed.last(), QStringLiteral("/expenses/add"));
}

}  // namespace
}  // namespace morvane
