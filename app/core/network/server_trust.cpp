/*
 * Compares a server's certificate with the fingerprint pinned for its host and port, and puts an
 * unpinned or changed one to whoever may answer. One process-wide state holds the configured
 * hooks, the fingerprints refused so far and whether a question is open. `judge` only reads the
 * pin; `askToTrust` either returns with the new pin written or throws the refusal. Pins go through
 * the configured hooks, or through the settings box where a hook is not set.
 */
#include "core/network/server_trust.h"

#include <QCryptographicHash>
#include <QSet>

#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

constexpr const char* kPinKeyPrefix = "back_office_certificate_sha256_";

struct TrustState {
    ServerTrust::Setup setup;
    QSet<QString> refused;  // fingerprints refused at the question during this run
    // Set while a question is open, across the suspension in `askToTrust`; other calls read it
    // there and fail instead of opening a second question.
    bool asking = false;
};

TrustState& trustState() {
    static TrustState trust;
    return trust;
}

QString serverKey(const QUrl& server) {
    const int port = server.port(server.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    return server.host().toLower() + u':' + QString::number(port);
}

QString serverShown(const QUrl& server) { return QStringLiteral("https://") + serverKey(server); }

std::optional<QString> settingsPin(const QString& server) {
    try {
        const QString pin = settingText(StowboxDatabase::settingsBox().get(kPinKeyPrefix + server.toStdString()));
        if (!pin.isEmpty()) return pin;
    } catch (...) {
        // A pin that cannot be read is no pin: the certificate is asked about, never taken unseen.
    }
    return std::nullopt;
}

void settingsWritePin(const QString& server, const QString& fingerprint) {
    StowboxDatabase::settingsBox().put(kPinKeyPrefix + server.toStdString(), stowbox::Value(fingerprint.toStdString()));
}

std::optional<QString> pinOf(const QUrl& server) {
    const TrustState& trust = trustState();
    // A configured `readPin` replaces the settings entirely: when it answers none, the settings
    // box is not tried after it.
    return trust.setup.readPin ? trust.setup.readPin(serverKey(server)) : settingsPin(serverKey(server));
}

}  // namespace

void ServerTrust::configure(Setup setup) {
    TrustState& trust = trustState();
    trust.setup = std::move(setup);
    // A certificate refused earlier may be asked about again under the new setup. `asking` is left
    // alone: a question still open clears it when it ends.
    trust.refused.clear();
}

QString ServerTrust::fingerprintOf(const QSslCertificate& certificate) {
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

ServerTrust::Verdict ServerTrust::judge(const QUrl& server, const QSslCertificate& presented) {
    const std::optional<QString> pin = pinOf(server);
    if (!pin) return Verdict::unknown;
    // With a pin kept, a null certificate counts as changed, so a handshake that showed none
    // cannot pass as pinned.
    return !presented.isNull() && *pin == fingerprintOf(presented) ? Verdict::pinned : Verdict::changed;
}

namespace {

[[noreturn]] void refuseChanged(const QUrl& server, const QString& pinned, const QString& shown) {
    throw ServerTrustError(
        QStringLiteral("Refused: the back-office server at %1 shows a certificate other than the one this computer "
                       "trusts for it (trusted: SHA-256 %2; shown now: %3). Someone may stand between this "
                       "computer and the server. If the server was given a new certificate on purpose, the "
                       "shop's owner can trust it on this computer after checking it is the fingerprint the "
                       "server printed when it started.")
            .arg(serverShown(server), pinned, shown));
}

}  // namespace

QString ServerTrust::refusalUnseen(const QUrl& server, const QString& why) {
    if (const std::optional<QString> pinned = pinOf(server))
        return QStringLiteral("Refused: the back-office server at %1 does not show the certificate this computer trusts "
                              "for it (trusted: SHA-256 %2): %3. Someone may stand between this computer and the "
                              "server.")
            .arg(serverShown(server), *pinned, why);
    return QStringLiteral("The back-office server at %1 is not trusted here: %2").arg(serverShown(server), why);
}

// Both arguments are taken by value because the coroutine suspends at the question, and references
// could outlive what the caller passed.
QCoro::Task<> ServerTrust::askToTrust(QUrl server, QSslCertificate presented) {
    TrustState& trust = trustState();
    const QString fingerprint = fingerprintOf(presented);
    const std::optional<QString> pinned = pinOf(server);
    const bool changed = pinned.has_value();
    const QString untrusted =
        QStringLiteral("The back-office server at %1 shows a certificate that no certificate authority of this "
                       "computer vouches for (SHA-256 %2), and it is not trusted here.")
            .arg(serverShown(server), fingerprint);
    const auto refuse = [&]() -> void {
        if (changed) refuseChanged(server, *pinned, fingerprint);
        throw ServerTrustError(untrusted);
    };
    // A changed certificate needs `mayReplacePin` to be set and to say yes; an unknown one needs
    // only someone to ask.
    const bool mayAsk = !presented.isNull() && trust.setup.ask && !trust.refused.contains(fingerprint) &&
                        (!changed || (trust.setup.mayReplacePin && trust.setup.mayReplacePin()));
    if (!mayAsk) refuse();
    // One question at a time: the calls that meet the certificate meanwhile fail, and are tried
    // again as every call to the server is.
    if (trust.asking) {
        if (changed) refuseChanged(server, *pinned, fingerprint);
        throw ServerTrustError(untrusted + QStringLiteral(" It is waiting for your answer."));
    }
    trust.asking = true;
    bool accepted = false;
    try {
        QUrl origin;
        origin.setScheme(server.scheme());
        origin.setHost(server.host());
        origin.setPort(server.port());
        // A named local moved into the call: GCC 12 destroys a temporary argument of a coroutine
        // twice when the call sits inside a co_await.
        Question question{origin, fingerprint, pinned.value_or(QString())};
        accepted = co_await trust.setup.ask(std::move(question));
    } catch (...) {
        // Cleared on failure too, else no certificate could be asked about again. The fingerprint
        // is not added to `refused`, as nobody answered.
        trust.asking = false;
        throw;
    }
    trust.asking = false;
    if (!accepted) {
        trust.refused.insert(fingerprint);
        refuse();
    }
    // Reached only after a yes. The key is the one `pinOf` reads, so the next `judge` finds this
    // fingerprint, and a replaced pin is gone.
    if (trust.setup.writePin)
        trust.setup.writePin(serverKey(server), fingerprint);
    else
        settingsWritePin(serverKey(server), fingerprint);
}

}  // namespace morvane
