// Adds an expense, or edits the one it is given: title, category (or a text of one's own under
// "Other"), payment mode, amount, day and notes.
#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

#include "core/navigation/page_navigation.h"
#include "features/expense/domain/expense.h"
#include "features/inventory/presentation/widgets/stock_date_picker.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace morvane {

class Clock;
class ExpenseRepository;
class PrimaryButton;

class ExpenseFormPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        ExpenseRepository& expenses;  // both outlive the page
        const Clock& clock;
        std::optional<Expense> editing{};  // none: a new expense
        StockDatePicker pickDate = pickStockDate;
        PageNavigation navigation{};
    };

    explicit ExpenseFormPage(Setup setup, QWidget* parent = nullptr);

private:
    void pickDate();
    void submit();
    QDate today() const;

    Setup m_setup;
    QDate m_date;
    QLineEdit* m_title = nullptr;
    QLabel* m_titleError = nullptr;
    QComboBox* m_category = nullptr;
    QWidget* m_customBox = nullptr;
    QLineEdit* m_custom = nullptr;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountError = nullptr;
    QPushButton* m_dateButton = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    PrimaryButton* m_save = nullptr;
};

}  // namespace morvane
