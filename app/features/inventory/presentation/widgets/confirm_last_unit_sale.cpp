/*
 * Asks the stock check for a warning and, only if there is one, suspends the caller on a
 * window-modal dialog until the cashier answers.
 */
#include "features/inventory/presentation/widgets/confirm_last_unit_sale.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/layer_answer.h"
#include "features/inventory/data/stock_trust.h"

namespace morvane {

QCoro::Task<bool> confirmLastUnitSale(QWidget* parent, const StockTrust& trust, QList<CartItem> cartItems) {
    const std::optional<QString> warning = trust.lastUnitWarning(cartItems);
    if (!warning) co_return true;

    // Deleted here once it has answered: deleted on close, it would be gone before the wait resumes.
    const QPointer<QMessageBox> dialog = new QMessageBox(parent);
    dialog->setObjectName(QStringLiteral("lastUnitDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(t("Last unit, other phone not synced"));
    dialog->setText(*warning);
    dialog->setTextFormat(Qt::PlainText);
    QPushButton* stop = dialog->addButton(t("Stop"), QMessageBox::RejectRole);
    stop->setObjectName(QStringLiteral("lastUnitStop"));
    QPushButton* sell = dialog->addButton(t("Sell anyway"), QMessageBox::AcceptRole);
    sell->setObjectName(QStringLiteral("lastUnitSell"));
    dialog->open();
    co_await answerOf(dialog.data(), &QDialog::finished);
    // The dialog may have been deleted during the wait, for example along with its parent; that
    // counts as no sale.
    if (!dialog) co_return false;
    // Only the "Sell anyway" button gives true, so closing the dialog any other way stops the
    // sale. It is read before the dialog is released.
    const bool sellAnyway = dialog->clickedButton() == sell;
    dialog->deleteLater();
    co_return sellAnyway;
}

}  // namespace morvane
