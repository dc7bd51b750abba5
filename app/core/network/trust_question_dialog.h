// The question a counter asks about a back-office server whose certificate no certificate
// authority vouches for: the server and the certificate's fingerprint, to compare with the one the
// server printed when it started; and, when the pinned certificate changed, both fingerprints, for
// the shop's owner to trust a renewed certificate.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/network/server_trust.h"

class QWidget;

namespace morvane {

// Shows the question over `parent` (none: a window of its own) and answers whether the user
// trusts the certificate. The box is "trustQuestion", its buttons "trustCertificateButton" and
// "refuseCertificateButton" (the default).
QCoro::Task<bool> askToTrustInDialog(QWidget* parent, ServerTrust::Question question);

// How a counter trusts its back-office server: pins in the settings, the questions put by `ask`,
// and a changed certificate put to the shop's owner alone.
ServerTrust::Setup counterServerTrust(std::function<QCoro::Task<bool>(ServerTrust::Question)> ask);

// The program's own, from its start until ServerTrust::configure({}): the questions over `window`.
void askAboutServerCertificatesOver(QWidget& window);

}  // namespace morvane
