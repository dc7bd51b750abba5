/*
 * Stacks a caption, a line edit and an initially hidden error label, and passes the edit's signals
 * on as its own. The check runs only when validate() is called, not on typing, so a shown message
 * stays until the next validate().
 */
#include "features/shop/presentation/widgets/shop_form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/input_label.h"

namespace morvane {

ShopFormField::ShopFormField(const QString& caption, const QString& hint, const char* objectName,
                             FieldValidator check, QWidget* parent)
    : QWidget(parent), m_input(new QLineEdit(this)), m_error(new QLabel(this)), m_check(std::move(check)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new InputLabel(caption, this));
    column->addWidget(m_input);
    column->addWidget(m_error);

    m_input->setObjectName(QLatin1String(objectName));
    m_input->setPlaceholderText(hint);
    m_input->setMinimumHeight(44);
    m_error->setObjectName(QLatin1String(objectName) + QStringLiteral("Error"));
    // Plain text keeps a message containing markup characters from being rendered as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(4, 4, 0, 0);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kError));
    m_error->setPalette(red);
    m_error->hide();

    connect(m_input, &QLineEdit::textChanged, this, &ShopFormField::changed);
    // QLineEdit emits textEdited for typing but not for setText(), so filling the form from code
    // raises changed() alone.
    connect(m_input, &QLineEdit::textEdited, this, &ShopFormField::edited);
}

QString ShopFormField::text() const {
    return m_input->text();
}

void ShopFormField::setText(const QString& text) {
    m_input->setText(text);
}

bool ShopFormField::validate() {
    const std::optional<QString> message = m_check ? m_check(text()) : std::nullopt;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    return !message;
}

QString ShopFormField::errorText() const {
    // isHidden() reads the label's own flag, so a message is returned even while the surrounding
    // page is not on screen; isVisible() would be false there.
    return m_error->isHidden() ? QString() : m_error->text();
}

}  // namespace morvane
