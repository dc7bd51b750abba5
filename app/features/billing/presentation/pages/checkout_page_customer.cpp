// The checkout's customer: the card, the look-up by mobile as the cashier types, the picker, the
// due already owed, the tax side from the GSTIN, and the profile the sale leaves behind.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/gstin.h"
#include "core/utils/money_text.h"
#include "core/utils/phone_number.h"
#include "core/widgets/input_label.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/billing/presentation/widgets/customer_pick_sheet.h"
#include "features/customer/domain/customer_repository.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {
namespace {

QLineEdit* textField(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    return field;
}

void addLabelled(QVBoxLayout* column, const QString& label, QWidget* field, QWidget* parent) {
    column->addWidget(new InputLabel(label, parent));
    column->addWidget(field);
}

// Blank text and the kWalkInCustomer label both count as no customer. The comparison follows
// trimming and is case-sensitive, so any other text, even a different casing of that label, is
// taken as a real name.
bool namesACustomer(const QString& name) {
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != kWalkInCustomer;
}

}  // namespace

// Builds the card without a parent, so the caller must take it over. The fields land in members
// that the rest of the page reads without a null check, so this has to run before
// refreshCustomerCard, the look-up or the tile details.
QWidget* CheckoutPage::buildCustomerCard() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("checkoutCustomerCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_nameCtrl = textField(QStringLiteral("checkoutCustomerName"), t(QStringLiteral("Walk-in customer")), card);
    addLabelled(column, t("Name"), m_nameCtrl, card);
    m_mobileCtrl = textField(QStringLiteral("checkoutCustomerMobile"), QString(), card);
    // The hint only asks for a suitable on-screen keyboard. It rejects nothing, so every reader of
    // this field passes the text through PhoneNumber first.
    m_mobileCtrl->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addLabelled(column, t("Mobile — needed for due / credit"), m_mobileCtrl, card);
    auto* find = new QPushButton(t("Find customer"), card);
    find->setObjectName(QStringLiteral("checkoutFindCustomer"));
    find->setFlat(true);
    column->addWidget(find, 0, Qt::AlignLeft);
    m_customerDueLine = new QLabel(card);
    m_customerDueLine->setObjectName(QStringLiteral("checkoutCustomerDue"));
    // The line includes the customer's name, and a QLabel left to itself would render markup found
    // in that name.
    m_customerDueLine->setTextFormat(Qt::PlainText);
    column->addWidget(m_customerDueLine);
    m_gstinCtrl = textField(QStringLiteral("checkoutCustomerGstin"), QString(), card);
    m_gstinError = checkoutNote(t("Enter a valid GSTIN"), card);
    setLabelColor(m_gstinError, AppFixedColors::kError);
    auto* gstinBox = new QWidget(card);
    gstinBox->setObjectName(QStringLiteral("checkoutGstinBox"));
    auto* gstinColumn = new QVBoxLayout(gstinBox);
    gstinColumn->setContentsMargins(0, 0, 0, 0);
    gstinColumn->setSpacing(6);
    addLabelled(gstinColumn, t("GSTIN (B2B only)"), m_gstinCtrl, gstinBox);
    gstinColumn->addWidget(m_gstinError);
    // Only the box is hidden when GST is off. The GSTIN field still exists, so the methods that
    // read m_gstinCtrl need no check of the switch.
    gstinBox->setVisible(m_switches.gstOnBills);
    column->addWidget(gstinBox);
    m_addressCtrl = textField(QStringLiteral("checkoutCustomerAddress"), QString(), card);
    addLabelled(column, t("Address (saved on customer)"), m_addressCtrl, card);
    m_customerNotesCtrl = textField(QStringLiteral("checkoutCustomerNotes"), QString(), card);
    addLabelled(column, t("Internal notes (not printed)"), m_customerNotesCtrl, card);

    // textEdited fires for typing but not for setText, so the correction below does not re-enter
    // this handler, and filling the name from a saved customer does not start another look-up.
    connect(m_nameCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Each word starts with a capital, as names are written.
        QString capitalised = text;
        // Only the first character of each word is changed: "ravi kumar" becomes "Ravi Kumar",
        // while capitals inside a word stay as typed.
        for (qsizetype i = 0; i < capitalised.size(); ++i)
            if (i == 0 || capitalised[i - 1].isSpace()) capitalised[i] = capitalised[i].toUpper();
        if (capitalised != text) {
            // setText moves the cursor to the end, which would disturb an edit in the middle of
            // the name, so the position is saved and put back.
            const int cursor = m_nameCtrl->cursorPosition();
            m_nameCtrl->setText(capitalised);
            m_nameCtrl->setCursorPosition(cursor);
        }
        scheduleCustomer();
    });
    connect(m_mobileCtrl, &QLineEdit::textEdited, this, [this] { scheduleCustomer(); });
    connect(m_gstinCtrl, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int cursor = m_gstinCtrl->cursorPosition();
            m_gstinCtrl->setText(text.toUpper());
            m_gstinCtrl->setCursorPosition(cursor);
        }
        // The error mark and the tax side follow each keystroke, while the customer events and the
        // look-up wait for the timer.
        refresh();
        syncInterstate();
        scheduleCustomer();
    });
    connect(find, &QPushButton::clicked, this, [this] { pickCustomer(); });
    return card;
}

void CheckoutPage::refreshCustomerCard() {
    const QString gstin = m_gstinCtrl->text().trimmed();
    // The GSTIN is optional, so an empty field is not an error. A half-typed one is marked until
    // Gstin::isValid accepts it.
    const bool badGstin = !gstin.isEmpty() && !Gstin::isValid(gstin);
    m_gstinError->setVisible(badGstin);
    markFieldError(m_gstinCtrl, badGstin);
    // A due that was never read, or could not be read, counts as 0 here, so for a customer not on
    // file it keeps the line hidden.
    const double due = m_customerDue.value_or(0);
    // A saved customer gets the line even with nothing owed. A mobile without a saved profile gets
    // it only when the ledger shows a due above the epsilon, as with a due of 250.
    const bool showDue = m_knownCustomer || due > kMoneyEpsilon;
    m_customerDueLine->setVisible(showDue);
    m_customerDueLine->setText(m_nameCtrl->text().trimmed() + QStringLiteral(" · ") + t("Already due") +
                               QStringLiteral(" ₹") + groupedAmountText(due, 2));
    setLabelColor(m_customerDueLine, due > kMoneyEpsilon ? AppFixedColors::kWarning : AppFixedColors::kText);
}

void CheckoutPage::openCustomerSheet(bool focusMobile) {
    openSection(m_customerCard, t("Customer"), focusMobile);
}

void CheckoutPage::scheduleCustomer() {
    // Each edit starts a new one-shot and overwrites the handle of the one before. When it fires,
    // the typed values go to the sale first, and the look-up may then fill the gaps and send them
    // again.
    m_customerTimer = m_services.timers.startOneShot(kCustomerDebounceMs, [this] {
        applyCustomer();
        fillFromSavedCustomer();
    });
}

// Sends what the fields hold now, with the mobile reduced to its PhoneNumber::key. The GSTIN goes
// out even while it is marked invalid, since no check is made here.
void CheckoutPage::applyCustomer() {
    m_services.billing.add(SetCustomerEvent{m_nameCtrl->text().trimmed(), PhoneNumber::key(m_mobileCtrl->text())});
    m_services.billing.add(SetCustomerGstinEvent{m_gstinCtrl->text()});
}

// Compares the state code in the customer's GSTIN with the shop's: 27 against 29 sends true, 29
// against 29 sends false. If either side is unknown no event is sent, so clearing the GSTIN leaves
// the last tax side in place.
void CheckoutPage::syncInterstate() {
    const std::optional<QString> customerState = Gstin::stateCode(m_gstinCtrl->text());
    const std::optional<Shop> shop = loadedShop();
    if (!customerState || !shop) return;
    const QString shopState = shop->effectiveStateCode();
    if (shopState.size() < 2) return;
    m_services.billing.add(SetInterstateEvent{*customerState != shopState});
}

void CheckoutPage::fillFromSavedCustomer() {
    // Without a usable number there is nobody to look up, so the known mark and the due are
    // dropped. The other fields keep their text, and no customer event is needed because the timer
    // has just sent one.
    if (PhoneNumber::normalize(m_mobileCtrl->text()).isEmpty()) {
        m_knownCustomer = false;
        m_customerDue.reset();
        refresh();
        return;
    }
    const std::expected<std::optional<Customer>, Failure> found = m_services.customers.getByMobile(m_mobileCtrl->text());
    // A failed look-up and a number with no profile are treated alike: the customer is unknown and
    // the sale goes on.
    const std::optional<Customer> customer = found ? *found : std::nullopt;
    if (!customer) {
        m_knownCustomer = false;
    } else {
        // What the cashier has typed already stays.
        if (!namesACustomer(m_nameCtrl->text())) m_nameCtrl->setText(customer->name);
        if (m_gstinCtrl->text().trimmed().isEmpty() && !customer->gstin.isEmpty()) {
            m_gstinCtrl->setText(customer->gstin);
            // setText does not emit textEdited, so the tax side has to be synced by hand after the
            // GSTIN is filled in.
            syncInterstate();
        }
        if (m_addressCtrl->text().trimmed().isEmpty() && !customer->address.isEmpty())
            m_addressCtrl->setText(customer->address);
        if (m_customerNotesCtrl->text().trimmed().isEmpty() && !customer->notes.isEmpty())
            m_customerNotesCtrl->setText(customer->notes);
        m_knownCustomer = true;
    }
    // Sent again because the name or GSTIN may have just been filled. The due is read for an
    // unknown customer too, since it is looked up by mobile and not by profile.
    applyCustomer();
    refreshDue();
}

// An empty m_customerDue means there is no number or the ledger could not be read, which differs
// from a due of 0. Every path ends in refresh() so the card and the tile stay in step.
void CheckoutPage::refreshDue() {
    const QString mobile = PhoneNumber::normalize(m_mobileCtrl->text());
    if (mobile.isEmpty()) {
        m_customerDue.reset();
        refresh();
        return;
    }
    const std::expected<CustomerLedgerSummary, Failure> summary = m_services.customers.getLedgerSummary(mobile);
    if (!summary) {
        m_customerDue.reset();
        refresh();
        return;
    }
    // With 500 in the ledger and an edited bill that left 200 due, 300 is shown. With only 150 in
    // the ledger the result is held at 0 and does not go negative.
    double due = summary->due;
    // The bill being edited is in the ledger already: its due is about to be replaced.
    if (const std::optional<Bill>& edited = sale().editingBill; edited && PhoneNumber::same(edited->customerMobile, mobile))
        due = std::max(due - edited->dueAmount, 0.0);
    m_customerDue = due;
    refresh();
}

QCoro::Task<> CheckoutPage::pickCustomer() {
    // The page can be destroyed while the sheet is open, so nothing of it, the overlay count
    // included, may be touched after the await until this pointer is checked.
    const QPointer<CheckoutPage> self(this);
    QList<Customer> customers = m_services.customers.getAll().value_or(QList<Customer>());
    ++m_overlays;
    // The morvane:: prefix is needed because this method has the same name and hides the free
    // function that shows the sheet.
    const std::optional<Customer> chosen = co_await morvane::pickCustomer(this, std::move(customers));
    if (!self) co_return;
    --m_overlays;
    if (!chosen) co_return;
    // A pick replaces every field, blanks included, so nothing of the previous customer stays
    // behind. The look-up by mobile, in contrast, fills only empty fields.
    m_nameCtrl->setText(chosen->name);
    const QString mobile = PhoneNumber::normalize(chosen->mobile);
    // A stored mobile that does not normalize is shown as it was saved and not dropped.
    m_mobileCtrl->setText(mobile.isEmpty() ? chosen->mobile.trimmed() : mobile);
    m_gstinCtrl->setText(chosen->gstin);
    m_addressCtrl->setText(chosen->address);
    m_customerNotesCtrl->setText(chosen->notes);
    m_knownCustomer = true;
    // None of the setText calls above emit textEdited, so the steps that typing would have started
    // are run here, without the debounce.
    refresh();
    syncInterstate();
    applyCustomer();
    refreshDue();
}

void CheckoutPage::upsertCustomerProfile() {
    const QString key = PhoneNumber::key(m_mobileCtrl->text());
    // The profile is tied to the mobile, so a sale with only a name or a GSTIN leaves none behind.
    if (key.isEmpty()) return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = m_nameCtrl->text().trimmed();
    // A failure to keep the profile never stops the bill.
    (void)m_services.customers.upsert({.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       .name = name.isEmpty() ? QStringLiteral("Customer") : name,
                                       .mobile = key,
                                       .gstin = m_gstinCtrl->text().trimmed().toUpper(),
                                       .address = m_addressCtrl->text().trimmed(),
                                       .notes = m_customerNotesCtrl->text().trimmed(),
                                       .createdAt = now,
                                       .updatedAt = now});
}

// One of the three is enough. A mobile counts only once it normalizes, so a few stray digits may
// leave the customer unset.
bool CheckoutPage::customerIsSet() const {
    return namesACustomer(m_nameCtrl->text()) || !PhoneNumber::normalize(m_mobileCtrl->text()).isEmpty() ||
           !m_gstinCtrl->text().trimmed().isEmpty();
}

// Builds the tile's line from the parts that exist. "Walk-in" appears only with neither a name nor
// a usable mobile, so a mobile alone stands by itself. A due of 300 is added as "Already due
// ₹300", without the decimals the card shows.
QString CheckoutPage::customerDetail() const {
    QStringList parts;
    const QString mobile = PhoneNumber::normalize(m_mobileCtrl->text());
    if (namesACustomer(m_nameCtrl->text())) {
        parts << shownCustomerName(m_nameCtrl->text().trimmed());
    } else if (mobile.isEmpty()) {
        parts << t("Walk-in");
    }
    if (!mobile.isEmpty()) parts << mobile;
    if (m_customerDue && *m_customerDue > kMoneyEpsilon)
        parts << t("Already due") + QStringLiteral(" ₹") + groupedAmountText(*m_customerDue, 0);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace morvane
