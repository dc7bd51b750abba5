// The back-office address from the build and the environment.
#include "core/network/server_address.h"

#include <QHostAddress>

namespace morvane {

namespace {

bool isThisComputer(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

std::expected<QUrl, QString> ServerAddress::parse(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool wellFormed = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() &&
                            !url.hasFragment();
    if (wellFormed && scheme == QLatin1String("http") && !isThisComputer(url.host()))
        return std::unexpected(
            QStringLiteral("The back-office address \"%1\" is refused: plain http is taken only for this computer "
                           "(127.0.0.1, ::1, localhost), as the sign-in would cross the network in the clear. Use "
                           "the server's https:// address.")
                .arg(text));
    if (!wellFormed || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::unexpected(
            QStringLiteral("The back-office address \"%1\" is not an https address").arg(text));
    return url;
}

std::expected<QUrl, QString> ServerAddress::backOffice() {
    const QString fromEnvironment = qEnvironmentVariable("MORVANE_SERVER_URL");
    return parse(fromEnvironment.isEmpty() ? QStringLiteral(MORVANE_SERVER_URL) : fromEnvironment);
}

bool ServerAddress::sameServer(const QUrl& a, const QUrl& b) {
    const int defaultPort = a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort) == b.port(defaultPort);
}

}  // namespace morvane
