/*
 * Shared builders for form screens: two make an input under the given parent, and two append a row
 * with the main button to a page's layout.
 */
#include "core/widgets/form_parts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPlainTextEdit>

#include "core/widgets/primary_button.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

QPlainTextEdit* textBox(const QString& text, const QString& hint, int lines, const QString& name, QWidget* parent) {
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    // Measured with the font the box has now: 3 lines at a spacing of 18 give 3 * 18 + 20 = 74.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 20);
    return box;
}

QComboBox* paymentModeBox(const QString& name, QWidget* parent) {
    auto* modes = new QComboBox(parent);
    modes->setObjectName(name);
    // The label may be translated; the data beside it stays the same in each language.
    modes->addItem(t(QStringLiteral("Cash")), QStringLiteral("cash"));
    modes->addItem(QStringLiteral("UPI"), QStringLiteral("upi"));
    modes->addItem(t(QStringLiteral("Card")), QStringLiteral("card"));
    return modes;
}

void addFormFoot(QBoxLayout* page, PrimaryButton* button) {
    button->setMinimumWidth(320);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 8, 16, 16);
    // With an alignment the button keeps its own width instead of filling the row.
    foot->addWidget(button, 0, Qt::AlignHCenter);
    page->addLayout(foot);
}

void addPageFoot(QBoxLayout* page, PrimaryButton* button) {
    button->setMaximumWidth(280);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 8, 16, 16);
    foot->addStretch();
    foot->addWidget(button);
    page->addLayout(foot);
}

}  // namespace morvane
