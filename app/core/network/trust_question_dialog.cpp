/*
 * Puts a certificate question to the user in a message box and gives the pressed button back as a
 * yes or no. The coroutine opens the box, suspends until it finishes and then reads the button;
 * the pin itself is written by ServerTrust afterwards. The setup built here ties that question to
 * the pins in the settings and to a permission check, and is installed for the whole process.
 */
#include "core/network/trust_question_dialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <qcoro/qcorosignal.h>

#include "core/auth/permission_service.h"

namespace morvane {

namespace {

constexpr const char* kWhereItIsPrinted =
    "morvane-server says it on its terminal and in its journal when it starts";

QString firstQuestion(const QString& server, const ServerTrust::Question& question) {
    return QStringLiteral("The back-office server at %1 shows a certificate that no certificate authority of this "
                          "computer vouches for. Its SHA-256 fingerprint is:\n\n%2\n\nTrust it only if this is the "
                          "fingerprint the server printed when it started (%3). This computer then trusts this "
                          "certificate for this server, and refuses any other it shows later.")
        .arg(server, question.fingerprint, QLatin1String(kWhereItIsPrinted));
}

QString changedQuestion(const QString& server, const ServerTrust::Question& question) {
    return QStringLiteral("The back-office server at %1 shows a certificate other than the one this computer trusts "
                          "for it.\n\nTrusted until now: SHA-256 %2\n\nShown now: SHA-256 %3\n\nSomeone may stand "
                          "between this computer and the server. Trust the new certificate only if the server was "
                          "given a new one on purpose and this is the fingerprint it printed when it started (%4). "
                          "This computer then trusts the new certificate for this server instead of the old one.")
        .arg(server, question.replacing, question.fingerprint, QLatin1String(kWhereItIsPrinted));
}

}  // namespace

QCoro::Task<bool> askToTrustInDialog(QWidget* parent, ServerTrust::Question question) {
    const QString server = question.server.scheme() + QStringLiteral("://") + question.server.authority();
    const bool changed = !question.replacing.isEmpty();
    // The box may be destroyed with its parent while the question is open; the QPointer then turns
    // null instead of dangling.
    QPointer<QMessageBox> box = new QMessageBox(
        QMessageBox::Warning,
        changed ? QStringLiteral("The back-office server's certificate changed") : QStringLiteral("Trust the back-office server?"),
        changed ? changedQuestion(server, question) : firstQuestion(server, question), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("trustQuestion"));
    // Shows the server's name and the fingerprints literally, so nothing in them is read as
    // markup.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* trust = box->addButton(
        changed ? QStringLiteral("Trust the new certificate") : QStringLiteral("Trust this certificate"), QMessageBox::AcceptRole);
    trust->setObjectName(QStringLiteral("trustCertificateButton"));
    QPushButton* refuse = box->addButton(QStringLiteral("Do not trust"), QMessageBox::RejectRole);
    refuse->setObjectName(QStringLiteral("refuseCertificateButton"));
    // Enter, Escape and closing the box all lead to the refusal; trusting takes a deliberate press
    // of the other button.
    box->setDefaultButton(refuse);
    box->setEscapeButton(refuse);
    // Returns at once, unlike exec(), so no nested event loop runs; the wait is the suspension on
    // the next line.
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    // A box already gone counts as a no.
    const bool trusted = box && box->clickedButton() == trust;
    // Deleted later because this code may be running inside the box's own `finished` signal.
    if (box) box->deleteLater();
    co_return trusted;
}

ServerTrust::Setup counterServerTrust(std::function<QCoro::Task<bool>(ServerTrust::Question)> ask) {
    // Empty pin hooks send ServerTrust to the settings box. The permission is looked up at each
    // check, so it follows whoever is signed in then.
    return {.readPin = {},
            .writePin = {},
            .ask = std::move(ask),
            // Trusting another certificate for the shop's server is the owner's decision: whoever
            // else is at the counter is refused and told so.
            .mayReplacePin = [] { return PermissionService::instance().can(AppPermission::userManagement); }};
}

void askAboutServerCertificatesOver(QWidget& window) {
    // The hook keeps a reference to `window`, so the window must outlive this setup: configure
    // another one, or an empty one, before it is destroyed.
    ServerTrust::configure(counterServerTrust(
        [&window](ServerTrust::Question question) { return askToTrustInDialog(&window, std::move(question)); }));
}

}  // namespace morvane
