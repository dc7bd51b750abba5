/*
 * Shows a form for taking money against a customer's outstanding and records it through the
 * repository. The constructor lays out the page from the request and keeps the amount, mode, note
 * and button as members, which submit reads when the button is pressed. A refused amount or a
 * failed collection leaves the page open with the input intact; success pops it with the result
 * true.
 */
#include "features/customer/presentation/pages/collect_payment_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_fonts.h"
#include "core/theme/party_amount_colors.h"
#include "core/utils/due_payment_amount.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "core/widgets/whole_text_entry.h"
#include "features/customer/domain/customer_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kFormWidth = 560;

}  // namespace

// `setup` is moved into the member first, so the body must read m_setup. The callbacks of the bar
// and the button capture `this`; both widgets are children of the page and go with it.
CollectPaymentPage::CollectPaymentPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("collectPaymentPage"));
    const QString outstanding = groupedAmountText(m_setup.request.outstanding, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(t(QStringLiteral("Collect payment")), [this] { m_setup.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kFormWidth, 8);
    // The fields are parented to the widget that carries the column, so they scroll with it.
    QWidget* form = scroll.column->parentWidget();
    auto* box = new QFrame(form);
    box->setObjectName(QStringLiteral("collect_outstanding_box"));
    auto* boxLine = new QHBoxLayout(box);
    boxLine->setContentsMargins(16, 14, 16, 14);
    auto* owed = new QLabel(t(QStringLiteral("Outstanding \u20b9")) + outstanding, box);
    owed->setObjectName(QStringLiteral("collect_outstanding"));
    QFont font = AppFonts::scaled(owed->font(), 1.2);
    font.setBold(true);
    owed->setFont(font);
    owed->setStyleSheet(QStringLiteral("color: %1;").arg(dueAmountColor().name()));
    boxLine->addWidget(owed);
    // The rule names the frame by its object name; a bare background rule would spread to the
    // label inside.
    box->setStyleSheet(QStringLiteral("QFrame#collect_outstanding_box { background: %1; border-radius: 10px; }")
                           .arg(AppPalette::primarySoft().name()));
    scroll.column->addWidget(box);
    scroll.column->addSpacing(8);
    scroll.column->addWidget(new InputLabel(t(QStringLiteral("Amount")), form));
    // Starts with the whole outstanding filled in, so collecting it in full needs no typing; the
    // text is selected on entry so that a part payment typed in replaces it.
    m_amount = new QLineEdit(dueAmountFieldText(m_setup.request.outstanding), form);
    m_amount->setObjectName(QStringLiteral("collect_amount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    selectWholeTextOnEntry(m_amount);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("\u20b9 "), form));
    amountRow->addWidget(m_amount, 1);
    scroll.column->addLayout(amountRow);
    scroll.column->addWidget(new InputLabel(t(QStringLiteral("Payment mode")), form));
    m_mode = paymentModeBox(QStringLiteral("collect_mode"), form);
    scroll.column->addWidget(m_mode);
    scroll.column->addWidget(new InputLabel(t(QStringLiteral("Note (optional)")), form));
    m_note = textBox(QString(), t(QStringLiteral("Payment note\u2026")), 2, QStringLiteral("collect_note"), form);
    scroll.column->addWidget(m_note);
    scroll.column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_collect = new PrimaryButton(t(QStringLiteral("Collect payment")), [this] { submit(); }, this);
    m_collect->setObjectName(QStringLiteral("collect_submit"));
    // Added to the outer layout after the scroll area, which keeps the button outside the
    // scrolling part.
    addFormFoot(outer, m_collect);
}

// The amount is checked against the outstanding handed over in the request, which is not read
// again here.
void CollectPaymentPage::submit() {
    const std::expected<double, QString> amount = paymentAgainstDue(m_amount->text(), m_setup.request.outstanding);
    if (!amount) return AppToast::warning(this, amount.error());
    m_collect->setBusy(true);
    // The mode is taken from the chosen entry's data, not from its shown text. The call returns
    // its result directly, so the button is released before the result is looked at and works
    // again after a failure.
    const auto collected =
        m_setup.customers.collectAgainstDues(m_setup.request.customerId, m_setup.request.mobile,
                                             m_note->toPlainText().trimmed(), m_mode->currentData().toString(), *amount);
    m_collect->setBusy(false);
    if (!collected) return AppToast::error(this, collected.error().message);
    AppToast::success(this, t(QStringLiteral("Payment collected")));
    // The result true tells the opener that a payment was recorded; leaving by the bar pops
    // without a result.
    m_setup.navigation.popWithIfPossible(true);
}

}  // namespace morvane
