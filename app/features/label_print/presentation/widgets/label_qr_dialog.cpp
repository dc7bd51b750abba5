/*
 * Collects either the parts of a UPI payment link or free text and emits the resulting content of
 * a QR code. submit() decides which of the two applies, and a link that cannot be built leaves the
 * dialog open with a reason. Cancel, a dismissal and a successful submit all meet in finish(),
 * which closes the overlay and then emits.
 */
#include "features/label_print/presentation/widgets/label_qr_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/scrolling_column.h"
#include "features/label_print/domain/label_pay_qr.h"
#include "features/label_print/presentation/widgets/label_overlay_parts.h"

namespace morvane {

LabelQrDialog::LabelQrDialog(QWidget* host, const QString& amount, const QString& upiId, const QString& payee)
    : ModalOverlay(host, Placement::centredDialog) {
    setObjectName(QStringLiteral("label_qr_dialog"));
    auto* outer = new QVBoxLayout(panel());
    outer->setContentsMargins(24, 22, 24, 20);
    outer->setSpacing(8);
    outer->addWidget(overlayHeading(t(QStringLiteral("QR code")), panel()));
    auto* form = new QWidget(panel());
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_upi = labelledField(column, t(QStringLiteral("UPI ID")), upiId, QStringLiteral("label_qr_upi"), form);
    m_payee = labelledField(column, t(QStringLiteral("Name")), payee, QStringLiteral("label_qr_name"), form);
    m_amount = labelledField(column, t(QStringLiteral("Amount")), amount, QStringLiteral("label_qr_amount"), form);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_note = labelledField(column, t(QStringLiteral("Note")), {}, QStringLiteral("label_qr_note"), form);
    m_other = labelledField(column, t(QStringLiteral("Other text")), {}, QStringLiteral("label_qr_other"), form);
    auto* hint = new QLabel(t(QStringLiteral("Used when the amount is left empty")), form);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kSecondaryText).name()));
    column->addWidget(hint);
    m_error = errorLine(QStringLiteral("label_qr_error"), form);
    column->addWidget(m_error);
    QScrollArea* scroll = plainScrollArea(form, panel());
    // Neither the viewport nor the form paints a background, so the panel shows through behind the
    // fields.
    scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    // The whole form shows where the window has room; a low window scrolls it.
    scroll->setMinimumHeight(std::min(form->sizeHint().height(), host->height() - 220));
    // The stretch gives spare height to the form. The heading and the buttons lie outside the
    // scroll area, so they stay in view while the fields scroll.
    outer->addWidget(scroll, 1);
    const auto [cancel, generate] =
        cancelAndAction(outer, t(QStringLiteral("Generate")), QStringLiteral("label_qr_generate"), panel());
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(generate, &QPushButton::clicked, this, &LabelQrDialog::submit);
    present();
    m_amount->setFocus();
}

// An amount wins over other text: with "10" and "ignored" a link is tried and the other text is
// dropped. Other text is used only when the amount is blank, where spaces alone count as blank.
// With both blank the link is tried as well, so that its check supplies the error to show.
void LabelQrDialog::submit() {
    const QString other = m_other->text().trimmed();
    if (!m_amount->text().trimmed().isEmpty() || other.isEmpty()) {
        const std::optional<QString> link =
            buildLabelPayQr(m_amount->text(), m_payee->text(), m_note->text(), m_upi->text());
        if (!link) {
            // The reason depends on the amount and the UPI id alone. Returning without finish()
            // keeps what was typed, so it can be corrected and submitted again.
            showError(m_error, labelPayQrError(m_amount->text(), m_upi->text()).value_or(QString()));
            return;
        }
        finish(link);
        return;
    }
    finish(other);
}

void LabelQrDialog::finish(const std::optional<QString>& content) {
    if (closeOverlay()) emit finished(content);
}

}  // namespace morvane
