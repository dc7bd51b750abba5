// The question a counter asks about a back-office server whose certificate no certificate
// authority vouches for: the server and the certificate's fingerprint, to compare with the one the
// server printed when it started; and, when the pinned certificate changed, both fingerprints, for
// the shop's owner to trust a renewed certificate.
#pragma once

#include <qcoro/qcorotask.h>

#include "core/network/server_trust.h"

class QWidget;

namespace morvane {

// Shows the question over `parent` (none: a window of its own) and answers whether the user
// trusts the certificate. The box is "trustQuestion", its buttons "trustCertificateButton" and
// "refuseCertificateButton" (the default).
QCoro::Task<bool> askToTrustInDialog(QWidget* parent, ServerTrust::Question question);

// How the program asks, from its start until ServerTrust::configure({}): over `window`, pins in
// the settings, and a changed certificate put to the shop's owner alone.
void askAboutServerCertificatesOver(QWidget& window);

}  // namespace morvane
