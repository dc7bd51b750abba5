/*
 * Fills a form from an existing customer or a blank one, checks it and saves it. Saving takes two
 * writes: upsert() stores the customer, and only then setOutstandingDue() sets the due, and only
 * if the user gave one. For that decision loadDue() keeps the due's text as first shown, which
 * submit() compares with what is in the field. The page closes with true only when all needed
 * writes succeeded, which tells the opener to reload; after a failure it stays open with the input
 * intact.
 */
#include "features/customer/presentation/pages/customer_form_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "core/utils/app_validators.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/utils/phone_number.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/customer/domain/customer_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kFormWidth = 640;

// Text that is empty or not a finite number becomes 0. submit() runs the validators first, so in
// practice this is how a field left empty turns into 0.
double amountOf(const QString& text) {
    return parseFiniteNumber(text.trimmed()).value_or(0);
}

}  // namespace

// Lays out the same fields for adding and editing; the differences are the title, the help under
// the due, the button's label and whether a due is loaded.
CustomerFormPage::CustomerFormPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("customerFormPage"));
    // A default Customer stands in when nothing is being edited, so the fields below can be filled
    // without asking which case it is.
    const Customer given = m_setup.editing.value_or(Customer{});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(isEdit() ? t(QStringLiteral("Edit Customer")) : t(QStringLiteral("Add Customer")),
                                       [this] { m_setup.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kFormWidth, 8);
    // The fields are made children of the widget that carries the scrolling column, not of the
    // page, so that they scroll with it.
    QWidget* form = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;

    m_name = new FormField(t(QStringLiteral("Name")), t(QStringLiteral("Customer name")), "customer_name",
                           AppValidators::required(QStringLiteral("Name required")), form);
    m_name->setText(given.name);
    m_mobile = new FormField(t(QStringLiteral("Mobile")), t(QStringLiteral("10-digit mobile")), "customer_mobile",
                             &AppValidators::requiredMobile, form);
    m_mobile->setText(given.mobile);
    m_mobile->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_gstin = new FormField(t(QStringLiteral("GSTIN (optional)")), t(QStringLiteral("GSTIN number")), "customer_gstin",
                            &AppValidators::gstin, form);
    m_gstin->setText(given.gstin);
    m_gstin->input()->setInputMethodHints(Qt::ImhUppercaseOnly);
    m_credit = new FormField(t(QStringLiteral("Credit limit")), QStringLiteral("0"), "customer_credit",
                             [](const QString& text) { return AppValidators::nonNegativeNumber(text, QStringLiteral("Credit limit")); },
                             form);
    m_credit->setPrefix(QStringLiteral("\u20b9 "));
    // Shown without decimals, so 1999.6 reads 2000. A limit of 0 leaves the field empty.
    m_credit->setText(given.creditLimit > 0 ? fixedNumberText(given.creditLimit, 0) : QString());
    m_due = new FormField(t(QStringLiteral("Due amount")), QStringLiteral("0"), "customer_due",
                          [](const QString& text) { return AppValidators::nonNegativeNumber(text, QStringLiteral("Due amount")); },
                          form);
    m_due->setPrefix(QStringLiteral("\u20b9 "));
    m_due->setHelp(isEdit() ? t(QStringLiteral("Outstanding this customer still owes. You can change it."))
                            : t(QStringLiteral("Opening due if they already owe you.")));
    for (FormField* field : {m_name, m_mobile, m_gstin, m_credit, m_due}) column->addWidget(field);
    column->addWidget(new InputLabel(t(QStringLiteral("Address (optional)")), form));
    m_address = textBox(given.address, t(QStringLiteral("House / street / area")), 2, QStringLiteral("customer_address"), form);
    column->addWidget(m_address);
    column->addWidget(new InputLabel(t(QStringLiteral("Notes (optional)")), form));
    // The notes go in exactly as stored, markers included, so that a save does not lose them.
    m_notes = textBox(given.notes, t(QStringLiteral("Any notes\u2026")), 3, QStringLiteral("customer_notes"), form);
    column->addWidget(m_notes);
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_save = new PrimaryButton(isEdit() ? t(QStringLiteral("Save changes")) : t(QStringLiteral("Add customer")),
                               [this] { submit(); }, this);
    m_save->setObjectName(QStringLiteral("customer_save"));
    addFormFoot(outer, m_save);
    // Must follow the creation of m_due. For a new customer it is skipped: the field stays empty
    // and m_loadedDue stays unset.
    if (isEdit()) loadDue();
}

// Only for an edit, since it dereferences editing. The due comes from the ledger summary for the
// customer's mobile, not from the openingDue stored with the customer.
void CustomerFormPage::loadDue() {
    const auto summary = m_setup.customers.getLedgerSummary(m_setup.editing->mobile);
    // Unread, the field stays empty and a save leaves the dues alone.
    if (!summary) return;
    // A due of 600.5 is shown as "600.50"; one of 0.009 or less leaves the field empty.
    m_due->setText(summary->due > 0.009 ? fixedNumberText(summary->due, 2) : QString());
    // Read back from the field, so that submit() compares like with like. With nothing owed this
    // holds an empty string, which differs from unset: it means loaded, so a due typed later does
    // get written.
    m_loadedDue = m_due->text();
}

void CustomerFormPage::submit() {
    if (m_save->isBusy()) return;
    bool valid = true;
    // validate() stands on the left of the && so that it runs for each field even after one has
    // failed, letting all wrong fields show their message at once. Swapped round, the first
    // failure would hide the rest.
    for (FormField* field : {m_name, m_mobile, m_gstin, m_credit, m_due}) valid = field->validate() && valid;
    if (!valid) return;
    // From here on each way out has to clear the busy state again, or the check at the top would
    // ignore the next press.
    m_save->setBusy(true);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs());
    // An edit keeps id, openingDue and createdAt from the record it was given. A changed due is
    // not written into openingDue here, but goes through setOutstandingDue() below. A new customer
    // gets a fresh id and the same time for both stamps.
    const Customer customer{
        .id = isEdit() ? m_setup.editing->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
        .name = m_name->text().trimmed(),
        .mobile = PhoneNumber::normalize(m_mobile->text()),
        .gstin = m_gstin->text().trimmed().toUpper(),
        .creditLimit = amountOf(m_credit->text()),
        .openingDue = isEdit() ? m_setup.editing->openingDue : 0,
        .address = m_address->toPlainText().trimmed(),
        .notes = m_notes->toPlainText().trimmed(),
        .createdAt = isEdit() ? m_setup.editing->createdAt : now,
        .updatedAt = now};
    const auto saved = m_setup.customers.upsert(customer);
    if (!saved) {
        m_save->setBusy(false);
        return AppToast::error(this, saved.error().message);
    }
    // With "600.50" loaded, an untouched field writes nothing, "250" sets 250, and an emptied
    // field sets 0. On a new customer an empty field writes nothing and "500" sets 500.
    const QString due = m_due->text().trimmed();
    // A due left as it came never overwrites the bills' dues: not on a new customer whose number
    // has unpaid bills, not on an edit whose outstanding could not be read.
    const bool setsDue = isEdit() ? m_loadedDue && due != m_loadedDue->trimmed() : !due.isEmpty();
    if (setsDue) {
        // Uses the id and mobile of the record that upsert() returned, not those sent to it. If
        // this write fails, the customer is already saved and only the due is missing.
        const auto set = m_setup.customers.setOutstandingDue(saved->id, saved->mobile, amountOf(due));
        if (!set) {
            m_save->setBusy(false);
            return AppToast::error(this, set.error().message);
        }
    }
    m_save->setBusy(false);
    AppToast::success(this, isEdit() ? t(QStringLiteral("Customer updated")) : t(QStringLiteral("Customer added")));
    // The true is what the opener tests with closedWithTrue() to decide on a reload.
    m_setup.navigation.popWithIfPossible(true);
}

}  // namespace morvane
