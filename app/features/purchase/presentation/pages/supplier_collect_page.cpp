/*
 * Builds a form for one payment, with the whole due from the setup already filled in, and submit()
 * turns its text into a recorded payment. The amount is checked first, and only an accepted one
 * reaches the purchase repository, together with the mode and the trimmed note. A refusal at
 * either step shows a toast and leaves the page open with its fields as typed; success closes it.
 * The limit is the request's maxAmount as it stood when the page was opened, and it is not read
 * again here.
 */
#include "features/purchase/presentation/pages/supplier_collect_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/utils/due_payment_amount.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "core/widgets/whole_text_entry.h"
#include "features/purchase/domain/purchase_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kFormWidth = 560;

}  // namespace

// The initializer moves setup away, so the body and the lambdas read m_setup and not the
// parameter.
SupplierCollectPage::SupplierCollectPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("supplierCollectPage"));
    const QString outstanding = groupedAmountText(m_setup.request.maxAmount, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(t(QStringLiteral("Pay supplier")), [this] { m_setup.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kFormWidth, 8);
    QWidget* form = scroll.column->parentWidget();
    auto* owed = new QLabel(t(QStringLiteral("Outstanding \u20b9")) + outstanding, form);
    owed->setObjectName(QStringLiteral("supplier_collect_outstanding"));
    QFont font = owed->font();
    font.setBold(true);
    owed->setFont(font);
    scroll.column->addWidget(owed);
    scroll.column->addWidget(new InputLabel(t(QStringLiteral("Amount")), form));
    // The field gets its own text form because submit() reads it back as a number: a due of 1250
    // starts as 1250.00, without a thousands separator.
    m_amount = new QLineEdit(dueAmountFieldText(m_setup.request.maxAmount), form);
    m_amount->setObjectName(QStringLiteral("supplier_collect_amount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    selectWholeTextOnEntry(m_amount);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("\u20b9 "), form));
    amountRow->addWidget(m_amount, 1);
    scroll.column->addLayout(amountRow);
    scroll.column->addWidget(new InputLabel(t(QStringLiteral("Payment mode")), form));
    m_mode = paymentModeBox(QStringLiteral("supplier_collect_mode"), form);
    scroll.column->addWidget(m_mode);
    scroll.column->addWidget(new InputLabel(t(QStringLiteral("Note (optional)")), form));
    m_note = new QLineEdit(form);
    m_note->setObjectName(QStringLiteral("supplier_collect_note"));
    scroll.column->addWidget(m_note);
    scroll.column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_record = new PrimaryButton(t(QStringLiteral("Record payment")), [this] { submit(); }, this);
    m_record->setObjectName(QStringLiteral("supplier_collect_record"));
    addFormFoot(outer, m_record);
}

void SupplierCollectPage::submit() {
    // Holds either the accepted amount or the message to show, so 0, -5 or abc end at the next
    // line without a call to the repository.
    const std::expected<double, QString> amount = paymentAgainstDue(m_amount->text(), m_setup.request.maxAmount);
    if (!amount) return AppToast::warning(this, amount.error());
    m_record->setBusy(true);
    // The mode is taken from the entry's data, such as upi, and not from its visible label.
    const auto paid = m_setup.purchases.collectAgainstDues(m_setup.request.supplier.id, *amount,
                                                           m_mode->currentData().toString(), m_note->text().trimmed());
    // Cleared before the result is looked at, so the button can be pressed again after a failure.
    m_record->setBusy(false);
    if (!paid) return AppToast::error(this, paid.error().message);
    AppToast::success(this, t(QStringLiteral("Payment recorded")));
    m_setup.navigation.popIfPossible();
}

}  // namespace morvane
