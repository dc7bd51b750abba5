/*
 * Builds one form line from a caption, a line edit and four labels that stay hidden until there is
 * something to show. Typing and setText both change the line edit, whose signals are passed on as
 * changed and edited. The check runs only in validate, not on typing, so a message stays on show
 * until the next call.
 */
#include "core/widgets/form_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/input_label.h"

namespace morvane {

namespace {

// Starts hidden, so the help line and the error line take no room until they are needed.
QLabel* lineUnder(QWidget* parent, QRgb colour) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(4, 4, 0, 0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppFixedColors::color(colour));
    label->setPalette(palette);
    label->hide();
    return label;
}

void showText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

FormField::FormField(const QString& caption, const QString& hint, const char* objectName, FieldValidator check,
                     QWidget* parent)
    : QWidget(parent), m_input(new QLineEdit(this)), m_prefix(new QLabel(this)), m_suffix(new QLabel(this)),
      m_help(lineUnder(this, AppFixedColors::kSecondaryText)), m_error(lineUnder(this, AppFixedColors::kError)),
      m_check(std::move(check)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* label = new InputLabel(caption, this);
    // The caption names the input for a screen reader; the hint only describes it.
    label->setBuddy(m_input);
    column->addWidget(label);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(m_prefix);
    // Stretch 1 gives the input the width that the prefix and suffix leave.
    line->addWidget(m_input, 1);
    line->addWidget(m_suffix);
    column->addLayout(line);
    column->addWidget(m_help);
    column->addWidget(m_error);

    m_input->setObjectName(QLatin1String(objectName));
    m_input->setPlaceholderText(hint);
    m_input->setMinimumHeight(44);
    // An input named "phone" gets an error label named "phoneError".
    m_error->setObjectName(QLatin1String(objectName) + QStringLiteral("Error"));
    for (QLabel* side : {m_prefix, m_suffix}) {
        side->setTextFormat(Qt::PlainText);
        side->hide();
    }

    connect(m_input, &QLineEdit::textChanged, this, &FormField::changed);
    // QLineEdit does not send textEdited for setText, so filling a form from code emits changed
    // alone.
    connect(m_input, &QLineEdit::textEdited, this, &FormField::edited);
}

QString FormField::text() const {
    return m_input->text();
}

void FormField::setText(const QString& text) {
    m_input->setText(text);
}

void FormField::setPrefix(const QString& prefix) {
    showText(m_prefix, prefix);
}

void FormField::setSuffix(const QString& suffix) {
    showText(m_suffix, suffix);
}

void FormField::setHelp(const QString& help) {
    showText(m_help, help);
}

QString FormField::help() const {
    // isHidden asks about the label itself; isVisible would also be false while the form is not on
    // screen.
    return m_help->isHidden() ? QString() : m_help->text();
}

bool FormField::validate() {
    const std::optional<QString> message = m_check ? m_check(text()) : std::nullopt;
    m_error->setText(message.value_or(QString()));
    // Follows whether there is a message, not what it says: an empty message still fails the text.
    m_error->setVisible(message.has_value());
    return !message;
}

// Empty before validate first runs and after it passes.
QString FormField::errorText() const {
    return m_error->isHidden() ? QString() : m_error->text();
}

}  // namespace morvane
