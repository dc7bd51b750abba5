/*
 * Asks for one line of text in a centred dialog and emits it trimmed. The action button and the
 * Enter key give the same result, Cancel and a dismissal give none, and all of them pass through
 * finish(), which closes before it emits.
 */
#include "features/label_print/presentation/widgets/label_text_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "features/label_print/presentation/widgets/label_overlay_parts.h"

namespace morvane {

LabelTextDialog::LabelTextDialog(QWidget* host, const QString& title, const QString& initial, const QString& action)
    : ModalOverlay(host, Placement::centredDialog), m_field(nullptr) {
    setObjectName(QStringLiteral("label_text_dialog"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(8);
    column->addWidget(overlayHeading(title, panel()));
    m_field = new QLineEdit(initial, panel());
    m_field->setObjectName(QStringLiteral("label_text_field"));
    m_field->setPlaceholderText(title);
    m_field->setMinimumHeight(44);
    column->addWidget(m_field);
    // The title and a given action are shown as passed, so the caller translates them; only the
    // fallback is translated here.
    const auto [cancel, ok] = cancelAndAction(column, action.isEmpty() ? t(QStringLiteral("Add")) : action,
                                              QStringLiteral("label_text_ok"), panel());
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    // A blank field gives an empty string, not the missing value that Cancel gives, so the
    // receiver has to handle both.
    connect(ok, &QPushButton::clicked, this, [this] { finish(m_field->text().trimmed()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { finish(m_field->text().trimmed()); });
    present();
    m_field->setFocus();
    // With the start text selected, the first key typed replaces it.
    m_field->selectAll();
}

void LabelTextDialog::finish(const std::optional<QString>& text) {
    if (closeOverlay()) emit finished(text);
}

}  // namespace morvane
