/*
 * Shows a modal bottom sheet that asks for a PIN, with an optional second field to confirm it. The
 * constructor builds the widgets from the options and presents the sheet. The button or Enter
 * leads to submit, which compares the two fields and then runs the caller's check; an error text
 * keeps the sheet open, and no error closes it. Success and the Cancel button both end in finish,
 * which emits finished with the outcome.
 */
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

#include "core/theme/app_fonts.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/primary_button.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

PinEntrySheet::PinEntrySheet(QWidget* host, Options options)
    : ModalOverlay(host, Placement::bottomSheet), m_options(std::move(options)) {
    setObjectName(QStringLiteral("pin_entry_sheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 32, 24, 20);
    column->setSpacing(10);

    // Reads m_options from here on, because the options parameter has been moved from.
    auto* title = new QLabel(m_options.title, panel());
    title->setObjectName(QStringLiteral("pin_sheet_title"));
    // Plain text keeps Qt from guessing that a caller's text is rich text and rendering its
    // markup.
    title->setTextFormat(Qt::PlainText);
    QFont bold = AppFonts::scaled(title->font(), 1.2);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    auto* message = new QLabel(m_options.message, panel());
    message->setObjectName(QStringLiteral("pin_sheet_message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setVisible(!m_options.message.isEmpty());
    column->addWidget(message);

    auto* label = new QLabel(m_options.fieldLabel, panel());
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    m_field = pinField("pin_sheet_field");
    label->setBuddy(m_field);
    column->addWidget(m_field);
    // The second field exists only when it has a label; the code below and submit test m_confirm
    // to tell the two forms apart.
    if (!m_options.confirmLabel.isEmpty()) {
        auto* confirmLabel = new QLabel(m_options.confirmLabel, panel());
        confirmLabel->setTextFormat(Qt::PlainText);
        column->addWidget(confirmLabel);
        m_confirm = pinField("pin_sheet_confirm");
        confirmLabel->setBuddy(m_confirm);
        column->addWidget(m_confirm);
    }

    m_error = new QLabel(panel());
    m_error->setObjectName(QStringLiteral("pin_sheet_error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    // Room for one line from the start, so the sheet does not jump when an error shows.
    m_error->setMinimumHeight(m_error->fontMetrics().height());
    QPalette errorColour = m_error->palette();
    errorColour.setColor(QPalette::WindowText, QColor(AppFixedColors::kError));
    m_error->setPalette(errorColour);
    column->addWidget(m_error);

    m_button = new PrimaryButton(m_options.buttonText, [this] { submit(); }, panel());
    m_button->setObjectName(QStringLiteral("pin_sheet_submit"));
    column->addWidget(m_button);
    if (m_confirm) {
        // With two fields, Enter in the first moves on to the second, so the PIN is not submitted
        // before it is repeated.
        connect(m_field, &QLineEdit::returnPressed, m_confirm, [this] { m_confirm->setFocus(); });
        connect(m_confirm, &QLineEdit::returnPressed, this, &PinEntrySheet::submit);
    } else {
        connect(m_field, &QLineEdit::returnPressed, this, &PinEntrySheet::submit);
    }

    if (m_options.cancelButton) {
        auto* cancel = new QPushButton(t(QStringLiteral("Cancel")), panel());
        cancel->setObjectName(QStringLiteral("pin_sheet_cancel"));
        cancel->setFlat(true);
        cancel->setCursor(Qt::PointingHandCursor);
        connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
        column->addWidget(cancel);
    }

    // Presented once all the widgets are in the layout; the focus is set after that so typing can
    // start at once.
    present();
    m_field->setFocus();
}

// The name serves as the object name and as the style sheet's selector, so it must be a valid id
// there and differ between the two fields.
QLineEdit* PinEntrySheet::pinField(const char* name) {
    auto* field = new QLineEdit(panel());
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Limits input to digits: a maxDigits of 4 gives \d{0,4}. The lower bound of 0 lets the field
    // be emptied; a PIN that is too short is left to the check.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(m_options.maxDigits)), field));
    field->setMinimumHeight(44);
    field->setStyleSheet(QStringLiteral("QLineEdit#%1 { lineedit-password-character: 8226; }").arg(QLatin1String(name)));
    return field;
}

void PinEntrySheet::submit() {
    // Ignores a submit that arrives after the sheet has closed, so the check does not run again.
    if (isClosed()) return;
    // A slip in a PIN nobody can see would lock the manager out of every approval.
    const std::optional<QString> error = m_confirm && m_confirm->text().trimmed() != m_field->text().trimmed()
                                             ? std::optional(QStringLiteral("The two PINs do not match"))
                                             : m_options.check(m_field->text());
    // No value means the PIN was accepted; otherwise the value is the text to show, and the sheet
    // stays open for another try.
    if (!error) {
        finish(true);
        return;
    }
    m_error->setText(*error);
    place();  // a longer error may wrap onto a second line
}

void PinEntrySheet::finish(bool success) {
    // Emits only when closeOverlay returns true, so a call that did not close the sheet reports no
    // result.
    if (closeOverlay()) emit finished(success);
}

}  // namespace morvane
