#include "core/network/trust_question_dialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

namespace morvane {

QCoro::Task<bool> askToTrustInDialog(QWidget* parent, ServerTrust::Question question) {
    const QString server = question.server.scheme() + QStringLiteral("://") + question.server.authority();
    QPointer<QMessageBox> box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Trust the back-office server?"),
        QStringLiteral("The back-office server at %1 shows a certificate that no certificate authority of this "
                       "computer vouches for. Its SHA-256 fingerprint is:\n\n%2\n\nTrust it only if this is the "
                       "fingerprint the server printed when it started (morvane-server says it on its terminal and "
                       "in its journal). This computer then trusts this certificate for this server, and refuses "
                       "any other it shows later.")
            .arg(server, question.fingerprint),
        QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("trustQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* trust = box->addButton(QStringLiteral("Trust this certificate"), QMessageBox::AcceptRole);
    trust->setObjectName(QStringLiteral("trustCertificateButton"));
    QPushButton* refuse = box->addButton(QStringLiteral("Do not trust"), QMessageBox::RejectRole);
    refuse->setObjectName(QStringLiteral("refuseCertificateButton"));
    box->setDefaultButton(refuse);
    box->setEscapeButton(refuse);
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    const bool trusted = box && box->clickedButton() == trust;
    if (box) box->deleteLater();
    co_return trusted;
}

}  // namespace morvane
