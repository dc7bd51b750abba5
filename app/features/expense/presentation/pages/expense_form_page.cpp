/*
 * Shows the form for one expense and writes it to the repository. The constructor builds the
 * widgets and fills them from the expense being edited, or from a default one. From then on the
 * widgets hold the input, except the day, which lives in m_date because the date button only
 * displays it. Saving reads everything back, checks title and amount, and calls update or add
 * depending on whether `editing` was set. The page leaves through the navigation after a
 * successful save; a failure keeps it open with the input intact.
 */
#include "features/expense/presentation/pages/expense_form_page.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/i18n/shown_time.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/expense/domain/expense_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kFormWidth = 640;

// The order of the entries in the category box. A category left out here could not be chosen, and
// an expense that has it would open with another one selected.
constexpr ExpenseCategory kCategories[] = {
    ExpenseCategory::rent,      ExpenseCategory::salary,    ExpenseCategory::utilities, ExpenseCategory::purchase,
    ExpenseCategory::transport, ExpenseCategory::packaging, ExpenseCategory::marketing, ExpenseCategory::other};
constexpr ExpensePaymentMode kModes[] = {ExpensePaymentMode::cash, ExpensePaymentMode::upi, ExpensePaymentMode::card,
                                         ExpensePaymentMode::other};

// Starts hidden, and submit() later sets the text and shows or hides it. The parent owns the
// label.
QLabel* fieldError(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kError).name()));
    label->hide();
    return label;
}

}  // namespace

ExpenseFormPage::ExpenseFormPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("expenseFormPage"));
    const bool edit = m_setup.editing.has_value();
    // A default Expense stands in when there is nothing to edit, so the code below fills the
    // widgets the same way in both cases. A new form therefore starts with `other` and `cash`.
    const Expense given = m_setup.editing.value_or(Expense{});
    m_date = edit ? given.date.date() : today();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(edit ? t(QStringLiteral("Edit Expense")) : t(QStringLiteral("Add Expense")),
                                       [this] { m_setup.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kFormWidth, 8);
    QWidget* form = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;

    column->addWidget(new InputLabel(t(QStringLiteral("Title")), form));
    m_title = new QLineEdit(given.title, form);
    m_title->setObjectName(QStringLiteral("expense_title"));
    m_title->setPlaceholderText(t(QStringLiteral("e.g. Shop rent")));
    column->addWidget(m_title);
    m_titleError = fieldError(QStringLiteral("expense_title_error"), form);
    column->addWidget(m_titleError);

    column->addWidget(new InputLabel(t(QStringLiteral("Category")), form));
    m_category = new QComboBox(form);
    m_category->setObjectName(QStringLiteral("expense_category"));
    for (ExpenseCategory category : kCategories) {
        // The enum value goes along as item data, so submit() can read the choice back without
        // relying on the label or the position in the list.
        m_category->addItem(expenseCategoryLabel(category), static_cast<int>(category));
        // count() - 1 is the item just added.
        if (category == given.category) m_category->setCurrentIndex(m_category->count() - 1);
    }
    column->addWidget(m_category);
    m_customBox = new QWidget(form);
    auto* customColumn = new QVBoxLayout(m_customBox);
    customColumn->setContentsMargins(0, 0, 0, 0);
    customColumn->addWidget(new InputLabel(t(QStringLiteral("Custom category")), m_customBox));
    m_custom = new QLineEdit(given.customCategory, m_customBox);
    m_custom->setObjectName(QStringLiteral("expense_custom_category"));
    m_custom->setPlaceholderText(t(QStringLiteral("e.g. Diesel, Packaging tax")));
    customColumn->addWidget(m_custom);
    column->addWidget(m_customBox);
    const auto showCustom = [this] {
        // Only hides the box and keeps what was typed, so switching to Rent and back to Other
        // brings the text back. submit() ignores it under a fixed category.
        m_customBox->setVisible(m_category->currentData().toInt() == static_cast<int>(ExpenseCategory::other));
    };
    // Connected after the loop that fills the box and after m_customBox exists, because index
    // changes during filling would otherwise reach a null m_customBox. Those changes go unseen,
    // hence the direct call that follows.
    connect(m_category, &QComboBox::currentIndexChanged, this, showCustom);
    showCustom();

    column->addWidget(new InputLabel(t(QStringLiteral("Payment mode")), form));
    m_mode = new QComboBox(form);
    m_mode->setObjectName(QStringLiteral("expense_mode"));
    for (ExpensePaymentMode mode : kModes) {
        m_mode->addItem(expensePaymentModeLabel(mode), static_cast<int>(mode));
        if (mode == given.paymentMode) m_mode->setCurrentIndex(m_mode->count() - 1);
    }
    column->addWidget(m_mode);

    column->addWidget(new InputLabel(t(QStringLiteral("Amount")), form));
    // An edited amount is written with two decimals, 1200 as "1200.00"; a new form stays empty so
    // that the placeholder shows.
    m_amount = new QLineEdit(edit ? fixedNumberText(given.amount, 2) : QString(), form);
    m_amount->setObjectName(QStringLiteral("expense_amount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("\u20b9 "), form));
    amountRow->addWidget(m_amount, 1);
    column->addLayout(amountRow);
    m_amountError = fieldError(QStringLiteral("expense_amount_error"), form);
    column->addWidget(m_amountError);

    column->addWidget(new InputLabel(t(QStringLiteral("Date")), form));
    m_dateButton = new QPushButton(shownDate(m_date) + QStringLiteral("   \U0001F4C5"), form);
    m_dateButton->setObjectName(QStringLiteral("expense_date"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    column->addWidget(m_dateButton);

    column->addWidget(new InputLabel(t(QStringLiteral("Notes (optional)")), form));
    m_notes = new QPlainTextEdit(given.notes, form);
    m_notes->setObjectName(QStringLiteral("expense_notes"));
    m_notes->setPlaceholderText(t(QStringLiteral("Any notes\u2026")));
    // Room for about three lines of text, with 20 pixels for the frame and margins.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 20);
    column->addWidget(m_notes);
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    // Added to the outer layout below the scroll area, so it stays in view however far the form is
    // scrolled.
    m_save = new PrimaryButton(edit ? t(QStringLiteral("Save changes")) : t(QStringLiteral("Add expense")), [this] { submit(); },
                               this);
    m_save->setObjectName(QStringLiteral("expense_save"));
    m_save->setMinimumWidth(320);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 8, 16, 16);
    foot->addWidget(m_save, 0, Qt::AlignHCenter);
    outer->addLayout(foot);
}

// The clock's milliseconds read as a local date, so the day changes at local midnight. Taking the
// time from the injected clock lets a test fix the day.
QDate ExpenseFormPage::today() const {
    return QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()).date();
}

void ExpenseFormPage::pickDate() {
    const std::optional<QDate> picked =
        pickWithin(m_setup.pickDate, this, m_date, QDate(2020, 1, 1), today().addDays(365));
    if (!picked) return;
    m_date = *picked;
    m_dateButton->setText(shownDate(m_date) + QStringLiteral("   \U0001F4C5"));
}

// Checks both fields before returning, so that a blank title and a bad amount are reported in one
// go. Nothing reaches the repository until both pass.
void ExpenseFormPage::submit() {
    const QString title = m_title->text().trimmed();
    const QString amountText = m_amount->text().trimmed();
    const std::optional<double> amount = parseFiniteNumber(amountText);
    m_titleError->setText(t(QStringLiteral("Title required")));
    m_titleError->setVisible(title.isEmpty());
    // Blank text is tested first to get its own message. `*amount` is read only once parsing has
    // succeeded, and !(*amount > 0) turns away 0 as well as negative numbers.
    const QString amountProblem = amountText.isEmpty()           ? QStringLiteral("Amount required")
                                  : !amount || !(*amount > 0) ? QStringLiteral("Enter a valid amount")
                                                               : QString();
    m_amountError->setText(amountProblem);
    m_amountError->setVisible(!amountProblem.isEmpty());
    if (title.isEmpty() || !amountProblem.isEmpty()) return;

    const bool edit = m_setup.editing.has_value();
    const auto category = static_cast<ExpenseCategory>(m_category->currentData().toInt());
    // The repository stores the expense whole, so each field has to be set here; one left out
    // would overwrite the stored value with its default. An edit keeps its id, which makes it
    // replace the old record, and its creation time.
    const Expense expense{
        .id = edit ? m_setup.editing->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
        .title = title,
        .category = category,
        .customCategory = category == ExpenseCategory::other ? m_custom->text().trimmed() : QString(),
        .amount = *amount,
        .date = QDateTime(m_date, QTime(0, 0)),
        .notes = m_notes->toPlainText().trimmed(),
        .paymentMode = static_cast<ExpensePaymentMode>(m_mode->currentData().toInt()),
        .createdAt = edit ? m_setup.editing->createdAt : QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs())};
    m_save->setBusy(true);
    const auto saved = edit ? m_setup.expenses.update(expense) : m_setup.expenses.add(expense);
    // Cleared before the result is looked at, so the button can be used again after a failure too.
    m_save->setBusy(false);
    // Returns without leaving the page, so the user can try again with the same input.
    if (!saved) return AppToast::error(this, saved.error().message);
    AppToast::success(this, edit ? t(QStringLiteral("Expense updated")) : t(QStringLiteral("Expense added")));
    m_setup.navigation.popIfPossible();
}

}  // namespace morvane
