// Which certificates this computer trusts for the shop's back-office server beyond the system's
// certificate authorities: a shop's own server makes a self-signed certificate, which the person
// setting a counter up is shown by its fingerprint once, accepts once, and which is pinned for that
// server (host and port) in the settings from then on. A pinned certificate that changes is refused,
// unless the shop's owner, shown both fingerprints, trusts the new one (a renewed certificate).
#pragma once

#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/network/http_transport_error.h"

namespace morvane {

// A call refused because the server's certificate is not trusted; what it says is for the screen.
class ServerTrustError final : public HttpTransportError {
public:
    explicit ServerTrustError(const QString& message) : HttpTransportError(message, false) {}
};

class ServerTrust final {
public:
    ServerTrust() = delete;

    struct Question {
        QUrl server;          // scheme, host and port
        QString fingerprint;  // SHA-256 of the certificate, "3A:0F:…"
        QString replacing;    // the pinned one it would replace, when the certificate changed; else empty
    };

    struct Setup {
        // The pin kept for a server ("host:port"), and keeping one; none: the settings box.
        std::function<std::optional<QString>(const QString& server)> readPin{};
        std::function<void(const QString& server, const QString& fingerprint)> writePin{};
        // Asks whoever sits at the counter whether to trust a certificate no authority vouches
        // for; none: such a certificate is refused without asking.
        std::function<QCoro::Task<bool>(Question)> ask{};
        // Whether whoever uses the counter now may replace a pin (the shop's owner); none: nobody,
        // and a changed certificate is refused without asking.
        std::function<bool()> mayReplacePin{};
    };

    // Process-wide, for every call to the back-office server from now on.
    static void configure(Setup setup);

    // "3A:0F:…", as the server prints it.
    static QString fingerprintOf(const QSslCertificate& certificate);

    // What `presented` by `server` in a handshake the system did not vouch for means: trusted
    // (it is the pinned one), or the refusal to report.
    enum class Verdict { pinned, unknown, changed };
    static Verdict judge(const QUrl& server, const QSslCertificate& presented);

    // For a certificate that is not the pinned one (none pinned, or another): asks once (a
    // certificate refused at the question is not asked about again until the program starts
    // again) and pins it when accepted; a changed one is asked about only where a pin may be
    // replaced, with the pinned fingerprint beside the new one. Throws ServerTrustError saying
    // why it is not trusted.
    static QCoro::Task<> askToTrust(QUrl server, QSslCertificate presented);

    // The refusal of a handshake with `server` that failed (`why`) without its certificate being
    // told: the pinned certificate is named where one is kept, as a changed one would be refused.
    static QString refusalUnseen(const QUrl& server, const QString& why);
};

}  // namespace morvane
