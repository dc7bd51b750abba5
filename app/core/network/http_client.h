// The one way the app talks to a server over HTTP: base address, token headers, JSON and form-data
// bodies, and a time-out for every call.
#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/network/http_request.h"
#include "core/network/http_response.h"

namespace morvane {

class TimerSource;

// A small value: copy it freely. A call takes everything it needs from the client before it first
// waits, so the client may be gone before the call ends.
//
// Redirects are never followed: a redirect would carry the token headers to whatever host it names.
class HttpClient final {
public:
    struct Options {
        // None: the back-office server (ServerAddress::backOffice). Another address serves
        // outside services, which never get a token.
        std::optional<QUrl> baseUrl{};
        TimerSource* timers = nullptr;  // none: Qt's timers; must outlive every call
    };

    HttpClient() : HttpClient(Options{}) {}
    explicit HttpClient(Options options);

    // Sends the request and answers with whatever status the server gave.
    //
    // Throws HttpTransportError when no answer came in time or at all, when it was larger than
    // the request allows, or when the back-office address cannot be used; std::invalid_argument for a path that is not below the base address
    // and for a token meant for a server that is not the back office.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // Aborts every call in flight, each ending with HttpTransportError, and ends the network's
    // threads, so that none of them runs on while the program tears down. A later call starts the
    // network afresh.
    static void shutDownNetwork();

    // Whether a call has been sent and not yet ended.
    static bool callsInFlight();

private:
    std::optional<QUrl> m_baseUrl;
    TimerSource* m_timers;
};

}  // namespace morvane
