// One HTTP/1.1 request as the kitchen display's loopback server reads it off its socket: the
// request line, the headers and a body of at most 64 KiB given by Content-Length. Anything else
// (chunked bodies, a head past 8 KiB) is refused rather than read.
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace morvane {

class KdsHttpRequest final {
public:
    static constexpr qsizetype kMaxHead = 8 * 1024;
    static constexpr qsizetype kMaxBody = 64 * 1024;

    enum class Progress { incomplete, complete, malformed, tooLarge };

    // Takes the next bytes from the socket; once complete, malformed or too large, further bytes
    // change nothing.
    Progress feed(const QByteArray& bytes);
    Progress progress() const { return m_progress; }

    const QByteArray& method() const { return m_method; }  // as sent, "GET"
    const QByteArray& path() const { return m_path; }      // without the query
    const QByteArray& body() const { return m_body; }
    // Every value of the header of this name (compared without case), trimmed, in order.
    QList<QByteArray> header(const QByteArray& name) const;

private:
    Progress readHead(qsizetype end);

    Progress m_progress = Progress::incomplete;
    QByteArray m_buffer;
    bool m_headRead = false;
    qsizetype m_bodyLength = 0;
    QByteArray m_method;
    QByteArray m_path;
    QList<std::pair<QByteArray, QByteArray>> m_headers;  // names in lower case
    QByteArray m_body;
};

}  // namespace morvane
