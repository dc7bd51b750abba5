// The question a counter asks once about a back-office server whose certificate no certificate
// authority vouches for: the server and the certificate's fingerprint, to compare with the one the
// server printed when it started.
#pragma once

#include <qcoro/qcorotask.h>

#include "core/network/server_trust.h"

class QWidget;

namespace morvane {

// Shows the question over `parent` (none: a window of its own) and answers whether the user
// trusts the certificate. The buttons are "trustCertificateButton" and "refuseCertificateButton".
QCoro::Task<bool> askToTrustInDialog(QWidget* parent, ServerTrust::Question question);

}  // namespace morvane
