// Money the shop spent outside its stock purchases, with its fixed categories and payment modes.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace morvane {

// Stored by value name; the order is the order of the category lists.
enum class ExpenseCategory { rent, salary, utilities, purchase, transport, packaging, marketing, other };
enum class ExpensePaymentMode { cash, upi, card, other };

QString expenseCategoryName(ExpenseCategory category);   // "rent"
QString expenseCategoryLabel(ExpenseCategory category);  // "Rent"
// Exact match of a value name, case included.
std::optional<ExpenseCategory> expenseCategoryFromName(QStringView name);

QString expensePaymentModeName(ExpensePaymentMode mode);   // "upi"
QString expensePaymentModeLabel(ExpensePaymentMode mode);  // "UPI"
std::optional<ExpensePaymentMode> expensePaymentModeFromName(QStringView name);

struct Expense {
    QString id{};  // key of the stored record
    QString title{};
    ExpenseCategory category = ExpenseCategory::other;  // `other` when the user typed their own
    QString customCategory{};                           // empty when a fixed category applies
    double amount = 0;                                  // rupees
    QDateTime date{};                                   // the day the user chose, local time
    QString notes{};
    ExpensePaymentMode paymentMode = ExpensePaymentMode::cash;
    QDateTime createdAt{};  // local time

    // The user's own category when it is not blank, else the fixed category's label.
    QString displayLabel() const;

    friend bool operator==(const Expense&, const Expense&) = default;
};

}  // namespace morvane
