/*
 * Collects socket bytes until one request is whole or refused. feed looks for the blank line that
 * ends the head, has readHead parse it once, then drops the head from the buffer and waits for the
 * announced body length. The first outcome other than incomplete is final.
 */
#include "features/kitchen/data/kds_http_request.h"

namespace morvane {

KdsHttpRequest::Progress KdsHttpRequest::feed(const QByteArray& bytes) {
    if (m_progress != Progress::incomplete) return m_progress;
    m_buffer.append(bytes);
    if (!m_headRead) {
        // The whole buffer is searched, so an end marker split between two reads is still found.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHead) m_progress = Progress::tooLarge;
            return m_progress;
        }
        // A long head can arrive together with its end marker, which the size check above does not
        // catch.
        if (end > kMaxHead) return m_progress = Progress::tooLarge;
        m_progress = readHead(end);
        if (m_progress != Progress::incomplete) return m_progress;
        m_buffer.remove(0, end + 4);
        m_headRead = true;
    }
    // Without a Content-Length the body length is 0, so the request completes as soon as its head
    // is read.
    if (m_buffer.size() < m_bodyLength) return m_progress;
    // Bytes past the body would be a second request on the connection, which answers close.
    m_body = m_buffer.left(m_bodyLength);
    m_buffer.clear();
    return m_progress = Progress::complete;
}

KdsHttpRequest::Progress KdsHttpRequest::readHead(qsizetype end) {
    // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
    // removes.
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) return Progress::malformed;
    m_method = requestLine[0];
    const QByteArray& target = requestLine[1];
    m_path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return Progress::malformed;
        m_headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    if (!header("transfer-encoding").isEmpty()) return Progress::malformed;
    const QList<QByteArray> lengths = header("content-length");
    // Two lengths are refused even when they agree.
    if (lengths.size() > 1) return Progress::malformed;
    if (lengths.size() == 1) {
        bool ok = false;
        m_bodyLength = lengths.first().toLongLong(&ok);
        if (!ok || m_bodyLength < 0) return Progress::malformed;
        if (m_bodyLength > kMaxBody) return Progress::tooLarge;
    }
    // Incomplete here means the head was accepted, and feed goes on to the body.
    return Progress::incomplete;
}

QList<QByteArray> KdsHttpRequest::header(const QByteArray& name) const {
    const QByteArray wanted = name.toLower();
    QList<QByteArray> values;
    for (const auto& [key, value] : m_headers)
        if (key == wanted) values.append(value);
    return values;
}

}  // namespace morvane
