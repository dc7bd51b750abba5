// The content of a new QR element: a UPI payment link from the shop's UPI id and an amount, or,
// with the amount left empty, any other text.
#pragma once

#include <QString>

#include <optional>

#include "core/widgets/modal_overlay.h"

class QLabel;
class QLineEdit;

namespace morvane {

class LabelQrDialog final : public ModalOverlay {
    Q_OBJECT

public:
    // The UPI id and name start as the shop's; the amount field has the focus.
    LabelQrDialog(QWidget* host, const QString& amount, const QString& upiId, const QString& payee);

    // Generate: the link or the other text; a link that does not validate keeps the dialog open
    // with its reason.
    void submit();

signals:
    // Once, as it closes: the content, or none when it was cancelled.
    void finished(const std::optional<QString>& content);

protected:
    void dismissed() override { finish(std::nullopt); }

private:
    void finish(const std::optional<QString>& content);

    QLineEdit* m_upi;
    QLineEdit* m_payee;
    QLineEdit* m_amount;
    QLineEdit* m_note;
    QLineEdit* m_other;
    QLabel* m_error;
};

}  // namespace morvane
