// The counter PIN dialog: its field, its error line and the switch it runs.
#include "core/auth/counter_pin_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/auth/counter_pin_switch.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/widgets/layer_answer.h"

namespace morvane {

// The switch is passed in as a function, so the dialog knows nothing of the server or the session,
// and a test can supply its own answers.
CounterPinDialog::CounterPinDialog(Switcher switcher, QWidget* parent)
    : QDialog(parent),
      m_switcher(std::move(switcher)),
      m_pin(new QLineEdit(this)),
      m_error(new QLabel(this)),
      m_cancel(new QPushButton(t("Cancel"), this)),
      m_switch(new QPushButton(t("Switch"), this)) {
    setWindowTitle(t("Counter PIN"));

    auto* intro =
        new QLabel(t("Enter the 4-digit PIN for the person on this phone. WhatsApp is not required."), this);
    intro->setWordWrap(true);
    auto* label = new QLabel(t("PIN"), this);
    label->setBuddy(m_pin);

    m_pin->setObjectName(QStringLiteral("counterPinField"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setMaxLength(4);
    // The pattern has to accept unfinished input, or the first digit could not be typed. Since
    // QLineEdit emits returnPressed only for text its validator accepts, it also lets Enter submit
    // a PIN shorter than four digits, as the button does.
    m_pin->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_pin));
    // The hints only choose the on-screen keyboard; the validator is what keeps other characters
    // out.
    m_pin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText);

    m_error->setObjectName(QStringLiteral("counterPinError"));
    m_error->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);  // server texts are shown as they are
    m_error->hide();

    m_cancel->setObjectName(QStringLiteral("counterPinCancel"));
    m_switch->setObjectName(QStringLiteral("counterPinSwitch"));
    // Enter goes to the field's own handler, which knows about busy; no button is the default.
    m_cancel->setAutoDefault(false);
    m_switch->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    // ActionRole keeps the button box from treating "Switch" as an accept: the click only starts
    // the switch, and runSwitch closes the dialog once it has succeeded.
    buttons->addButton(m_switch, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(label);
    layout->addWidget(m_pin);
    layout->addWidget(m_error);
    layout->addWidget(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_switch, &QPushButton::clicked, this, &CounterPinDialog::submit);
    connect(m_pin, &QLineEdit::returnPressed, this, &CounterPinDialog::submit);
    m_pin->setFocus();
}

// The returned task is dropped on purpose: a QCoro::Task starts at once and runs on without its
// handle. runSwitch sets m_busy before it first suspends, so a second submit already finds it set.
void CounterPinDialog::submit() {
    if (m_busy) return;
    runSwitch(m_pin->text().trimmed());
}

// The PIN is taken by value because the coroutine goes on after submit has returned; a reference
// to the trimmed temporary would dangle.
QCoro::Task<> CounterPinDialog::runSwitch(QString pin) {
    setBusy(true);
    // The QPointer turns null when the dialog is destroyed. It lives in the coroutine, so it can
    // still be asked after the wait, when `this` may be gone; no member may be touched before that
    // check.
    const QPointer<CounterPinDialog> self(this);
    std::optional<QString> failure;
    try {
        failure = co_await m_switcher(std::move(pin));
    } catch (const std::exception&) {
        // The session could not be stored; the person stays who they were.
        failure = t("Could not switch. Try again.");
    }
    if (!self) co_return;  // closed and gone while the switch ran
    if (!failure) {
        // m_busy stays set on this path, so the closing dialog accepts no further submit.
        accept();
        co_return;
    }
    m_error->setText(*failure);
    m_error->show();
    setBusy(false);
}

// The field stays enabled, so Enter still reaches submit while a switch runs; there m_busy stops
// it, not a disabled widget.
void CounterPinDialog::setBusy(bool busy) {
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_switch->setEnabled(!busy);
}

QCoro::Task<> showCounterPinSwitch(QWidget* parent) {
    // The clock is static because the switch is given a reference to it and may still be running
    // after this function's own locals are gone.
    static const SystemClock clock;
    auto* dialog = new CounterPinDialog(
        [](QString pin) { return switchCounterPin(std::move(pin), AuthApi(), clock); }, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the wait is done by the co_await on finished. The
    // dialog deletes itself after closing and must not be used past that point.
    dialog->open();
    co_await answerOf(dialog, &QDialog::finished);
}

}  // namespace morvane
