// The fast-entry counter's questions: the customer, the bill discount, which held bill to resume
// and the shortcut editor. Each is a window-modal dialog the page waits for without blocking; the
// page's keys rest while one is open, and the entry line has the focus again after it.
#include "features/billing/presentation/pages/fast_entry_page.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/utils/plain_decimal.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/layer_answer.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/bloc/held_bill_resume.h"
#include "features/billing/presentation/pages/fast_entry_shortcut_editor.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Builds the dialog without showing it. The caller fills it in and hands it to answerOf, which
// opens it, waits and queues its deletion. The parent owns it until then, so it also goes if the
// page is destroyed first.
QDialog* newDialog(QWidget* parent, const QString& name, const QString& title) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(360);
    return dialog;
}

// Both buttons close the dialog through accept or reject, and either one emits finished, the
// signal answerOf waits for. Object names derive from the dialog's, so set that name first:
// "fastEntryDiscount" gives "fastEntryDiscountCancel" and "fastEntryDiscountConfirm".
QDialogButtonBox* buttons(QDialog* dialog, const QString& cancel, const QString& confirm) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* no = box->addButton(cancel, QDialogButtonBox::RejectRole);
    no->setObjectName(dialog->objectName() + QStringLiteral("Cancel"));
    QPushButton* yes = box->addButton(confirm, QDialogButtonBox::AcceptRole);
    yes->setObjectName(dialog->objectName() + QStringLiteral("Confirm"));
    yes->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

}  // namespace

// Opens the dialog and suspends the caller until finished fires, so the event loop keeps running
// meanwhile. The page itself can be destroyed during that wait, which is why it is tracked by a
// QPointer.
QCoro::Task<std::optional<int>> FastEntryPage::answerOf(QPointer<QDialog> dialog) {
    const QPointer<FastEntryPage> self(this);
    // A count, not a flag, because the shortcut editor adds to it too. Each increment needs its
    // matching decrement on closing, or the page's keys stay at rest.
    ++m_dialogs;
    dialog->open();
    // The namespace is spelled out because this member function hides the free function of the
    // same name.
    co_await morvane::answerOf(dialog.data(), &QDialog::finished);
    // Nothing may touch a member before this check. Callers get no value here, which never equals
    // Accepted, so they skip their own members and the dialog's fields as well.
    if (!self) co_return std::nullopt;
    --m_dialogs;
    const int result = dialog ? dialog->result() : int(QDialog::Rejected);
    // Deletion waits for the event loop, so a caller resumed by the co_return below can still read
    // the dialog's input fields.
    if (dialog) dialog->deleteLater();
    m_entry->setFocus();
    co_return result;
}

QCoro::Task<> FastEntryPage::askCustomer() {
    const BillingState& sale = m_services.billing.state();
    const QPointer<QDialog> dialog = newDialog(this, QStringLiteral("fastEntryCustomer"), t(QStringLiteral("Customer")));
    auto* form = new QFormLayout(dialog);
    // The walk-in name is shown as an empty field and an empty field is turned back into it on
    // saving, so the cashier never has to delete the placeholder name.
    auto* name = new QLineEdit(sale.customerName == kWalkInCustomer ? QString() : sale.customerName, dialog);
    name->setObjectName(QStringLiteral("fastEntryCustomerName"));
    auto* mobile = new QLineEdit(sale.customerMobile, dialog);
    mobile->setObjectName(QStringLiteral("fastEntryCustomerMobile"));
    mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    form->addRow(QStringLiteral("Name"), name);
    form->addRow(QStringLiteral("Mobile"), mobile);
    form->addRow(buttons(dialog, QStringLiteral("Cancel"), QStringLiteral("Save")));
    connect(name, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    name->setFocus();
    const std::optional<int> answer = co_await answerOf(dialog);
    if (answer == QDialog::Accepted) {
        const QString typed = name->text().trimmed();
        m_services.billing.add(SetCustomerEvent{typed.isEmpty() ? kWalkInCustomer : typed, mobile->text().trimmed()});
    }
}

QCoro::Task<> FastEntryPage::askDiscount() {
    const QPointer<QDialog> dialog = newDialog(this, QStringLiteral("fastEntryDiscount"), t(QStringLiteral("Discount %")));
    auto* column = new QVBoxLayout(dialog);
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("fastEntryDiscountValue"));
    // Only a hint: applying with the field left untouched sends 0, not 10.
    field->setPlaceholderText(QStringLiteral("10"));
    column->addWidget(field);
    column->addWidget(buttons(dialog, QStringLiteral("Cancel"), QStringLiteral("Apply")));
    connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    field->setFocus();
    const std::optional<int> answer = co_await answerOf(dialog);
    if (answer == QDialog::Accepted) {
        // No number reads as 0: an empty field takes the discount off.
        const double percent = std::clamp(parsePlainDecimal(field->text().trimmed(), moneyEntry()).value_or(0.0), 0.0, 100.0);
        // The value sent is always within 0 to 100, so an entry of 150 goes out as 100.
        m_services.billing.add(SetDiscountEvent{DiscountType::percent, percent});
    }
}

QCoro::Task<> FastEntryPage::resumeHeld() {
    const QList<HeldTicket> tickets = m_services.held.loadAll();
    if (tickets.isEmpty()) {
        AppToast::info(this, t(QStringLiteral("Nothing is held.")));
        co_return;
    }
    std::optional<HeldTicket> picked;
    // A single held bill is restored without asking; the list appears only from two upwards.
    if (tickets.size() == 1) {
        picked = tickets.front();
    } else {
        const QPointer<QDialog> dialog =
            newDialog(this, QStringLiteral("fastEntryResume"), t(QStringLiteral("Resume held bill")));
        auto* column = new QVBoxLayout(dialog);
        auto* list = new QListWidget(dialog);
        list->setObjectName(QStringLiteral("fastEntryResumeList"));
        // The rows are filled from this reversed copy, and the chosen row must index the same
        // copy. With three tickets, row 0 is tickets[2].
        QList<HeldTicket> newestFirst(tickets.rbegin(), tickets.rend());
        for (const HeldTicket& ticket : newestFirst)
            list->addItem(ticket.label + QStringLiteral(" · ") +
                          Qty::counted(ticket.lines.size(), QStringLiteral("item"), QStringLiteral("items")));
        column->addWidget(list);
        connect(list, &QListWidget::itemActivated, dialog, &QDialog::accept);
        connect(list, &QListWidget::itemClicked, dialog, &QDialog::accept);
        // The row is read as the dialog finishes, before it goes.
        int row = -1;
        // Connected before answerOf connects to the same signal. Qt calls slots in connection
        // order, so row is set before this coroutine resumes.
        connect(dialog, &QDialog::finished, list, [list, &row] { row = list->currentRow(); });
        const std::optional<int> answer = co_await answerOf(dialog);
        // The row stays -1 when the list has no current item, so accepting without a choice
        // resumes nothing.
        if (answer != QDialog::Accepted || row < 0 || row >= newestFirst.size()) co_return;
        picked = newestFirst[row];
    }
    const HeldResumeOutcome outcome =
        HeldBillResume::restore(m_services.billing, m_services.held, activeProducts(), *picked);
    if (outcome.restored) {
        AppToast::success(this, outcome.message());
    } else {
        AppToast::error(this, outcome.message());
    }
}

void FastEntryPage::editKeys() {
    // One editor at a time: the QPointer clears itself once the old editor is deleted, which
    // allows a new one.
    if (m_editor) return;
    m_editor = new FastEntryShortcutEditor(m_services.keys, m_services.businessTypeLabel(), this);
    ++m_dialogs;
    // Nothing waits for a result here, so this handler does the tidying that answerOf does for the
    // other dialogs. With the page as context, it is disconnected if the page goes first.
    connect(m_editor, &QDialog::finished, this, [this] {
        --m_dialogs;
        if (m_editor) m_editor->deleteLater();
        m_entry->setFocus();
    });
    m_editor->open();
}

}  // namespace morvane
