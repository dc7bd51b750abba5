/*
 * Asks for CSV text in a modal dialog and hands it back exactly as typed, with no trimming or
 * parsing. The call blocks in exec() until the user closes the dialog. Accepting an empty field
 * gives an empty string, which differs from the nullopt of a cancel.
 */
#include "features/customer/presentation/widgets/paste_csv_dialog.h"
#include "core/i18n/app_language_settings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

std::optional<QString> askForPastedCsv(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(t(QStringLiteral("Paste CSV")));
    auto* column = new QVBoxLayout(&dialog);
    auto* field = new QPlainTextEdit(&dialog);
    field->setObjectName(QStringLiteral("customers_paste_text"));
    field->setPlaceholderText(t(QStringLiteral("Name,Mobile,GSTIN,Address,...")));
    // Room for eight lines in the field's own font plus 20 pixels: a line spacing of 16 gives 148.
    field->setMinimumHeight(field->fontMetrics().lineSpacing() * 8 + 20);
    field->setMinimumWidth(520);
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return field->toPlainText();
}

}  // namespace morvane
