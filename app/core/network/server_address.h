// The address of the shop's back-office server: built into the program, and replaceable when it
// starts, so that tests and a trial on one machine can point it at a local server.
#pragma once

#include <QString>
#include <QUrl>

#include <expected>

namespace morvane {

class ServerAddress final {
public:
    ServerAddress() = delete;

    // The environment variable MORVANE_SERVER_URL when it is set and not empty, else the address
    // the build was configured with. Read at every call, so a test can point it at its own server.
    //
    // Only an https address, or plain http to this computer (127.0.0.1, ::1, localhost), is taken:
    // the session token travels with the calls and must never cross a network in the clear.
    // Otherwise the reason, naming the address.
    static std::expected<QUrl, QString> backOffice();

    // The same check for any address text; what `backOffice` applies to the one it reads.
    static std::expected<QUrl, QString> parse(const QString& text);

    // Scheme, host and port agree: requests to `a` and to `b` reach the same server.
    static bool sameServer(const QUrl& a, const QUrl& b);
};

}  // namespace morvane
