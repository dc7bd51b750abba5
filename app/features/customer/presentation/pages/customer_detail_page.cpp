/*
 * Shows one customer's ledger and starts the actions on it. load() reads the customer, bills,
 * payments and summary into members and picks one of two stacked pages, the error or the ledger;
 * redraw() then rebuilds the widgets from those members without reading the store itself. A
 * deletion, collection or edit that went through ends in another load() rather than in a change to
 * the members, so the figures shown are the store's. Code that resumes after a dialog or another
 * page checks a QPointer first, because this page may be gone by then.
 */
#include "features/customer/presentation/pages/customer_detail_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/shown_time.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/party_amount_colors.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/customer/domain/customer_repository.h"
#include "features/customer/presentation/pages/collect_payment_page.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kColumnWidth = 760;
// An amount counts as owed only above this. A due of exactly 0.009, as floating-point sums may
// leave behind, is therefore shown as paid and cannot be collected.
constexpr double kMoneyWithin = 0.009;
const QColor kWhatsAppGreen = QColor::fromRgba(0xFF25D366);
const QColor kVoidRed = QColor::fromRgba(0xFFDC2626);

QString when(const QDateTime& at) {
    return shownDateTime(at);
}

// Plain text format keeps a name or note that contains tags from being drawn as markup. Letting
// mouse events through matters in billTile(), where these labels lie on top of a button that has
// to receive the click. An invalid colour, the default, sets no style, so the label keeps the
// colour it inherits.
QLabel* text(const QString& value, QWidget* parent, double scale = 1.0, bool bold = false,
             const QColor& color = QColor()) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = AppFonts::scaled(label->font(), scale);
    font.setBold(bold);
    label->setFont(font);
    if (color.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QLabel* grey(const QString& value, QWidget* parent) {
    return text(value, parent, 0.95, false, AppFixedColors::color(AppFixedColors::kSecondaryText));
}

// A person on a square tinted with the accent.
QLabel* personBadge(QWidget* parent) {
    auto* badge = new QLabel(QStringLiteral("\U0001F464"), parent);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(48, 48);
    // The tint is a copy of the accent at alpha 36 of 255, about 14 percent. It has to be written
    // as HexArgb, since the plain name() of a colour drops the alpha and would paint a solid
    // square.
    QColor soft = AppPalette::primary();
    soft.setAlpha(36);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; font-size: 20px;").arg(soft.name(QColor::HexArgb)));
    return badge;
}

// A figure under its grey label, on a faint tint of the figure's own colour. The style is bound to
// the object name because QLabel is itself a QFrame: a bare QFrame rule would give the two labels
// inside a background and rounded corners too.
QWidget* statChip(const QString& label, const QString& value, const QColor& color, QWidget* parent) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("customer_stat"));
    QColor soft = color;
    soft.setAlpha(30);
    chip->setStyleSheet(QStringLiteral("QFrame#customer_stat { background: %1; border-radius: 10px; }")
                            .arg(soft.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(chip);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(grey(label, chip));
    QLabel* figure = text(value, chip, 1.15, true, color);
    // The figure is named after its label, so "Outstanding" becomes customer_stat_outstanding.
    figure->setObjectName(QStringLiteral("customer_stat_") + label.toLower());
    column->addWidget(figure);
    return chip;
}

// Drops each "[qr:<digits>]" marker together with the white space after it: "[qr:12] #A-12"
// becomes "#A-12". Only the copy for display is changed. The stored notes keep their markers, and
// editCustomer() passes them on whole.
QString notesWithoutMarkers(const QString& notes) {
    static const QRegularExpression marker(QStringLiteral("\\[qr:\\d+\\]\\s*"));
    return QString(notes).remove(marker);
}

// A white bordered frame. The name serves both as object name and as style selector, so it has to
// be a valid selector name, and the border stays off the labels inside.
QFrame* card(const char* name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 10px; }")
                             .arg(QString::fromLatin1(name)));
    return frame;
}

}  // namespace

// Builds the widgets once; what depends on the customer is filled in later by redraw(). The order
// in which the two pages join m_body is fixed by load(), which selects them by index: 0 is the
// error, 1 the ledger.
CustomerDetailPage::CustomerDetailPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("customerDetailPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Customer")), [this] { m_setup.navigation.popIfPossible(); }, this);
    // The bar creates this label itself, so it is looked up by object name. redraw() writes to it
    // without a null check, which makes the name "appBarTitle" something this page depends on.
    m_title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"));
    m_edit = new QToolButton(bar);
    m_edit->setObjectName(QStringLiteral("customer_edit"));
    m_edit->setToolTip(t(QStringLiteral("Edit customer")));
    m_edit->setAutoRaise(true);
    m_edit->setIcon(appIcon(AppIconKind::edit, AppPalette::primary(), 24));
    m_edit->setIconSize(QSize(24, 24));
    connect(m_edit, &QToolButton::clicked, this, [this] { editCustomer(); });
    m_reminder = new QToolButton(bar);
    m_reminder->setObjectName(QStringLiteral("customer_whatsapp"));
    m_reminder->setToolTip(t(QStringLiteral("WhatsApp reminder")));
    m_reminder->setAutoRaise(true);
    m_reminder->setText(QStringLiteral("WhatsApp"));
    // darker(135) divides the brightness of the green by 1.35, which makes the text easier to read
    // on a light bar.
    m_reminder->setStyleSheet(QStringLiteral("QToolButton#customer_whatsapp { color: %1; font-weight: bold; }")
                                  .arg(kWhatsAppGreen.darker(135).name()));
    connect(m_reminder, &QToolButton::clicked, this, [this] { whatsAppReminder(); });
    bar->addTrailing(m_edit);
    bar->addTrailing(m_reminder);
    outer->addWidget(bar);

    m_body = new QStackedWidget(this);
    auto* errorPage = new QWidget(m_body);
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    m_error = new QLabel(errorPage);
    m_error->setObjectName(QStringLiteral("customer_detail_error"));
    m_error->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_error);
    auto* retry = new QPushButton(t(QStringLiteral("Retry")), errorPage);
    retry->setObjectName(QStringLiteral("customer_detail_retry"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, [this] { load(true); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    m_body->addWidget(errorPage);

    // Second page of the stack, index 1. m_rows is the column inside the scroll area; redraw()
    // empties and refills it while the widgets around it stay.
    auto* content = new QWidget;
    const ScrollingColumn scroll = scrollingColumn(content, kColumnWidth, 8);
    m_rows = scroll.column;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // Refreshing runs the same load as opening the page. load() is synchronous, so the coroutine
    // has nothing to wait for and is done as soon as load() returns.
    contentLayout->addWidget(new AppRefresh(scroll.scroll, m_setup.refresh, [this]() -> QCoro::Task<> {
        load(false);
        co_return;
    }));
    m_body->addWidget(content);
    outer->addWidget(m_body, 1);

    // The button belongs to the page and not to the stack, so it stays in view beside the error as
    // well. redraw() switches it off while there is no customer.
    m_collect = new PrimaryButton(t(QStringLiteral("Collect payment")), [this] { collectPayment(); }, this);
    m_collect->setObjectName(QStringLiteral("customer_collect"));
    addPageFoot(outer, m_collect);
    // Has to come last: load() goes straight on to write to the title, the stack, the error label
    // and the buttons made above.
    load(true);
}

// Reads everything anew and shows it. A failed read and a customer that does not exist both lead
// to the error page, each with its own message, and nothing further is read. Once the customer is
// found, the stack is switched before redraw(), because redraw() builds rows only when the ledger
// page is the current one.
void CustomerDetailPage::load(bool) {
    const auto read = m_setup.customers.getById(m_setup.customerId);
    if (!read) {
        m_error->setText(read.error().message);
        m_body->setCurrentIndex(0);
        return redraw();
    }
    const std::optional<Customer>& found = *read;
    if (!found) {
        m_error->setText(t(QStringLiteral("Customer not found")));
        m_body->setCurrentIndex(0);
        return redraw();
    }
    m_customer = *found;
    // Bills are found by mobile alone, payments by customer id and mobile together.
    const std::expected<QList<Bill>, Failure> bills = m_setup.customers.getBillsForMobile(found->mobile);
    const std::expected<QList<CustomerPayment>, Failure> payments =
        m_setup.customers.getPayments(found->id, found->mobile);
    // A failed read of bills, payments or summary does not lead to the error page. The list is
    // then empty or the figures are the defaults, and the profile is still shown.
    m_bills = bills.value_or(QList<Bill>());
    m_payments = payments.value_or(QList<CustomerPayment>());
    const std::expected<CustomerLedgerSummary, Failure> summary = m_setup.customers.getLedgerSummary(found->mobile);
    m_summary = summary.value_or(CustomerLedgerSummary{});
    // Replaces the summary's own paid figure with the money found in the bills and payments, for
    // instance 100 paid on a bill plus 250 collected later gives 350. This needs both lists
    // complete, so with any of the three reads failed the figure stays as it was. The lists must
    // be assigned before this line.
    if (summary && bills && payments) m_summary.paid = CustomerLedgerSummary::moneyGiven(m_bills, m_payments);
    m_body->setCurrentIndex(1);
    redraw();
}

// Brings the title and buttons in line with m_customer on either page, then rebuilds the rows if
// the ledger is showing.
void CustomerDetailPage::redraw() {
    m_title->setText(m_customer ? m_customer->name : t(QStringLiteral("Customer")));
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from a mix of QToolButton and PrimaryButton pointers.
    for (QWidget* control : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_reminder), static_cast<QWidget*>(m_collect)})
        control->setEnabled(m_customer.has_value());
    // Must stay ahead of the rows: profileCard() dereferences m_customer, which is still empty
    // when the first load fails.
    if (m_body->currentIndex() != 1) return;
    // Rows are always appended, so without clearing first a second load would show the ledger
    // twice. This also takes away the closing stretch of the last run.
    clearLayout(m_rows);
    QWidget* content = m_rows->parentWidget();
    m_rows->addWidget(profileCard(content));
    // Adds a heading, and below it a hint when the list has no entries. The tiles themselves are
    // added by the caller right afterwards.
    const auto section = [&](const QString& heading, const QString& none, bool empty) {
        QLabel* title = text(heading, content, 1.1, true);
        title->setContentsMargins(0, 12, 0, 4);
        m_rows->addWidget(title);
        if (empty) {
            QLabel* hint = grey(none, content);
            hint->setObjectName(QStringLiteral("customer_empty_hint"));
            m_rows->addWidget(hint);
        }
    };
    section(t(QStringLiteral("Purchase history")), t(QStringLiteral("No bills for this mobile yet")), m_bills.isEmpty());
    for (const Bill& bill : m_bills) m_rows->addWidget(billTile(bill, content));
    section(t(QStringLiteral("Payment history")), t(QStringLiteral("No payments recorded")), m_payments.isEmpty());
    for (const CustomerPayment& payment : m_payments) m_rows->addWidget(paymentTile(payment, content));
    // Takes up the spare height, so that a short ledger stays at the top instead of spreading out.
    m_rows->addStretch();
}

// Needs m_customer to hold a value, which redraw() sees to. GSTIN, address, notes and credit limit
// get a line only when they are filled in, a limit of 0 counting as not filled in.
QWidget* CustomerDetailPage::profileCard(QWidget* parent) const {
    const Customer& customer = *m_customer;
    QFrame* frame = card("customer_profile_card", parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(personBadge(frame), 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    QLabel* name = text(customer.name, frame, 1.35, true);
    name->setObjectName(QStringLiteral("customer_profile_name"));
    who->addWidget(name);
    who->addWidget(grey(customer.mobile, frame));
    if (!customer.gstin.isEmpty()) who->addWidget(grey(QStringLiteral("GSTIN ") + customer.gstin, frame));
    head->addLayout(who, 1);
    column->addLayout(head);
    if (!customer.address.isEmpty()) column->addWidget(text(customer.address, frame));
    if (!customer.notes.isEmpty()) {
        QLabel* notes = grey(notesWithoutMarkers(customer.notes), frame);
        notes->setObjectName(QStringLiteral("customer_profile_notes"));
        column->addWidget(notes);
    }
    auto* stats = new QHBoxLayout;
    stats->setSpacing(8);
    // The three chips share the width equally through the stretch of 1, and show whole rupees; the
    // bill and payment rows below show two decimals.
    stats->addWidget(statChip(t(QStringLiteral("Purchases")), moneyText(m_summary.totalBilled, 0),
                              AppPalette::primary(), frame),
                     1);
    stats->addWidget(
        statChip(t(QStringLiteral("Paid")), moneyText(m_summary.paid, 0), settledAmountColor(), frame), 1);
    stats->addWidget(
        statChip(t(QStringLiteral("Outstanding")), moneyText(m_summary.due, 0), dueAmountColor(), frame), 1);
    column->addSpacing(6);
    column->addLayout(stats);
    if (customer.creditLimit > 0)
        column->addWidget(
            grey(t(QStringLiteral("Credit limit \u20b9{amount}"), {{QStringLiteral("amount"), groupedAmountText(customer.creditLimit, 0)}}), frame));
    return frame;
}

// The whole tile is one button with a layout on it, so a click anywhere on the row opens the bill.
QWidget* CustomerDetailPage::billTile(const Bill& bill, QWidget* parent) {
    auto* tile = new QPushButton(parent);
    tile->setObjectName(QStringLiteral("customer_bill_row"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(QStringLiteral("QPushButton#customer_bill_row { background: #FFFFFF; border: 1px solid #E5E7EB;"
                                       " border-radius: 10px; text-align: left; }"));
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(14, 10, 14, 10);
    auto* left = new QVBoxLayout;
    left->addWidget(text(bill.billNo, tile, 1.0, true));
    left->addWidget(grey(when(bill.createdAt), tile));
    line->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    QLabel* total = text(moneyText(bill.total, 2), tile, 1.0, true);
    total->setAlignment(Qt::AlignRight);
    right->addWidget(total);
    // Void is tested first because a voided bill can still carry its due: 800 due on a voided bill
    // reads VOID, not "Due". Otherwise 500 due reads as due, and 0.009 as paid.
    QLabel* state =
        bill.isVoided ? text(t(QStringLiteral("VOID")), tile, 0.95, true, kVoidRed)
        : bill.dueAmount > kMoneyWithin
            ? text(t(QStringLiteral("Due {amount}"), {{QStringLiteral("amount"), moneyText(bill.dueAmount, 0)}}), tile, 0.95, false, dueAmountColor())
            : text(t(QStringLiteral("Paid")), tile, 0.95, false, settledAmountColor());
    state->setObjectName(QStringLiteral("customer_bill_state"));
    state->setAlignment(Qt::AlignRight);
    right->addWidget(state);
    line->addLayout(right);
    // A push button works out its size from its own text and icon and takes no account of a layout
    // placed on it. Without this minimum the tile would be squeezed to the height of an empty
    // button.
    tile->setMinimumHeight(line->sizeHint().height());
    // The bill is captured by value, since the next load replaces m_bills. openBill is empty
    // unless the opener sets it, hence the test before the call.
    connect(tile, &QPushButton::clicked, this, [this, bill] {
        if (m_setup.openBill) m_setup.openBill(bill);
    });
    return tile;
}

QWidget* CustomerDetailPage::paymentTile(const CustomerPayment& payment, QWidget* parent) {
    QFrame* tile = card("customer_payment_row", parent);
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(14, 10, 8, 10);
    QLabel* badge = personBadge(tile);
    // Reuses the profile's badge with the rupee sign and a smaller square, overriding the text and
    // the size of 48 it was made with.
    badge->setText(QStringLiteral("\u20b9"));
    badge->setFixedSize(40, 40);
    line->addWidget(badge, 0, Qt::AlignTop);
    auto* left = new QVBoxLayout;
    left->addWidget(text(payment.paymentMode.toUpper(), tile, 1.0, true));
    left->addWidget(grey(when(payment.createdAt), tile));
    if (!payment.note.isEmpty()) left->addWidget(grey(payment.note, tile));
    line->addLayout(left, 1);
    line->addWidget(text(moneyText(payment.amount, 2), tile, 1.0, true), 0, Qt::AlignVCenter);
    auto* remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("customer_payment_delete"));
    remove->setToolTip(t(QStringLiteral("Delete entry")));
    remove->setAutoRaise(true);
    remove->setIcon(appIcon(AppIconKind::deleteBin, kVoidRed, 22));
    remove->setIconSize(QSize(22, 22));
    // Captures a copy, so the button does not depend on m_payments, which a reload replaces.
    connect(remove, &QToolButton::clicked, this, [this, payment] { deletePayment(payment); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    return tile;
}

// Asks, deletes, then reloads. The payment is taken by value because a coroutine keeps its
// parameters in its own frame: a reference to the copy held by the tile's click handler could
// dangle once that tile is gone.
QCoro::Task<> CustomerDetailPage::deletePayment(CustomerPayment payment) {
    // The page can be closed while the question is open. The pointer is then null, and nothing of
    // the page may be touched after the co_await.
    QPointer<CustomerDetailPage> self(this);
    // Named, not a temporary: GCC 12 destroys a braced temporary of a co_await twice.
    const ConfirmRequest request{
        .title = QStringLiteral("Delete payment"),
        .message = QStringLiteral("Remove this payment entry? Due amount will be added back to the customer."),
        .confirmLabel = QStringLiteral("Delete"),
        .destructive = true};
    // Passed on as a function so that the deletion runs only once the user has agreed.
    const std::function<std::expected<void, Failure>()> removeIt = [this, id = payment.id] {
        return m_setup.customers.deletePayment(id);
    };
    // False covers both a refusal and a deletion that failed; neither shows the success message or
    // reloads.
    const bool removed = co_await confirmThenRemove(this, m_setup.confirm, request, removeIt);
    if (!removed || !self) co_return;
    AppToast::success(this, t(QStringLiteral("Payment entry deleted")));
    load(true);
}

void CustomerDetailPage::collectPayment() {
    if (!m_customer) return;
    // The negated comparison also turns away a due that is not a number, since comparing NaN
    // yields false.
    if (!(m_summary.due > kMoneyWithin)) return AppToast::warning(this, t(QStringLiteral("No outstanding dues.")));
    if (!m_setup.navigation.pushForResult) return;
    // The opened page gets the due as this page last loaded it. The argument travels as std::any,
    // so the receiver must cast it to exactly CollectPaymentRequest.
    m_setup.navigation.pushForResult(QStringLiteral("/customers/collect"),
                                     CollectPaymentRequest{m_customer->id, m_customer->mobile, m_summary.due},
                                     [page = QPointer(this)](const std::any& result) {
                                         // Reloads only when the other page closed with true, that
                                         // is after a payment was recorded; going back leaves the
                                         // ledger as it is.
                                         if (page && closedWithTrue(result)) page->load(true);
                                     });
}

// Hands over a full copy of the customer, so the form can carry over what it does not show, such
// as the creation time.
void CustomerDetailPage::editCustomer() {
    if (!m_customer || !m_setup.navigation.pushForResult) return;
    m_setup.navigation.pushForResult(QStringLiteral("/customers/edit"), *m_customer,
                                     [page = QPointer(this)](const std::any& result) {
                                         if (page && closedWithTrue(result)) page->load(true);
                                     });
}

// Sends the due from the last load, even when it is 0. No link comes back when no usable number
// can be made from the mobile. openLink has a default in Setup and is called unchecked, unlike
// openBill.
void CustomerDetailPage::whatsAppReminder() {
    if (!m_customer) return;
    const std::optional<QUrl> link = dueReminderLink(m_setup.chatAddress, *m_customer, m_summary.due);
    if (!link) return AppToast::warning(this, t(QStringLiteral("Customer has no mobile number.")));
    if (!m_setup.openLink(*link)) AppToast::error(this, t(QStringLiteral("Could not open WhatsApp")));
}

}  // namespace morvane
