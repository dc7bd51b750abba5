// A call that got no answer from the server: unreachable, cut off, refused, or out of time.
#pragma once

#include <QString>

#include <stdexcept>

namespace morvane {

// Any status the server sends, 500 included, is an answer and not this error. A server this computer
// does not trust is one kind of it (ServerTrustError).
class HttpTransportError : public std::runtime_error {
public:
    HttpTransportError(const QString& message, bool timedOut)
        : std::runtime_error(message.toStdString()), m_timedOut(timedOut) {}

    bool timedOut() const { return m_timedOut; }

private:
    bool m_timedOut;
};

}  // namespace morvane
