/*
 * Shows what is owed to one supplier above its invoices and payments, and opens the payment
 * screen. The constructor builds the fixed frame once, and load() then refills m_invoices and
 * m_payments from the repository and redraws the total and the rows from them. due() adds up those
 * loaded copies, so it is only as fresh as the last load(). collect() hands that sum on as the
 * payment limit and asks for another load() when the payment screen closes.
 */
#include "features/purchase/presentation/pages/supplier_detail_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/party_amount_colors.h"
#include "core/i18n/shown_time.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/purchase/domain/purchase_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kColumnWidth = 760;

// The scale is relative to the label's own default font, so 1.0 changes only the weight.
QLabel* bold(const QString& text, double scale, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = AppFonts::scaled(label->font(), scale);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A row of a title and grey subtitle on the left and an amount on the right.
QWidget* listRow(const QString& title, const QString& subtitle, const QString& amount, QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("supplier_account_row"));
    row->setFrameShape(QFrame::StyledPanel);
    auto* line = new QHBoxLayout(row);
    auto* texts = new QVBoxLayout;
    texts->addWidget(bold(title, 1.0, row));
    auto* sub = new QLabel(subtitle, row);
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kSecondaryText).name()));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    // Payment rows pass an empty amount because their title already carries it; they then get no
    // label on the right.
    if (!amount.isEmpty()) line->addWidget(bold(amount, 1.0, row));
    return row;
}

}  // namespace

SupplierDetailPage::SupplierDetailPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("supplierDetailPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(m_setup.supplier.name, [this] { m_setup.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kColumnWidth, 8);
    QWidget* content = scroll.column->parentWidget();
    auto* card = new QFrame(content);
    card->setObjectName(QStringLiteral("supplier_outstanding_card"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardLine = new QHBoxLayout(card);
    cardLine->addWidget(new QLabel(t(QStringLiteral("Outstanding")), card));
    cardLine->addStretch();
    // Starts empty; load() sets both the text and the colour.
    m_outstanding = bold(QString(), 1.4, card);
    m_outstanding->setObjectName(QStringLiteral("supplier_outstanding"));
    cardLine->addWidget(m_outstanding);
    scroll.column->addWidget(card);
    // The rows have a layout of their own so that load() can empty it without touching the card
    // above or the stretch below.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    scroll.column->addLayout(m_rows);
    scroll.column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    auto* pay = new PrimaryButton(t(QStringLiteral("Pay supplier")), [this] { collect(); }, this);
    pay->setObjectName(QStringLiteral("supplier_pay"));
    addPageFoot(outer, pay);
    // Must come after m_outstanding and m_rows are created, since load() writes into both.
    load();
}

// Needs no supplier check because load() keeps only matching invoices: with dues of 300 and 500
// for this supplier and 999 for another, the sum is 800. It is 0 when there are no invoices.
double SupplierDetailPage::due() const {
    double sum = 0;
    for (const PurchaseInvoice& invoice : m_invoices) sum += invoice.dueAmount;
    return sum;
}

void SupplierDetailPage::load() {
    // The invoices are read for all suppliers and filtered by supplier id below, while the
    // payments are asked for by that id.
    const auto invoices = m_setup.purchases.getAll();
    const auto payments = m_setup.purchases.getPayments(m_setup.supplier.id);
    m_invoices.clear();
    if (invoices)
        for (const PurchaseInvoice& invoice : *invoices)
            if (invoice.supplierId == m_setup.supplier.id) m_invoices.push_back(invoice);
    m_payments = payments ? *payments : std::vector<SupplierPayment>();

    m_outstanding->setText(moneyText(due()));
    // A sum up to the threshold counts as settled, so tiny remainders do not colour the account as
    // owing: two dues of 0.004 add up to 0.008 and still show as settled. collect() uses the same
    // comparison, so the colour and the button agree.
    const bool owed = due() > PurchaseInvoice::kDueThreshold;
    m_outstanding->setStyleSheet(
        QStringLiteral("color: %1;").arg((owed ? dueAmountColor() : settledAmountColor()).name()));
    // The old rows go first, otherwise every reload would add a second set below them.
    clearLayout(m_rows);
    // Two steps up from the label: its parent is the card, and the card's parent is the scrolled
    // content that new rows belong to. Nesting the label differently in the constructor would
    // break this.
    QWidget* content = m_outstanding->parentWidget()->parentWidget();
    // The heading is added in both cases; the "none" text follows only when the list is empty.
    const auto section = [&](const QString& heading, const QString& none, bool empty) {
        auto* title = bold(heading, 1.1, content);
        title->setContentsMargins(0, 12, 0, 4);
        m_rows->addWidget(title);
        if (empty) {
            auto* nothing = new QLabel(none, content);
            nothing->setObjectName(QStringLiteral("supplier_account_none"));
            m_rows->addWidget(nothing);
        }
    };
    section(t(QStringLiteral("Invoices")), t(QStringLiteral("No purchase invoices yet.")), m_invoices.empty());
    // The amount on the right is the invoice's subtotal, while what is still due stands in the
    // subtitle: an invoice of 800 with 300 paid shows 800 on the right and 500 as due.
    for (const PurchaseInvoice& invoice : m_invoices)
        m_rows->addWidget(listRow(invoice.invoiceNo,
                                  t(QStringLiteral("{date} \u00b7 due {amount}"), {{QStringLiteral("date"), shownDate(invoice.date.date())},
                                                                    {QStringLiteral("amount"), moneyText(invoice.dueAmount)}}),
                                  moneyText(invoice.subtotal), content));
    section(t(QStringLiteral("Payments")), t(QStringLiteral("No payments yet.")), m_payments.empty());
    for (const SupplierPayment& payment : m_payments)
        m_rows->addWidget(listRow(moneyText(payment.amount) + QStringLiteral(" \u00b7 ") + payment.paymentMode,
                                  shownDate(payment.createdAt.date()), QString(), content));
}

void SupplierDetailPage::collect() {
    const double owed = due();
    // Written as a negated "greater than" so that a sum that is not a number is refused too.
    if (!(owed > PurchaseInvoice::kDueThreshold)) return AppToast::warning(this, t(QStringLiteral("No outstanding dues.")));
    // push is optional; calling an empty std::function would throw.
    if (!m_setup.navigation.push) return;
    m_setup.navigation.push(QStringLiteral("/suppliers/collect"), SupplierPaymentRequest{m_setup.supplier, owed},
                            [page = QPointer(this)] {
                                // The pointer turns null when the page is destroyed, so a late
                                // callback does nothing. The callback is told no result, so the
                                // account is reloaded whether or not a payment was made.
                                if (page) page->load();
                            });
}

}  // namespace morvane
