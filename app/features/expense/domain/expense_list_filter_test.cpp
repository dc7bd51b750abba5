// The expenses list's filter and cards: the category label, own category text, notes and mode are
// all searched in any case, the periods end at midnight and the month's turn, and the card shows
// an own category in place of "Other" with the colour of other.
#include "features/expense/domain/expense_list_filter.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace morvane {
namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(10, 0));

TEST(ExpenseListFilter, QueriesSearchLabelsTextsAndModesWithinThePeriod) {
    ExpenseListFilter filter;
    filter.setExpenses({
        {.id = "1", .title = "June rent", .category = ExpenseCategory::rent, .amount = 1200,
         .date = QDateTime(kNow.date(), QTime(0, 0)), .paymentMode = ExpensePaymentMode::upi},
        {.id = "2", .title = "Van", .category = ExpenseCategory::other, .customCategory = "Diesel", .amount = 500,
         .date = QDateTime(QDate(2026, 5, 31), QTime(23, 59)), .notes = "Pune trip"},
        {.id = "3", .title = "Tea", .category = ExpenseCategory::salary, .amount = 40,
         .date = QDateTime(QDate(2026, 5, 2), QTime(9, 0)), .paymentMode = ExpensePaymentMode::other},
    });
    struct Case {
        const char* query;
        const char* period;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"RENT", "all", {0}},  {"upi", "all", {0}},    {"diesel", "all", {1}}, {"other", "all", {1, 2}},
        {"pune", "all", {1}},  {"", "today", {0}},     {"", "month", {0}},     {"  ", "all", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.query << "\" " << c.period);
        EXPECT_EQ(filter.visible(c.query, c.period, kNow), c.shown);
    }
    const CardRow diesel = expenseCard(filter.expenses()[1]);
    EXPECT_EQ(diesel.line1, QStringLiteral("Diesel \u00b7 Cash \u00b7 31 May 2026"));
    EXPECT_EQ(diesel.line2, QStringLiteral("Pune trip"));
    EXPECT_EQ(diesel.badgeColor, expenseCategoryColor(ExpenseCategory::other));
    EXPECT_EQ(expenseCard(filter.expenses()[0]).amount, QStringLiteral("\u20b91,200.00"));
}

}  // namespace
}  // namespace morvane
